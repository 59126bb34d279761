#include "ui/TSpinEdit.h"

#include <QAccessible>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>
#include <limits>
#include <string_view>
#include <utility>

#include "ui/Announcer.h"
#include "ui/SpinEditParts.h"
#include "ui/Texts.h"
#include "windowrules/SpinField.h"

namespace ui {

namespace {

// The field's text as the rules read it.
std::u16string_view Utf16(const QString& text) {
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

// Width of the arrow buttons inside the field's frame.
constexpr int kArrowWidth = 13;

} // namespace

// ---- The field -------------------------------------------------------------------------

TSpinEdit::TSpinEdit(QWidget* parent)
    : QWidget(parent)
    , edit_(new SpinLineEdit(this))
    , up_(new SpinArrow(this, Qt::UpArrow, +1))
    , down_(new SpinArrow(this, Qt::DownArrow, -1)) {
    // Every typed character comes as a key event, so that the filter sees it.
    edit_->setAttribute(Qt::WA_InputMethodEnabled, false);
    edit_->setValidator(new SingleLineValidator(edit_));
    // Screen readers see the field as one spin button: its value, its text, caret and
    // selection all change on the field itself, the object that has the focus.
    // What is typed is heard as typed (the screen reader echoes it); a new value is notified
    // only when the field itself sets one (a step), and a field emptied is announced.
    lastText_ = edit_->text();
    connect(edit_, &QLineEdit::textChanged, this, [this](const QString& text) {
        const QString before = std::exchange(lastText_, text);
        if (announcingCorrection_) {
            return;
        }
        const bool emptied = !settingValue_ && text.isEmpty() && !before.isEmpty() && hasFocus();
        if (emptied) {
            Announce(this, Name() + QString::fromUtf8(texts::kFieldEmpty));
        }
        if (!QAccessible::isActive()) {
            return;
        }
        QAccessibleTextUpdateEvent updated(this, 0, before, text);
        QAccessible::updateAccessibility(&updated);
        if (settingValue_) {
            QAccessibleValueChangeEvent changed(this, Value());
            QAccessible::updateAccessibility(&changed);
        }
    });
    // Entering selects the text and leaving drops the selection; the screen reader hears the
    // field then, not its selection.
    connect(edit_, &QLineEdit::cursorPositionChanged, this, [this](int, int position) {
        if (QAccessible::isActive() && !entering_ && !leaving_) {
            QAccessibleTextCursorEvent moved(this, position);
            QAccessible::updateAccessibility(&moved);
        }
    });
    connect(edit_, &QLineEdit::selectionChanged, this, [this] {
        if (QAccessible::isActive() && !entering_ && !leaving_) {
            const int start = edit_->selectionStart();
            const int end = start < 0 ? -1 : start + static_cast<int>(edit_->selectedText().size());
            QAccessibleTextSelectionEvent selected(this, start, end);
            QAccessible::updateAccessibility(&selected);
        }
    });
    up_->raise();
    down_->raise();
    SetRepeatTimer(std::make_unique<QtRepeatTimer>());
    // The field takes the focus by Tab, by a click into its text and by a press on an arrow
    // (left button only), the last two given by the parts themselves.
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    edit_->setFocusProxy(this);
    resize(45, 26);
}

TSpinEdit::~TSpinEdit() = default;

void TSpinEdit::SetRange(std::int32_t minValue, std::int32_t maxValue) {
    minValue_ = minValue;
    maxValue_ = maxValue;
}

void TSpinEdit::SetMaxLength(int maxLength) {
    edit_->setMaxLength(maxLength);
}

int TSpinEdit::MaxLength() const {
    return edit_->maxLength();
}

std::int32_t TSpinEdit::Value() const {
    return windowrules::ReadValue(Utf16(edit_->text()), minValue_);
}

void TSpinEdit::SetValue(std::int32_t value) {
    const bool wasSetting = std::exchange(settingValue_, true);
    edit_->setText(QString::number(Clamp(value)));
    settingValue_ = wasSetting;
}

QString TSpinEdit::Name() const {
    return edit_->accessibleName();
}

QString TSpinEdit::Text() const {
    return edit_->text();
}

QLineEdit* TSpinEdit::Edit() const {
    return edit_;
}

QToolButton* TSpinEdit::UpButton() const {
    return up_;
}

QToolButton* TSpinEdit::DownButton() const {
    return down_;
}

std::int32_t TSpinEdit::Clamp(std::int64_t value) const {
    return windowrules::Clamp(value, minValue_, maxValue_);
}

void TSpinEdit::Step(int direction) {
    SetValue(
        windowrules::Stepped(Utf16(edit_->text()), minValue_, maxValue_, increment_, direction));
}

void TSpinEdit::SetRepeatTimer(std::unique_ptr<RepeatTimer> timer) {
    CancelArrowPress();
    timer_ = std::move(timer);
    timer_->SetTimeoutHandler([this] { RepeatTimeout(); });
}

void TSpinEdit::SetDecimalSeparatorSource(std::function<QChar()> source) {
    separatorSource_ = std::move(source);
}

QChar TSpinEdit::DecimalSeparator() const {
    return separatorSource_ ? separatorSource_() : QChar(u'.');
}

// ---- Layout ----------------------------------------------------------------------------

void TSpinEdit::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The text box fills the field; the arrows sit inside its frame at the right edge, the up
    // arrow above the down arrow, and the text keeps clear of them.
    edit_->setGeometry(rect());
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit_);
    const int inner = height() - 2 * frame;
    const int x = width() - frame - kArrowWidth;
    up_->setGeometry(x, frame, kArrowWidth, inner / 2);
    down_->setGeometry(x, frame + inner / 2, kArrowWidth, inner - inner / 2);
    edit_->setTextMargins(0, 0, kArrowWidth, 0);
}

// ---- Typing ----------------------------------------------------------------------------

namespace {

// The character a key event types. With Ctrl held a letter types its control character
// (Ctrl+C is 3), as the keyboard of the desktop does; synthetic events may carry the letter.
QChar TypedCharacter(QChar text, Qt::KeyboardModifiers modifiers) {
    if ((modifiers & Qt::ControlModifier) && !(modifiers & Qt::AltModifier)) {
        const char16_t code = text.toUpper().unicode();
        if (code >= u'A' && code <= u'Z') {
            return QChar(static_cast<char16_t>(code - u'A' + 1));
        }
    }
    return text;
}

} // namespace

bool TSpinEdit::HandleKey(QKeyEvent* key) {
    if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
        // One step per key-down, the keyboard's auto-repeat included.
        Step(key->key() == Qt::Key_Up ? +1 : -1);
        key->accept();
        return true;
    }
    bool refused = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    const QString text = key->text();
    for (const QChar typed : text) {
        if (!windowrules::IsAcceptedCharacter(TypedCharacter(typed, key->modifiers()).unicode(),
                                              DecimalSeparator().unicode())) {
            refused = true;
        }
    }
    if (!refused) {
        return false; // editing keys and accepted characters go to the text box
    }
    // Enter too stays here: it neither reaches the window nor corrects the field.
    key->accept();
    Q_EMIT KeyRefused();
    return true;
}

// ---- Entering and leaving --------------------------------------------------------------

namespace {

// The field keeps the focus, only the window's does not: activation moved to another window,
// or a menu took the keyboard for a while.
bool IsWindowLevel(Qt::FocusReason reason) {
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason ||
           reason == Qt::MenuBarFocusReason;
}

} // namespace

void TSpinEdit::Entered(Qt::FocusReason reason) {
    // A click into the text places the caret itself; every other way in selects the text.
    if (reason != Qt::MouseFocusReason && !IsWindowLevel(reason)) {
        edit_->selectAll();
    }
}

void TSpinEdit::Left(Qt::FocusReason reason) {
    if (IsWindowLevel(reason)) {
        return;
    }
    if (const std::optional<std::int32_t> corrected = Correction()) {
        // The screen reader is leaving the field: the new value is announced with the field's
        // name, before the next control is heard, not as a bare number.
        const bool wasAnnouncing = std::exchange(announcingCorrection_, true);
        SetValue(*corrected);
        announcingCorrection_ = wasAnnouncing;
        Announce(this, Name() + QString::fromUtf8(texts::kFieldCorrectedTo) + Text());
    }
}

void TSpinEdit::focusInEvent(QFocusEvent* event) {
    entering_ = true;
    edit_->Forward(event); // the caret blinks, the text box draws itself focused
    Entered(event->reason());
    entering_ = false;
    QWidget::focusInEvent(event);
}

void TSpinEdit::focusOutEvent(QFocusEvent* event) {
    leaving_ = true;
    edit_->Forward(event); // the text box drops its selection
    leaving_ = false;
    Left(event->reason());
    QWidget::focusOutEvent(event);
}

void TSpinEdit::keyPressEvent(QKeyEvent* event) {
    edit_->Forward(event);
}

void TSpinEdit::keyReleaseEvent(QKeyEvent* event) {
    edit_->Forward(event);
}

QVariant TSpinEdit::inputMethodQuery(Qt::InputMethodQuery query) const {
    return edit_->inputMethodQuery(query);
}

std::optional<std::int32_t> TSpinEdit::Correction() const {
    return windowrules::Correction(Utf16(edit_->text()), minValue_, maxValue_);
}

// ---- The arrow buttons -----------------------------------------------------------------

void TSpinEdit::ArrowPressed(SpinArrow* arrow) {
    if (pressed_ != nullptr) {
        return;
    }
    // The field that had the focus is left (and corrected) before anything else happens.
    if (!hasFocus()) {
        setFocus(Qt::OtherFocusReason);
    }
    pressed_ = arrow;
    overPressed_ = true;
    firstRepeat_ = true;
    arrow->setDown(true);
    timer_->Start(kFirstRepeatMs);
}

void TSpinEdit::ArrowHovered(SpinArrow* arrow, bool over) {
    if (arrow != pressed_) {
        return;
    }
    overPressed_ = over;
    arrow->setDown(over);
}

void TSpinEdit::ArrowReleased(SpinArrow* arrow, bool over) {
    if (arrow != pressed_) {
        return;
    }
    CancelArrowPress();
    if (over) {
        Step(arrow->Direction());
    }
}

void TSpinEdit::RepeatTimeout() {
    if (pressed_ == nullptr) {
        timer_->Stop();
        return;
    }
    if (firstRepeat_) {
        firstRepeat_ = false;
        timer_->Start(kRepeatMs);
    }
    // With the pointer off the arrow the clock goes on without stepping.
    if (overPressed_) {
        Step(pressed_->Direction());
    }
}

void TSpinEdit::CancelArrowPress() {
    if (timer_) {
        timer_->Stop();
    }
    if (pressed_ != nullptr) {
        pressed_->setDown(false);
    }
    pressed_ = nullptr;
    overPressed_ = false;
    firstRepeat_ = false;
}

// A press whose release never comes (the window lost activation, the field was hidden or
// disabled) stops repeating instead of stepping on.
bool TSpinEdit::event(QEvent* event) {
    // The text box decides which shortcuts it takes (its editing keys) while the field has
    // the focus.
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::InputMethod) {
        if (edit_->Forward(event)) {
            return true;
        }
    }
    if (event->type() == QEvent::WindowDeactivate ||
        (event->type() == QEvent::EnabledChange && !isEnabled())) {
        CancelArrowPress();
    }
    return QWidget::event(event);
}

void TSpinEdit::hideEvent(QHideEvent* event) {
    CancelArrowPress();
    QWidget::hideEvent(event);
}

} // namespace ui
