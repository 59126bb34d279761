#include "ui/Ug1_1.h"

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

#include "calc/Presets.h"
#include "codepage/Cp1251.h"
#include "platform/AccessKeys.h"
#include "platform/Application.h"
#include "platform/Display.h"
#include "platform/Fonts.h"
#include "platform/Services.h"
#include "platform/WindowFrame.h"
#include "ui/Accessibility.h"
#include "ui/Announcer.h"
#include "ui/Layout.h"
#include "ui/MenuBarKeyboard.h"
#include "ui/TComboBox.h"
#include "ui/TSpinEdit.h"
#include "ui/Texts.h"
#include "windowrules/ResultBox.h"

// Made at build time from the SVG sources (ui/resources/Pictures.cmake).
#include "RescuersPictures.h"

namespace ui {

namespace {

using namespace layout;

QLabel* MakeLabel(QWidget* parent, const char* utf8, QRect geometry) {
    auto* label = new QLabel(QString::fromUtf8(utf8), parent);
    label->setGeometry(geometry);
    label->adjustSize(); // sized to its text
    return label;
}

// A picture of the program's own, drawn at build time at the size it is shown at: its pixels
// are taken as they are, with no image file to decode.
QPixmap Pixmap(const pictures::TPicture& picture) {
    return QPixmap::fromImage(QImage(picture.Rgba, picture.Size, picture.Size, picture.Size * 4,
                                     QImage::Format_RGBA8888));
}

} // namespace

TForm1::TForm1(const Context& context, QWidget* parent)
    : QMainWindow(parent)
    , context_(context) {
    InstallAccessibility();
    BuildLayout();
    BuildMenu();
    platform::RunHandler(context_.services, this, [this] { FormCreate(this); });
}

TForm1::~TForm1() = default;

// A spin field named by the label on its row: the label's buddy (which gives screen readers
// the field's name and the labelled-by relation), its text box named alike. The labels have
// no access keys, so the buddy changes nothing for the keyboard. A key the field refuses
// sounds the beep; the separator it takes is the one in force at each keystroke.
TSpinEdit* TForm1::MakeSpinEdit(QWidget* parent, QRect geometry,
                                const windowrules::TSpinFieldSettings& settings, QLabel* label) {
    auto* field = new TSpinEdit(parent);
    field->setGeometry(geometry);
    field->SetRange(settings.MinValue, settings.MaxValue);
    field->SetIncrement(settings.Increment);
    field->SetMaxLength(settings.MaxLength);
    field->SetValue(settings.Value);
    field->SetDecimalSeparatorSource([this] { return DecimalSeparatorInForce(); });
    connect(field, &TSpinEdit::KeyRefused, this, [this] { context_.services.Beep(); });
    label->setBuddy(field);
    field->Edit()->setAccessibleName(label->text());
    return field;
}

QChar TForm1::DecimalSeparatorInForce() const {
    // Every separator the settings give is a character of code page 1251 (platform/Locale.h).
    const char32_t code = codepage::Cp1251ToUnicode(context_.decimalSeparator()).value_or(U'.');
    return QChar(static_cast<char16_t>(code));
}

void TForm1::BuildLayout() {
    setWindowTitle(QString::fromUtf8(texts::kCaption));
    QIcon icon;
    for (const pictures::TPicture& picture :
         {pictures::MainIcon16, pictures::MainIcon32, pictures::MainIcon48}) {
        icon.addPixmap(Pixmap(picture));
    }
    setWindowIcon(icon);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);

    setFont(context_.font);

    QPalette windowPalette = palette();
    windowPalette.setColor(QPalette::Window, windowPalette.color(QPalette::Button));
    setPalette(windowPalette);

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    client->setAutoFillBackground(true);
    setCentralWidget(client);
    // Controls are placed relative to the client area, inside the inner border.
    auto* area = new QWidget(client);
    area->setGeometry(kInnerBorder, kInnerBorder, kClientWidth, kClientHeight);

    Label1 = MakeLabel(area, texts::kLabel1, kLabel1);
    Label2 = MakeLabel(area, texts::kLabel2, kLabel2);
    Label3 = MakeLabel(area, texts::kLabel3, kLabel3);

    Memo1 = new QPlainTextEdit(area);
    Memo1->setGeometry(kMemo1);
    Memo1->setReadOnly(true);
    Memo1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setTabChangesFocus(true);
    Memo1->setFocusPolicy(Qt::StrongFocus);
    Memo1->setAccessibleName(QString::fromUtf8(texts::kMemo1Name));

    using windowrules::SpinFields;
    SpinEdit1 = MakeSpinEdit(area, kSpinEdit1, SpinFields[0], Label1);
    SpinEdit2 = MakeSpinEdit(area, kSpinEdit2, SpinFields[1], Label2);
    SpinEdit3 = MakeSpinEdit(area, kSpinEdit3, SpinFields[2], Label3);

    BitBtn1 = new QPushButton(QString::fromUtf8(texts::kBitBtn1Caption), area);
    BitBtn1->setGeometry(kBitBtn1);
    QIcon check;
    check.addPixmap(Pixmap(pictures::Check16), QIcon::Normal);
    check.addPixmap(Pixmap(pictures::CheckDisabled16), QIcon::Disabled);
    BitBtn1->setIcon(check);
    BitBtn1->setAutoDefault(false);
    // Named by its caption, as it is seen and as voice control calls it; its description
    // says what it does.
    BitBtn1->setAccessibleDescription(QString::fromUtf8(texts::kBitBtn1Description));
    platform::BindHandler(context_.services, BitBtn1, &QPushButton::clicked, this,
                          &TForm1::BitBtn1Click);

    ComboBox1 = new TComboBox(area);
    ComboBox1->setGeometry(kComboBox1);
    for (const calc::TRescuerPreset& preset : calc::RescuerPresets) {
        ComboBox1->addItem(QString::fromLatin1(preset.ListText.data(),
                                               static_cast<qsizetype>(preset.ListText.size())));
    }
    ComboBox1->setMaxVisibleItems(8);
    ComboBox1->setEditable(false);
    ComboBox1->setCurrentIndex(0);
    ComboBox1->setAccessibleName(QString::fromUtf8(texts::kComboBox1Name));
    // Choosing with the arrow keys while the list is closed changes only the entry shown.
    ComboBox1->setAccessibleDescription(QString::fromUtf8(texts::kComboBox1Description));
    QPalette listPalette = ComboBox1->palette();
    listPalette.setColor(QPalette::Button, listPalette.color(QPalette::HighlightedText));
    listPalette.setColor(QPalette::Base, listPalette.color(QPalette::HighlightedText));
    ComboBox1->setPalette(listPalette);
    platform::BindHandler(context_.services, ComboBox1, &TComboBox::CloseUp, this,
                          &TForm1::ComboBox1CloseUp);
    // A screen reader hears what the list did to the fields, after the list's own words, and
    // that an entry chosen while the list stays closed is not applied.
    connect(ComboBox1, &TComboBox::CloseUp, this, &TForm1::AnnouncePreset);
    connect(ComboBox1, &TComboBox::ChangedWhileClosed, this, [this] {
        QString said = ComboBox1->currentText();
        if (ComboBox1->currentIndex() != appliedIndex_) {
            said += QString::fromUtf8(texts::kPresetNotApplied);
        }
        Announce(ComboBox1, said);
    });

    // Tab order: Memo1, SpinEdit1, SpinEdit2, SpinEdit3, BitBtn1, ComboBox1, and round again.
    setTabOrder(Memo1, SpinEdit1);
    setTabOrder(SpinEdit1, SpinEdit2);
    setTabOrder(SpinEdit2, SpinEdit3);
    setTabOrder(SpinEdit3, BitBtn1);
    setTabOrder(BitBtn1, ComboBox1);

    for (QWidget* control : {static_cast<QWidget*>(Memo1), static_cast<QWidget*>(BitBtn1),
                             static_cast<QWidget*>(ComboBox1)}) {
        control->installEventFilter(this);
    }
    for (TSpinEdit* field : {SpinEdit1, SpinEdit2, SpinEdit3}) {
        field->installEventFilter(this);
    }
    Memo1->setFocus(Qt::OtherFocusReason); // the first control in tab order
}

void TForm1::BuildMenu() {
    MainMenu1 = menuBar();
    MainMenu1->setNativeMenuBar(false);
    Snap1 = MainMenu1->addAction(QString());
    Snap1->setCheckable(true);
    Snap1->setChecked(false);
    N1 = MainMenu1->addAction(QString());
    N3 = MainMenu1->addAction(QString());
    about1 = MainMenu1->addAction(QString());
    SetMenuCaption(Snap1, QString::fromUtf8(texts::kSnapOff));
    SetMenuCaption(N1, QString::fromUtf8(texts::kN1Caption));
    SetMenuCaption(N3, QString::fromUtf8(texts::kN3Caption));
    SetMenuCaption(about1, QString::fromUtf8(texts::kAbout1Caption));

    platform::BindHandler(context_.services, Snap1, &QAction::triggered, this, &TForm1::Snap1Click);
    platform::BindHandler(context_.services, N1, &QAction::triggered, this, &TForm1::N1Click);
    platform::BindHandler(context_.services, N3, &QAction::triggered, this, &TForm1::N3Click);
    platform::BindHandler(context_.services, about1, &QAction::triggered, this,
                          &TForm1::about1Click);
    // Made after the handlers are bound, so that it runs once each command is done.
    new MenuBarKeyboard(this, MainMenu1,
                        {Memo1, BitBtn1, ComboBox1, SpinEdit1, SpinEdit2, SpinEdit3});

    MainMenu1->installEventFilter(this);

    // Until it is shown, the window counts with no frame.
    setFixedSize(OuterSizeFor(QMargins(), MainMenu1->sizeHint().height()));
}

// Each item keeps its caption as written in its own data; the text shown is the caption with
// its access key marked, given anew to every item whenever one caption changes.
void TForm1::SetMenuCaption(QAction* item, const QString& caption) {
    item->setData(caption);
    const QList<QAction*> items = MainMenu1->actions();
    QList<QString> captions;
    for (const QAction* each : items) {
        captions.append(MenuCaption(each));
    }
    const QList<QString> marked = platform::WithAccessKeys(captions);
    for (qsizetype i = 0; i < items.size(); ++i) {
        items[i]->setText(marked[i]);
    }
}

QString TForm1::MenuCaption(const QAction* item) {
    return item->data().toString();
}

// ---- Creation and the character list -------------------------------------------------

void TForm1::FormCreate(QObject* /*Sender*/) {
    ApplyRescuerPreset(ComboBox1->currentIndex());
}

void TForm1::ComboBox1CloseUp(QObject* /*Sender*/) {
    ApplyRescuerPreset(ComboBox1->currentIndex());
}

void TForm1::ApplyRescuerPreset(int index) {
    const calc::TRescuerPreset& preset = calc::RescuerPresets.at(static_cast<std::size_t>(index));
    appliedIndex_ = index;
    // The fields first, then the height: setting the fields runs no handler, so nothing can
    // see the order.
    const double heightInches = preset.HeightInches;
    SpinEdit1->SetValue(preset.HumanHeightCm);
    SpinEdit2->SetValue(preset.HumanMassKg);
    State.RescuerHeightCm = calc::InchesToCentimetres(heightInches);
}

// The two fields the list has just set, each with its name.
void TForm1::AnnouncePreset() {
    Announce(ComboBox1, SpinEdit1->Name() + QLatin1Char(' ') + SpinEdit1->Text() +
                            QStringLiteral(", ") + SpinEdit2->Name() + QLatin1Char(' ') +
                            SpinEdit2->Text());
}

// ---- The calculation -----------------------------------------------------------------

void TForm1::BitBtn1Click(QObject* /*Sender*/) {
    const std::int32_t h = SpinEdit1->Value();
    const std::int32_t m = SpinEdit2->Value();
    const std::int32_t l = SpinEdit3->Value();

    const calc::TScalingResult result = calc::ComputeScaling(State.RescuerHeightCm, h, m, l);

    // All four results exist before the box is cleared; the lines go in one by one, so a
    // failing sixth number leaves five lines in the box.
    Memo1Clear();
    calc::FormatResultLines(State.RescuerHeightCm, result, context_.decimalSeparator(),
                            [this](std::string_view line) { Memo1Add(line); });
    AnnounceResults();
}

// A screen reader hears the first result line where the focus is (on OK, in the list or in
// the box itself) without the focus moving: the box announces it.
void TForm1::AnnounceResults() {
    const QString first = Memo1->document()->firstBlock().text();
    Announce(Memo1, first);
    // Read from the top when the box is entered: the caret stands before the first line.
    Memo1->moveCursor(QTextCursor::Start);
}

void TForm1::Memo1Clear() {
    memoText_.clear();
    Memo1->clear();
}

void TForm1::Memo1Add(std::string_view line) {
    windowrules::AddResultLine(memoText_, line);
    Memo1->appendPlainText(QString::fromStdString(codepage::Cp1251ToUtf8(line)));
}

// ---- Window placement and keyboard ---------------------------------------------------

QSize TForm1::OuterSizeFor(QMargins frame, int menuHeight) {
    // The laid-out client area with its inner border and the menu bar, inside the frame; the
    // outer size limits win over it: the width is exactly 450, the height within 275 to 279.
    const int laidOutHeight = kClientHeight + 2 * kInnerBorder + menuHeight;
    return {kOuterWidth, std::clamp(laidOutHeight + frame.top() + frame.bottom(), kMinOuterHeight,
                                    kMaxOuterHeight)};
}

void TForm1::showEvent(QShowEvent* event) {
    if (!shownOnce_) {
        shownOnce_ = true;
        // Task bars that show a window's icon name show the application title, not the
        // caption.
        platform::SetIconName(this, platform::ApplicationTitle());
        // Sized and centred by the outer size, and again if the window manager's frame turns
        // out different before the user has moved the window.
        platform::PlaceCentred(this, [this](QMargins frame) {
            return OuterSizeFor(frame, MainMenu1->sizeHint().height());
        });
        // Where the system lets a program adjust a move before it is made (Windows), the window
        // snaps while it is dragged, by the same rule as in moveEvent, which then finds it in
        // place.
        platform::SnapWhileDragged(this, [this](const QRect& frame) {
            return SnapTarget(frame, lastFrame_.isValid() ? lastFrame_ : frame);
        });
    }
    QMainWindow::showEvent(event);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* control = qobject_cast<QWidget*>(watched);
        if (control != nullptr && HandleWindowKey(control, static_cast<QKeyEvent*>(event))) {
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

bool TForm1::HandleWindowKey(QWidget* control, QKeyEvent* key) {
    const Qt::KeyboardModifiers modifiers =
        key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;

    // The spin fields take Enter themselves (they refuse it); the rest of the window leaves
    // it to the default button.
    if (enter && (control == Memo1 || control == BitBtn1 || control == ComboBox1)) {
        if (modifiers == Qt::NoModifier && BitBtn1->isVisible() && BitBtn1->isEnabled() &&
            isEnabled()) {
            BitBtn1->click();
        }
        return true;
    }
    if (control == BitBtn1 && modifiers == Qt::NoModifier) {
        switch (key->key()) {
        case Qt::Key_Right:
        case Qt::Key_Down:
            focusNextPrevChild(true);
            return true;
        case Qt::Key_Left:
        case Qt::Key_Up:
            focusNextPrevChild(false);
            return true;
        default:
            break;
        }
    }
    // With Alt held, Tab moves no focus anywhere, and the arrows none from the button (the
    // other controls keep Alt with an arrow for themselves: Alt+Down opens the list).
    const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
    const bool arrow = key->key() == Qt::Key_Left || key->key() == Qt::Key_Right ||
                       key->key() == Qt::Key_Up || key->key() == Qt::Key_Down;
    if ((modifiers & Qt::AltModifier) && (tab || (arrow && control == BitBtn1))) {
        return true; // with Alt held nothing moves the focus
    }
    return false;
}

} // namespace ui
