#include "ui/Accessibility.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QAction>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QValidator>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "ui/TComboBox.h"
#include "ui/TSpinEdit.h"

namespace ui {

// ---- Text segments -------------------------------------------------------------------

namespace {

bool IsWordCharacter(QChar c) {
    return c.isLetterOrNumber();
}

// Where the segments of `text` begin, followed by its length: words begin where a letter or
// digit follows anything else; what comes before the first word is a segment of its own.
std::vector<int> WordStarts(const QString& text) {
    std::vector<int> starts{0};
    for (int i = 1; i < text.size(); ++i) {
        if (IsWordCharacter(text[i]) && !IsWordCharacter(text[i - 1])) {
            starts.push_back(i);
        }
    }
    starts.push_back(static_cast<int>(text.size()));
    return starts;
}

} // namespace

TextSegment FindTextSegment(const QString& text, int offset, int boundary, SegmentPlace place) {
    const int length = static_cast<int>(text.size());
    if (offset < 0 || offset > length) {
        return {};
    }
    switch (static_cast<QAccessible::TextBoundaryType>(boundary)) {
    case QAccessible::CharBoundary: {
        const int at = place == SegmentPlace::Before  ? offset - 1
                       : place == SegmentPlace::After ? offset + 1
                                                      : offset;
        if (at < 0 || at >= length) {
            const int edge = std::clamp(at, 0, length);
            return {edge, edge}; // nothing there: an empty segment at the edge
        }
        return {at, at + 1};
    }
    case QAccessible::WordBoundary: {
        const std::vector<int> starts = WordStarts(text);
        // The segment that holds the offset; the end belongs to the last one.
        const int segments = static_cast<int>(starts.size()) - 1;
        int index = 0;
        while (index + 1 < segments && starts[static_cast<std::size_t>(index + 1)] <= offset) {
            ++index;
        }
        if (place == SegmentPlace::Before) {
            --index;
        } else if (place == SegmentPlace::After) {
            ++index;
        }
        if (length == 0 || index < 0 || index >= segments) {
            const int edge = index < 0 ? 0 : length;
            return {edge, edge};
        }
        return {starts[static_cast<std::size_t>(index)],
                starts[static_cast<std::size_t>(index + 1)]};
    }
    case QAccessible::SentenceBoundary:
    case QAccessible::ParagraphBoundary:
    case QAccessible::LineBoundary:
    case QAccessible::NoBoundary:
        // One line, one sentence: the whole text, with nothing before or after it.
        if (place == SegmentPlace::At) {
            return {0, length};
        }
        return place == SegmentPlace::Before ? TextSegment{0, 0} : TextSegment{length, length};
    }
    return {};
}

namespace {

// ---- Reading a text ------------------------------------------------------------------

// The reading questions of the text interface, answered from one text: a part of it, the
// character, word or line before, at or after an offset (-2 is the caret), and its attributes,
// of which it has none. Qt's own answers for a text box hang on a question about the word at
// the end of the text (its boundary finder loops there) and give every character an empty run
// of attributes, which makes screen readers drop the last character; these answers do neither.
class TextReading : public QAccessibleTextInterface {
public:
    // What a screen reader may read.
    virtual QString Readable() const = 0;

    QString text(int startOffset, int endOffset) const override {
        const QString readable = Readable();
        const int length = static_cast<int>(readable.size());
        if (endOffset < 0 || endOffset > length) {
            endOffset = length; // -1 asks for the rest of the text
        }
        startOffset = std::clamp(startOffset, 0, length);
        if (startOffset >= endOffset) {
            return QString();
        }
        return readable.mid(startOffset, endOffset - startOffset);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                             int* startOffset, int* endOffset) const override {
        return Segment(offset, boundaryType, SegmentPlace::Before, startOffset, endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                            int* startOffset, int* endOffset) const override {
        return Segment(offset, boundaryType, SegmentPlace::After, startOffset, endOffset);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override {
        return Segment(offset, boundaryType, SegmentPlace::At, startOffset, endOffset);
    }

    // The text has no attributes: one run of none covers all of it.
    QString attributes(int offset, int* startOffset, int* endOffset) const override {
        const int length = characterCount();
        if (offset < 0 || offset > length) {
            *startOffset = *endOffset = -1;
        } else {
            *startOffset = 0;
            *endOffset = length;
        }
        return QString();
    }

private:
    QString Segment(int offset, QAccessible::TextBoundaryType boundaryType, SegmentPlace place,
                    int* startOffset, int* endOffset) const {
        const QString readable = Readable();
        if (offset == -2) {
            offset = cursorPosition(); // the caret, as screen readers may ask
        }
        const TextSegment segment =
            FindTextSegment(readable, offset, static_cast<int>(boundaryType), place);
        *startOffset = segment.start;
        *endOffset = segment.end;
        if (segment.start < 0) {
            return QString();
        }
        return readable.mid(segment.start, segment.end - segment.start);
    }
};

// ---- The text of a one-line text box -------------------------------------------------

// Text questions about a QLineEdit, answered from its public interface: the reading ones as
// above, and the selection, the caret and the changes a screen reader makes.
class LineEditText : public TextReading, public QAccessibleEditableTextInterface {
public:
    virtual QLineEdit* LineEdit() const = 0;

    // What a screen reader may read: the text, unless it is hidden (a password).
    QString Readable() const override {
        const QLineEdit* edit = LineEdit();
        return edit->echoMode() == QLineEdit::Normal ? edit->text() : QString();
    }

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
        const QLineEdit* edit = LineEdit();
        if (selectionIndex != 0 || !edit->hasSelectedText()) {
            return;
        }
        *startOffset = edit->selectionStart();
        *endOffset = *startOffset + static_cast<int>(edit->selectedText().size());
    }
    int selectionCount() const override { return LineEdit()->hasSelectedText() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override {
        setSelection(0, startOffset, endOffset);
    }
    void removeSelection(int selectionIndex) override {
        if (selectionIndex == 0) {
            LineEdit()->deselect();
        }
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override {
        if (selectionIndex != 0) {
            return;
        }
        const int length = characterCount();
        const int start = std::clamp(startOffset, 0, length);
        const int end = std::clamp(endOffset, 0, length);
        LineEdit()->setSelection(start, end - start);
    }

    int cursorPosition() const override { return LineEdit()->cursorPosition(); }
    void setCursorPosition(int position) override {
        LineEdit()->setCursorPosition(std::clamp(position, 0, characterCount()));
    }

    int characterCount() const override { return static_cast<int>(LineEdit()->text().size()); }

    QRect characterRect(int offset) const override {
        const QString readable = Readable();
        if (offset < 0 || offset >= readable.size()) {
            return QRect();
        }
        // The text stands at the left of the box's contents, after the style's margin.
        const QLineEdit* edit = LineEdit();
        const QFontMetrics metrics(edit->font());
        const QRect contents = edit->contentsRect().marginsRemoved(edit->textMargins());
        const int x = contents.left() + 2 + metrics.horizontalAdvance(readable.left(offset));
        const int y = contents.top() + (contents.height() - metrics.height()) / 2;
        const QRect local(x, y, metrics.horizontalAdvance(readable.at(offset)), metrics.height());
        return local.translated(edit->mapToGlobal(QPoint(0, 0)));
    }
    int offsetAtPoint(const QPoint& point) const override {
        QLineEdit* edit = LineEdit();
        return edit->cursorPositionAt(edit->mapFromGlobal(point));
    }
    void scrollToSubstring(int startIndex, int endIndex) override {
        setCursorPosition(endIndex);
        setCursorPosition(startIndex);
    }
    // Changes made by a screen reader go through the box's own check of a whole text.
    void deleteText(int startOffset, int endOffset) override {
        replaceText(startOffset, endOffset, QString());
    }
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
    void replaceText(int startOffset, int endOffset, const QString& text) override {
        QLineEdit* edit = LineEdit();
        if (edit->isReadOnly()) {
            return;
        }
        const int length = characterCount();
        const int start = std::clamp(startOffset, 0, length);
        const int end = std::clamp(endOffset < 0 ? length : endOffset, start, length);
        QString changed = edit->text();
        changed.replace(start, end - start, text);
        if (const QValidator* validator = edit->validator()) {
            int position = start + static_cast<int>(text.size());
            if (validator->validate(changed, position) == QValidator::Invalid) {
                return;
            }
        }
        edit->setText(changed);
    }
};

// A one-line text box, as Qt describes it, with the text questions answered above.
class LineEditAccessible : public QAccessibleWidget, public LineEditText {
public:
    explicit LineEditAccessible(QLineEdit* edit)
        : QAccessibleWidget(edit, QAccessible::EditableText) {
        addControllingSignal(QStringLiteral("textChanged(const QString&)"));
        addControllingSignal(QStringLiteral("returnPressed()"));
    }

    QLineEdit* LineEdit() const override { return static_cast<QLineEdit*>(widget()); }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) {
            return static_cast<QAccessibleTextInterface*>(this);
        }
        if (type == QAccessible::EditableTextInterface) {
            return static_cast<QAccessibleEditableTextInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text type) const override {
        QString text;
        if (type == QAccessible::Value) {
            const QLineEdit* edit = LineEdit();
            if (edit->echoMode() == QLineEdit::Normal) {
                text = edit->text();
            } else if (edit->echoMode() != QLineEdit::NoEcho) {
                text = QString(edit->text().size(), u'*');
            }
        }
        if (text.isEmpty()) {
            text = QAccessibleWidget::text(type);
        }
        if (text.isEmpty() && type == QAccessible::Description) {
            text = LineEdit()->placeholderText();
        }
        return text;
    }
    void setText(QAccessible::Text type, const QString& text) override {
        if (type != QAccessible::Value) {
            QAccessibleWidget::setText(type, text);
            return;
        }
        replaceText(0, -1, text);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = true;
        state.readOnly = LineEdit()->isReadOnly();
        state.passwordEdit = LineEdit()->echoMode() != QLineEdit::Normal;
        state.selectableText = true;
        return state;
    }

    // The widget's text() beside the text interface's.
    using LineEditText::text;
    using QAccessibleWidget::text;
};

// ---- The spin field --------------------------------------------------------------------

// The spin field: one spin button, the object that has the focus, with its value and range,
// its text (read whole, caret and selection included) and its steps as the increase and
// decrease actions. Its name comes from the label whose buddy it is (Qt looks it up, and
// gives the labelled-by relation too). The text box and the arrow buttons inside are parts
// of it, not objects of their own.
class SpinEditAccessible : public QAccessibleWidget,
                           public QAccessibleValueInterface,
                           public LineEditText {
public:
    explicit SpinEditAccessible(TSpinEdit* field)
        : QAccessibleWidget(field, QAccessible::SpinBox) {}

    TSpinEdit* Field() const { return static_cast<TSpinEdit*>(widget()); }
    QLineEdit* LineEdit() const override { return Field()->Edit(); }

    void* interface_cast(QAccessible::InterfaceType type) override {
        switch (type) {
        case QAccessible::ValueInterface:
            return static_cast<QAccessibleValueInterface*>(this);
        case QAccessible::TextInterface:
            return static_cast<QAccessibleTextInterface*>(this);
        case QAccessible::EditableTextInterface:
            return static_cast<QAccessibleEditableTextInterface*>(this);
        default:
            return QAccessibleWidget::interface_cast(type);
        }
    }

    int childCount() const override { return 0; }
    QAccessibleInterface* child(int /*index*/) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface* /*child*/) const override { return -1; }
    QAccessibleInterface* childAt(int /*x*/, int /*y*/) const override { return nullptr; }

    QString text(QAccessible::Text type) const override {
        if (type == QAccessible::Value) {
            return Field()->Text();
        }
        return QAccessibleWidget::text(type);
    }
    using LineEditText::text;
    using QAccessibleWidget::text;

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = true;
        state.selectableText = true;
        return state;
    }

    // The value as the program reads it (a text that is not a number reads as the minimum).
    QVariant currentValue() const override { return Field()->Value(); }
    // A value set from outside goes through the field's own setter, which clamps it.
    void setCurrentValue(const QVariant& value) override {
        bool ok = false;
        const double wanted = value.toDouble(&ok);
        if (!ok || std::isnan(wanted)) {
            return;
        }
        // Rounded to a whole number; anything beyond the 32-bit range is beyond the field's.
        const double limited = std::clamp(std::round(wanted), -2147483648.0, 2147483647.0);
        Field()->SetValue(static_cast<std::int32_t>(limited));
    }
    QVariant maximumValue() const override { return Field()->MaxValue(); }
    QVariant minimumValue() const override { return Field()->MinValue(); }
    QVariant minimumStepSize() const override { return Field()->Increment(); }

    QStringList actionNames() const override {
        return QAccessibleWidget::actionNames() << QAccessibleActionInterface::increaseAction()
                                                << QAccessibleActionInterface::decreaseAction();
    }
    void doAction(const QString& action) override {
        if (action == QAccessibleActionInterface::increaseAction()) {
            Field()->Step(+1);
        } else if (action == QAccessibleActionInterface::decreaseAction()) {
            Field()->Step(-1);
        } else {
            QAccessibleWidget::doAction(action);
        }
    }
};

// The text box inside a spin field is a part of the field, not an object of its own: the
// field tells every change of its text. What Qt's text box would tell itself (its selection
// on entering and leaving, each edit a second time) comes from an object with no state at
// all, which screen readers leave unspoken, as they do for a stock spin box's text box.
class SpinPartAccessible : public QAccessibleWidget {
public:
    explicit SpinPartAccessible(QLineEdit* edit)
        : QAccessibleWidget(edit, QAccessible::EditableText) {}

    QAccessible::State state() const override {
        QAccessible::State state;
        state.disabled = true; // no "enabled" either: nothing at all
        state.invisible = true;
        return state;
    }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(widget()->parentWidget());
    }
};

// ---- The character list ----------------------------------------------------------------

// The character list: a combo box named by its accessible name (what it chooses), whose
// value and text are the entry shown; its one child is the list of entries, where the entry
// shown is the selected one. Its description says when an entry is applied.
class ComboBoxAccessible : public QAccessibleWidget, public TextReading {
public:
    explicit ComboBoxAccessible(TComboBox* list)
        : QAccessibleWidget(list, QAccessible::ComboBox) {}

    TComboBox* List() const { return static_cast<TComboBox*>(widget()); }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) {
            return static_cast<QAccessibleTextInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    int childCount() const override { return List()->view() != nullptr ? 1 : 0; }
    QAccessibleInterface* child(int index) const override {
        return index == 0 && List()->view() != nullptr
                   ? QAccessible::queryAccessibleInterface(List()->view())
                   : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child != nullptr && child->object() == List()->view() ? 0 : -1;
    }

    QString text(QAccessible::Text type) const override {
        if (type == QAccessible::Value) {
            return List()->currentText();
        }
        return QAccessibleWidget::text(type);
    }
    // The widget's text() beside the text interface's.
    using QAccessibleWidget::text;
    using TextReading::text;

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.expandable = true;
        state.expanded = List()->DroppedDown();
        state.collapsed = !state.expanded;
        state.hasPopup = true;
        state.editable = false;
        return state;
    }

    // Opening the drop-down is the list's one action; closing it, however, raises the
    // close-up event as a click or a key does.
    QStringList actionNames() const override {
        return QAccessibleWidget::actionNames() << QAccessibleActionInterface::showMenuAction()
                                                << QAccessibleActionInterface::pressAction();
    }
    void doAction(const QString& action) override {
        if (action == QAccessibleActionInterface::showMenuAction() ||
            action == QAccessibleActionInterface::pressAction()) {
            if (List()->DroppedDown()) {
                List()->hidePopup();
            } else {
                List()->showPopup();
            }
        } else {
            QAccessibleWidget::doAction(action);
        }
    }

    // The text is the entry shown, read-only and without selection.
    QString Readable() const override { return List()->currentText(); }
    void selection(int /*selectionIndex*/, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
    }
    int selectionCount() const override { return 0; }
    void addSelection(int /*startOffset*/, int /*endOffset*/) override {}
    void removeSelection(int /*selectionIndex*/) override {}
    void setSelection(int /*selectionIndex*/, int /*startOffset*/, int /*endOffset*/) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int /*position*/) override {}
    int characterCount() const override { return static_cast<int>(Readable().size()); }
    QRect characterRect(int /*offset*/) const override { return QRect(); }
    int offsetAtPoint(const QPoint& /*point*/) const override { return -1; }
    void scrollToSubstring(int /*startIndex*/, int /*endIndex*/) override {}
};

// ---- The menu bar ---------------------------------------------------------------------

// Qt shows every item of a menu bar as a plain menu item, whose checked state a screen
// reader hears only while it is on. Here a checkable item is a check box, on or off, and
// every other item a menu item, each with its place, name and press action; the bar lists
// them (Qt's own bar knows no check boxes among its items).
class MenuBarAccessible : public QAccessibleWidget {
public:
    explicit MenuBarAccessible(QMenuBar* bar)
        : QAccessibleWidget(bar, QAccessible::MenuBar) {}

    QMenuBar* Bar() const { return static_cast<QMenuBar*>(widget()); }

    int childCount() const override { return static_cast<int>(Bar()->actions().size()); }
    QAccessibleInterface* child(int index) const override {
        const QList<QAction*> items = Bar()->actions();
        return index >= 0 && index < items.size()
                   ? QAccessible::queryAccessibleInterface(items[index])
                   : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (child == nullptr) {
            return -1;
        }
        return static_cast<int>(Bar()->actions().indexOf(qobject_cast<QAction*>(child->object())));
    }
};

class MenuBarItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    MenuBarItemAccessible(QMenuBar* bar, QAction* item)
        : bar_(bar)
        , item_(item) {}

    bool isValid() const override { return bar_ != nullptr && item_ != nullptr; }
    QObject* object() const override { return item_; }
    QWindow* window() const override {
        const QMenuBar* bar = bar_.data();
        return bar != nullptr && bar->window() != nullptr ? bar->window()->windowHandle() : nullptr;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(bar_.data());
    }
    int childCount() const override {
        const QAction* item = item_.data();
        return item != nullptr && item->menu() != nullptr ? 1 : 0;
    }
    QAccessibleInterface* child(int index) const override {
        const QAction* item = item_.data();
        return index == 0 && item != nullptr && item->menu() != nullptr
                   ? QAccessible::queryAccessibleInterface(item->menu())
                   : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const QAction* item = item_.data();
        return child != nullptr && item != nullptr && item->menu() != nullptr &&
                       child->object() == item->menu()
                   ? 0
                   : -1;
    }
    QAccessibleInterface* childAt(int /*x*/, int /*y*/) const override { return nullptr; }

    QAccessible::Role role() const override {
        const QAction* item = item_.data();
        if (item == nullptr) {
            return QAccessible::MenuItem;
        }
        if (item->isSeparator()) {
            return QAccessible::Separator;
        }
        return item->isCheckable() ? QAccessible::CheckBox : QAccessible::MenuItem;
    }
    QString text(QAccessible::Text type) const override {
        const QAction* item = item_.data();
        if (item == nullptr) {
            return QString();
        }
        switch (type) {
        case QAccessible::Name: {
            QString name = item->text();
            // The access key's mark is not read ("&&" is a plain "&").
            for (qsizetype i = 0; i < name.size(); ++i) {
                if (name[i] == u'&') {
                    name.remove(i, 1);
                }
            }
            return name;
        }
        case QAccessible::Accelerator: {
            const QString caption = item->text();
            const qsizetype mark = caption.indexOf(u'&');
            if (mark >= 0 && mark + 1 < caption.size() && caption[mark + 1] != u'&') {
                return QStringLiteral("Alt+") + caption[mark + 1].toUpper();
            }
            return QString();
        }
        default:
            return QString();
        }
    }
    void setText(QAccessible::Text /*type*/, const QString& /*text*/) override {}
    QRect rect() const override {
        const QMenuBar* bar = bar_.data();
        QAction* item = item_.data();
        if (bar == nullptr || item == nullptr) {
            return QRect();
        }
        return bar->actionGeometry(item).translated(bar->mapToGlobal(QPoint(0, 0)));
    }
    QAccessible::State state() const override {
        QAccessible::State state;
        const QMenuBar* bar = bar_.data();
        const QAction* item = item_.data();
        if (bar == nullptr || item == nullptr) {
            state.invalid = true;
            return state;
        }
        state.invisible = !bar->isVisible() || !item->isVisible();
        state.focusable = true;
        state.focused = bar->activeAction() == item;
        state.disabled = !item->isEnabled() || item->isSeparator();
        state.checkable = item->isCheckable();
        state.checked = item->isChecked();
        state.hasPopup = item->menu() != nullptr;
        return state;
    }

    QStringList actionNames() const override {
        const QAction* item = item_.data();
        if (item == nullptr || item->isSeparator()) {
            return {};
        }
        if (item->menu() != nullptr) {
            return {QAccessibleActionInterface::showMenuAction()};
        }
        if (item->isCheckable()) {
            return {QAccessibleActionInterface::pressAction(),
                    QAccessibleActionInterface::toggleAction()};
        }
        return {QAccessibleActionInterface::pressAction()};
    }
    void doAction(const QString& action) override {
        QMenuBar* bar = bar_.data();
        QAction* item = item_.data();
        if (bar == nullptr || item == nullptr || !item->isEnabled() ||
            !actionNames().contains(action)) {
            return;
        }
        if (action == QAccessibleActionInterface::showMenuAction()) {
            bar->setActiveAction(item);
        } else {
            item->trigger(); // a checkable item flips its state, then runs its command
        }
    }
    QStringList keyBindingsForAction(const QString& /*action*/) const override { return {}; }

private:
    QPointer<QMenuBar> bar_;
    QPointer<QAction> item_;
};

QMenuBar* MenuBarOf(const QAction* item) {
    for (QObject* holder : item->associatedObjects()) {
        if (auto* bar = qobject_cast<QMenuBar*>(holder)) {
            return bar;
        }
    }
    return nullptr;
}

// ---- Announcements -----------------------------------------------------------------------

// What a widget tells screen readers without moving the focus: a notification, hidden until
// it is shown with its text. It belongs to the widget (a child object, not a widget).
class Announcement : public QObject {
public:
    explicit Announcement(QWidget* source)
        : QObject(source) {}
    QWidget* Source() const { return static_cast<QWidget*>(parent()); }
    QString Text;
};

class AnnouncementAccessible : public QAccessibleObject {
public:
    explicit AnnouncementAccessible(Announcement* announcement)
        : QAccessibleObject(announcement) {}

    Announcement* Item() const { return static_cast<Announcement*>(object()); }

    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(Item()->Source());
    }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int /*index*/) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface* /*child*/) const override { return -1; }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QString text(QAccessible::Text type) const override {
        if (type == QAccessible::Name) {
            return Item()->Text;
        }
        if (type == QAccessible::Description) {
            return Item()->Source()->accessibleName();
        }
        return QString();
    }
    QRect rect() const override {
        const QWidget* source = Item()->Source();
        return QRect(source->mapToGlobal(QPoint(0, 0)), source->size());
    }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.invisible = Item()->Text.isEmpty();
        state.readOnly = true;
        return state;
    }
};

// ---- The factory ---------------------------------------------------------------------------

QAccessibleInterface* Describe(const QString& className, QObject* object) {
    if (object == nullptr) {
        return nullptr;
    }
    // Asked once per class along the object's ancestry. Our own classes count only for
    // themselves; every one-line text box is taken when its QLineEdit part is asked for.
    const bool ownClass = className == QLatin1StringView(object->metaObject()->className());
    if (auto* field = qobject_cast<TSpinEdit*>(object); field != nullptr && ownClass) {
        return new SpinEditAccessible(field);
    }
    if (auto* list = qobject_cast<TComboBox*>(object); list != nullptr && ownClass) {
        return new ComboBoxAccessible(list);
    }
    if (className == QLatin1StringView("QLineEdit")) {
        if (auto* edit = qobject_cast<QLineEdit*>(object);
            edit != nullptr && qobject_cast<TSpinEdit*>(edit->parentWidget()) != nullptr) {
            return new SpinPartAccessible(edit);
        }
        if (auto* edit = qobject_cast<QLineEdit*>(object)) {
            return new LineEditAccessible(edit);
        }
    }
    if (className == QLatin1StringView("QMenuBar")) {
        if (auto* bar = qobject_cast<QMenuBar*>(object)) {
            return new MenuBarAccessible(bar);
        }
    }
    if (className == QLatin1StringView("QAction")) {
        if (auto* item = qobject_cast<QAction*>(object)) {
            if (QMenuBar* bar = MenuBarOf(item)) {
                return new MenuBarItemAccessible(bar, item);
            }
        }
    }
    if (auto* announcement = dynamic_cast<Announcement*>(object);
        announcement != nullptr && className == QLatin1StringView("QObject")) {
        return new AnnouncementAccessible(announcement);
    }
    return nullptr;
}

} // namespace

void InstallAccessibility() {
    // Qt asks the factory installed last first, so this one comes before Qt's own.
    static const bool installed = [] {
        QAccessible::installFactory(&Describe);
        return true;
    }();
    (void)installed;
}

void Announce(QWidget* source, const QString& text) {
    if (source == nullptr || text.isEmpty()) {
        return;
    }
    Announcement* announcement = nullptr;
    for (QObject* child : source->children()) {
        if (auto* found = dynamic_cast<Announcement*>(child)) {
            announcement = found;
        }
    }
    if (announcement == nullptr) {
        announcement = new Announcement(source);
    }
    announcement->Text = text;
    if (!QAccessible::isActive()) {
        return;
    }
    // The name first, so that a screen reader that keeps names asks for the new one; then
    // the notification shows, which is what screen readers speak wherever the focus is.
    QAccessibleEvent renamed(announcement, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&renamed);
    QAccessibleEvent shown(announcement, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

} // namespace ui
