// The input fields: how a spin field reads its text, which keys it takes, how it corrects
// itself when it is left, how it steps by keys and by its arrow buttons, and when the
// character list reports that its drop-down closed.
#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "calc/Presets.h"
#include "calc/Scaling.h"
#include "tests/support/WindowTest.h"
#include "ui/ReadInteger.h"
#include "ui/TComboBox.h"
#include "ui/TSpinEdit.h"

namespace {

using testsupport::WindowTest;

// ---- The reading rule ------------------------------------------------------------------

TEST(ReadInteger, ReadsSignedDecimalAndHexadecimalToTheEndOfTheText) {
    struct Case {
        const char* text;
        std::optional<std::int32_t> expected;
    };
    const std::vector<Case> cases = {
        {"", std::nullopt},
        {" 12", 12},
        {"   7", 7},
        {"+50", 50},
        {"050", 50},
        {"-0", 0},
        {"$A0", 160},
        {"$FF", 255},
        {"$ff", 255},
        {"0x1f", 31},
        {"0X1F", 31},
        {"x1F", 31},
        {"X10", 16},
        {"-$A", -10},
        {"+0x10", 16},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"$7FFFFFFF", 2147483647},
        {"-$80000000", -2147483647 - 1},
        {"0000000000002147483647", 2147483647},
        // Not a number.
        {"1,5", std::nullopt},
        {"1.5", std::nullopt},
        {"12 ", std::nullopt},
        {"--1", std::nullopt},
        {"+-1", std::nullopt},
        {"- 1", std::nullopt},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"$80000000", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"$", std::nullopt},
        {"0x", std::nullopt},
        {"-x", std::nullopt},
        {" ", std::nullopt},
        {"\t1", std::nullopt},
        {"$-1", std::nullopt},
        {"$$1", std::nullopt},
        {"0x$1", std::nullopt},
        {"00x1", std::nullopt},
        {"1F", std::nullopt},
        {"$G", std::nullopt},
        {"abc", std::nullopt},
        {"\xd9\xa1", std::nullopt},     // ARABIC-INDIC DIGIT ONE
        {"\xef\xbc\x91", std::nullopt}, // FULLWIDTH DIGIT ONE
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ui::ReadInteger(QString::fromUtf8(c.text)), c.expected);
    }
}

// ---- Fixtures --------------------------------------------------------------------------

// The arrows' auto-repeat clock on logical time: Advance(ms) fires every timeout that falls
// due within the next ms milliseconds, in order.
class ManualRepeatTimer : public ui::RepeatTimer {
public:
    void Start(int intervalMs) override {
        active_ = true;
        interval_ = intervalMs;
        due_ = now_ + intervalMs;
    }
    void Stop() override { active_ = false; }
    bool IsActive() const override { return active_; }

    void Advance(int ms) {
        const int end = now_ + ms;
        while (active_ && due_ <= end) {
            now_ = due_;
            due_ += interval_;
            Timeout();
        }
        now_ = end;
    }

private:
    bool active_ = false;
    int now_ = 0;
    int due_ = 0;
    int interval_ = 0;
};

class InputFieldsTest : public WindowTest {
protected:
    // Shows the window and puts the focus into the field as Tab would.
    void Focus(ui::TSpinEdit* field) {
        ShowWindow();
        field->Edit()->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), field->Edit());
    }

    // Replaces the whole text of the focused field through the clipboard, as a user pastes.
    static void PasteOver(ui::TSpinEdit* field, const QString& text) {
        QGuiApplication::clipboard()->setText(text);
        field->Edit()->selectAll();
        QTest::keyClick(field->Edit(), Qt::Key_V, Qt::ControlModifier);
    }

    // The field focused by Tab, holding the given text.
    void FocusHolding(ui::TSpinEdit* field, const QString& text) {
        Focus(field);
        PasteOver(field, text);
        ASSERT_EQ(field->Text(), text);
    }

    static QPoint Centre(const QWidget* widget) { return widget->rect().center(); }

    std::vector<ui::TSpinEdit*> Fields() const {
        return {form->SpinEdit1, form->SpinEdit2, form->SpinEdit3};
    }

    // The result box expected from a calculation with these inputs and the current character.
    std::string ExpectedBox(std::int32_t h, std::int32_t m, std::int32_t l) const {
        const double heightCm = form->State.RescuerHeightCm;
        const calc::TScalingResult result = calc::ComputeScaling(heightCm, h, m, l);
        std::string box;
        calc::FormatResultLines(heightCm, result, separator, [&box](std::string_view line) {
            box.append(line);
            box.append("\r\n");
        });
        return box;
    }
};

// ---- Reading and setting ---------------------------------------------------------------

TEST_F(InputFieldsTest, ValueReadsTheTextAnewAndNeverClamps) {
    struct Case {
        const char* text;
        std::int32_t expected;
    };
    const std::vector<Case> cases = {
        {"150", 150}, {"999", 999}, {"-5", -5},   {"", 140},   {"abc", 140},
        {"1,5", 140}, {"$A0", 160}, {"$FF", 255}, {"+50", 50}, {"12 ", 140},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        form->SpinEdit1->Edit()->setText(QString::fromUtf8(c.text));
        EXPECT_EQ(form->SpinEdit1->Value(), c.expected);
        EXPECT_EQ(form->SpinEdit1->Text(), QString::fromUtf8(c.text)) << "reading changes nothing";
    }
}

TEST_F(InputFieldsTest, SetValueClampsAndWritesPlainDecimal) {
    struct Case {
        std::int32_t value;
        const char* text;
    };
    const std::vector<Case> cases = {
        {30, "30"}, {170, "170"}, {29, "30"},          {171, "170"},
        {-5, "30"}, {999, "170"}, {2147483647, "170"}, {-2147483647 - 1, "30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        form->SpinEdit2->Edit()->setText(QStringLiteral("+5"));
        form->SpinEdit2->SetValue(c.value);
        EXPECT_EQ(form->SpinEdit2->Text(), c.text);
    }
    EXPECT_TRUE(form->Memo1Text().empty()) << "setting a field calculates nothing";
}

TEST_F(InputFieldsTest, FieldsStartWithTheirRangesAndLimits) {
    struct Case {
        ui::TSpinEdit* field;
        std::int32_t min, max;
        const char* text;
    };
    const std::vector<Case> cases = {
        {form->SpinEdit1, 140, 230, "150"},
        {form->SpinEdit2, 30, 170, "60"},
        {form->SpinEdit3, 20, 200, "25"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field->accessibleName().toStdString());
        EXPECT_EQ(c.field->MinValue(), c.min);
        EXPECT_EQ(c.field->MaxValue(), c.max);
        EXPECT_EQ(c.field->Increment(), 1);
        EXPECT_EQ(c.field->MaxLength(), 3);
        EXPECT_EQ(c.field->Text(), c.text);
        EXPECT_FALSE(c.field->Edit()->isReadOnly());
    }
}

TEST_F(InputFieldsTest, ArrowsSitInsideTheFieldAtItsRightEdgeUpAboveDown) {
    ShowWindow();
    for (ui::TSpinEdit* field : Fields()) {
        SCOPED_TRACE(field->accessibleName().toStdString());
        EXPECT_EQ(field->size(), QSize(45, 26));
        const QRect up = field->UpButton()->geometry();
        const QRect down = field->DownButton()->geometry();
        EXPECT_TRUE(field->rect().contains(up)) << "up arrow inside the field";
        EXPECT_TRUE(field->rect().contains(down)) << "down arrow inside the field";
        EXPECT_LE(up.bottom(), down.top()) << "up above down";
        EXPECT_EQ(up.left(), down.left());
        EXPECT_EQ(up.width(), down.width());
        EXPECT_GE(up.right(), field->width() - 4) << "at the right edge";
        EXPECT_GT(up.height(), 0);
        EXPECT_GT(down.height(), 0);
        EXPECT_EQ(field->Edit()->geometry(), field->rect());
        EXPECT_GE(field->Edit()->textMargins().right(), up.width()) << "text keeps clear";
        EXPECT_EQ(field->UpButton()->focusPolicy(), Qt::NoFocus);
        EXPECT_EQ(field->DownButton()->focusPolicy(), Qt::NoFocus);
    }
}

// ---- Correction on leaving -------------------------------------------------------------

TEST_F(InputFieldsTest, TabCorrectsANumberOutOfRangeAndLeavesEveryOtherTextAsItIs) {
    struct Case {
        ui::TSpinEdit* field;
        const char* text;
        const char* after;
        std::int32_t value;
    };
    const std::vector<Case> cases = {
        {form->SpinEdit1, "999", "230", 230}, {form->SpinEdit2, "-5", "30", 30},
        {form->SpinEdit3, "5", "20", 20},     {form->SpinEdit1, "$FF", "230", 230},
        {form->SpinEdit1, "0", "140", 140},   {form->SpinEdit2, "+50", "+50", 50},
        {form->SpinEdit2, "050", "050", 50},  {form->SpinEdit1, "$A0", "$A0", 160},
        {form->SpinEdit1, "1,5", "1,5", 140}, {form->SpinEdit1, "abc", "abc", 140},
        {form->SpinEdit2, "", "", 30},        {form->SpinEdit3, "200", "200", 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " in " + c.field->accessibleName().toStdString());
        FocusHolding(c.field, QString::fromUtf8(c.text));
        QTest::keyClick(c.field->Edit(), Qt::Key_Tab);
        EXPECT_NE(QApplication::focusWidget(), c.field->Edit());
        EXPECT_EQ(c.field->Text(), c.after);
        EXPECT_EQ(c.field->Value(), c.value);
    }
    EXPECT_EQ(services.beeps, 0);
    EXPECT_TRUE(form->Memo1Text().empty()) << "leaving a field calculates nothing";
}

TEST_F(InputFieldsTest, EveryWayOfLeavingForAnotherControlCorrects) {
    struct Case {
        const char* name;
        std::function<void()> leave;
    };
    const std::vector<Case> cases = {
        {"Tab",
         [&] {
             QTest::keyClick(form->SpinEdit1->Edit(), Qt::Key_Tab);
         }},
        {"Shift+Tab",
         [&] {
             QTest::keyClick(form->SpinEdit1->Edit(), Qt::Key_Backtab, Qt::ShiftModifier);
         }},
        {"a click on the result box",
         [&] {
             QTest::mouseClick(form->Memo1->viewport(), Qt::LeftButton);
         }},
        {"a click into another field's text",
         [&] {
             QTest::mouseClick(form->SpinEdit3->Edit(), Qt::LeftButton, {}, {5, 10});
         }},
        {"a click on another field's arrow",
         [&] {
             QTest::mouseClick(form->SpinEdit2->UpButton(), Qt::LeftButton);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FocusHolding(form->SpinEdit1, QStringLiteral("999"));
        c.leave();
        EXPECT_NE(QApplication::focusWidget(), form->SpinEdit1->Edit());
        EXPECT_EQ(form->SpinEdit1->Text(), "230");
    }
}

TEST_F(InputFieldsTest, ClicksThatTakeNoFocusDoNotCorrect) {
    struct Case {
        const char* name;
        QWidget* target;
    };
    const std::vector<Case> cases = {
        {"a label", form->Label1},
        {"the window's background", form->centralWidget()},
        {"the menu bar's empty part", form->MainMenu1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FocusHolding(form->SpinEdit1, QStringLiteral("999"));
        const QPoint where = c.target == form->MainMenu1
                                 ? QPoint(c.target->width() - 5, c.target->height() / 2)
                                 : QPoint(2, 2);
        QTest::mouseClick(c.target, Qt::LeftButton, {}, where);
        EXPECT_EQ(QApplication::focusWidget(), form->SpinEdit1->Edit());
        EXPECT_EQ(form->SpinEdit1->Text(), "999");
    }
}

TEST_F(InputFieldsTest, LosingActivationToAnotherWindowDoesNotCorrect) {
    FocusHolding(form->SpinEdit1, QStringLiteral("999"));
    {
        QWidget other;
        other.resize(100, 100);
        other.show();
        other.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
        EXPECT_FALSE(form->isActiveWindow());
        EXPECT_EQ(form->SpinEdit1->Text(), "999");
    }
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    EXPECT_EQ(QApplication::focusWidget(), form->SpinEdit1->Edit()) << "the field kept the focus";
    EXPECT_EQ(form->SpinEdit1->Text(), "999");
    QTest::keyClick(form->SpinEdit1->Edit(), Qt::Key_Tab);
    EXPECT_EQ(form->SpinEdit1->Text(), "230") << "leaving later still corrects";
}

TEST_F(InputFieldsTest, EnteringByKeyboardSelectsTheTextAndAClickPlacesTheCaret) {
    ShowWindow();
    ASSERT_EQ(QApplication::focusWidget(), form->Memo1);
    QTest::keyClick(form->Memo1, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), form->SpinEdit1->Edit());
    EXPECT_EQ(form->SpinEdit1->Edit()->selectedText(), "150");

    QTest::keyClick(form->SpinEdit1->Edit(), Qt::Key_Backtab, Qt::ShiftModifier);
    QTest::keyClick(form->Memo1, Qt::Key_Backtab, Qt::ShiftModifier); // round to the list
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), form->SpinEdit3->Edit());
    EXPECT_EQ(form->SpinEdit3->Edit()->selectedText(), "25");

    // A click into the text of SpinEdit2, on its left end: the caret goes there.
    QTest::mouseClick(form->SpinEdit2->Edit(), Qt::LeftButton, {}, {2, 13});
    ASSERT_EQ(QApplication::focusWidget(), form->SpinEdit2->Edit());
    EXPECT_FALSE(form->SpinEdit2->Edit()->hasSelectedText());
    EXPECT_EQ(form->SpinEdit2->Edit()->cursorPosition(), 0);

    // Pressing an arrow brings the focus in and selects, like the keyboard.
    QTest::mousePress(form->SpinEdit1->UpButton(), Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), form->SpinEdit1->Edit());
    EXPECT_EQ(form->SpinEdit1->Edit()->selectedText(), "150");
    QTest::mouseRelease(form->SpinEdit1->UpButton(), Qt::LeftButton);
}

// ---- Typing ----------------------------------------------------------------------------

TEST_F(InputFieldsTest, TypingTakesSignsDigitsAndTheDecimalSeparatorOnly) {
    struct Case {
        QString typed;
        char separator;
        bool accepted;
    };
    const std::vector<Case> cases = {
        {"7", '.', true},
        {"0", ',', true},
        {"+", '.', true},
        {"-", ',', true},
        {".", '.', true},
        {",", ',', true},
        {",", '.', false},
        {".", ',', false},
        {"a", '.', false},
        {"F", '.', false},
        {"x", '.', false},
        {"$", '.', false},
        {" ", '.', false},
        {"*", '.', false},
        {"/", ',', false},
        {"=", '.', false},
        {"\x7f", '.', false},
        {QString::fromUtf8("я"), '.', false},
        {QString::fromUtf8("Ж"), ',', false},
        {QString::fromUtf8("ё"), '.', false},
        {QString::fromUtf8("é"), '.', false},
        {QString::fromUtf8("١"), '.', false},  // an Arabic-Indic digit
        {QString::fromUtf8("０"), '.', false}, // a full-width digit
        {QString::fromUtf8("€"), '.', false},
        {QString::fromUtf8("😀"), '.', false}, // outside the basic plane
        {QString::fromUtf8("\u00a0"), '.', false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString() + " with separator " + c.separator);
        form->SpinEdit1->SetDecimalSeparatorSource(
            [separator = c.separator] { return QChar::fromLatin1(separator); });
        FocusHolding(form->SpinEdit1, QStringLiteral("1"));
        const int beeps = services.beeps;
        QTest::sendKeyEvent(QTest::Click, form->SpinEdit1->Edit(), Qt::Key_unknown, c.typed,
                            Qt::NoModifier);
        EXPECT_EQ(form->SpinEdit1->Text(), c.accepted ? "1" + c.typed : QStringLiteral("1"));
        EXPECT_EQ(services.beeps - beeps, c.accepted ? 0 : 1);
    }
}

TEST_F(InputFieldsTest, TheFieldsTakeTheSeparatorInForceAtEachKeystrokeAndBeepForTheOther) {
    struct Case {
        char separator; // code page 1251, as the settings give it
        QString typed;
        QString kept;
    };
    const std::vector<Case> cases = {
        {',', QStringLiteral("1.,"), QStringLiteral("1,")},
        {'.', QStringLiteral("1,."), QStringLiteral("1.")},
        // A separator beyond ASCII: the middle dot, byte 0xB7 of the code page.
        {'\xB7', QString::fromUtf8("1·."), QString::fromUtf8("1·")},
    };
    Focus(form->SpinEdit1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kept.toStdString());
        separator = c.separator; // the settings changed: the next keystroke knows
        form->SpinEdit1->Edit()->clear();
        const int beeps = services.beeps;
        for (const QChar typed : c.typed) {
            QTest::sendKeyEvent(QTest::Click, form->SpinEdit1->Edit(), Qt::Key_unknown,
                                QString(typed), Qt::NoModifier);
        }
        EXPECT_EQ(form->SpinEdit1->Text(), c.kept);
        EXPECT_EQ(services.beeps - beeps, 1);
    }
}

TEST_F(InputFieldsTest, OneCommaFiveTypedWithACommaSeparatorStaysAndReadsAsTheMinimum) {
    separator = ',';
    Focus(form->SpinEdit1);
    QTest::keyClicks(form->SpinEdit1->Edit(), QStringLiteral("1,5"));
    EXPECT_EQ(form->SpinEdit1->Text(), "1,5");
    QTest::keyClick(form->SpinEdit1->Edit(), Qt::Key_Tab);
    EXPECT_EQ(form->SpinEdit1->Text(), "1,5");
    EXPECT_EQ(form->SpinEdit1->Value(), 140);
    EXPECT_EQ(services.beeps, 0);
}

TEST_F(InputFieldsTest, AFourthCharacterIsNotTakenByTypingOrPasting) {
    Focus(form->SpinEdit1);
    QTest::keyClicks(form->SpinEdit1->Edit(), QStringLiteral("1234"));
    EXPECT_EQ(form->SpinEdit1->Text(), "123");
    PasteOver(form->SpinEdit1, QStringLiteral("98765"));
    EXPECT_EQ(form->SpinEdit1->Text(), "987");
    EXPECT_EQ(services.beeps, 0) << "only refused characters beep";
}

TEST_F(InputFieldsTest, PastedTextIsNotFiltered) {
    for (const char* text : {"abc", "$A0", "1 2", " +5", "x*y"}) {
        SCOPED_TRACE(text);
        FocusHolding(form->SpinEdit2, QString::fromUtf8(text));
    }
    EXPECT_EQ(services.beeps, 0);
}

TEST_F(InputFieldsTest, ControlKeysAndTheClipboardShortcutsWork) {
    Focus(form->SpinEdit1); // "150", all selected
    QLineEdit* edit = form->SpinEdit1->Edit();
    QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "150");
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(form->SpinEdit1->Text(), "");
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(form->SpinEdit1->Text(), "150");
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(form->SpinEdit1->Text(), "");
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(form->SpinEdit1->Text(), "150");
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(form->SpinEdit1->Text(), "150");
    EXPECT_EQ(services.beeps, 0);
}

TEST_F(InputFieldsTest, EnterInAFieldBeepsAndChangesNothingThenOkCorrectsFirst) {
    FocusHolding(form->SpinEdit1, QStringLiteral("999"));
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        for (const Qt::KeyboardModifiers modifiers :
             {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
            const int beeps = services.beeps;
            QTest::keyClick(form->SpinEdit1->Edit(), key, modifiers);
            EXPECT_EQ(services.beeps - beeps, 1);
            EXPECT_EQ(form->SpinEdit1->Text(), "999");
            EXPECT_EQ(QApplication::focusWidget(), form->SpinEdit1->Edit());
            EXPECT_TRUE(form->Memo1Text().empty()) << "OK was not pressed";
        }
    }

    const double heightCm = form->State.RescuerHeightCm;
    QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
    EXPECT_EQ(form->SpinEdit1->Text(), "230");
    EXPECT_EQ(form->State.SizeRatio, calc::ComputeScaling(heightCm, 230, 60, 25).SizeRatio);
    EXPECT_EQ(form->Memo1Text(), ExpectedBox(230, 60, 25));
    EXPECT_EQ(form->State.RescuerHeightCm, heightCm);
}

TEST_F(InputFieldsTest, AnEmptiedMassFieldStaysEmptyAndTheCalculationUsesItsMinimum) {
    Focus(form->SpinEdit2);
    QTest::keyClick(form->SpinEdit2->Edit(), Qt::Key_Delete);
    ASSERT_EQ(form->SpinEdit2->Text(), "");
    QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
    EXPECT_EQ(form->SpinEdit2->Text(), "");
    EXPECT_EQ(form->State.RescuerMassG,
              calc::ComputeScaling(form->State.RescuerHeightCm, 150, 30, 25).RescuerMassG);
    EXPECT_EQ(form->Memo1Text(), ExpectedBox(150, 30, 25));
}

// ---- Steps by the keyboard -------------------------------------------------------------

TEST_F(InputFieldsTest, UpAndDownKeysStepThroughTheClampingSetter) {
    struct Case {
        ui::TSpinEdit* field;
        const char* text;
        Qt::Key key;
        const char* after;
    };
    const std::vector<Case> cases = {
        {form->SpinEdit1, "", Qt::Key_Up, "141"},     {form->SpinEdit1, "", Qt::Key_Down, "140"},
        {form->SpinEdit1, "230", Qt::Key_Up, "230"},  {form->SpinEdit1, "140", Qt::Key_Down, "140"},
        {form->SpinEdit1, "999", Qt::Key_Up, "230"},  {form->SpinEdit1, "999", Qt::Key_Down, "230"},
        {form->SpinEdit1, "abc", Qt::Key_Up, "141"},  {form->SpinEdit2, "+50", Qt::Key_Up, "51"},
        {form->SpinEdit2, "050", Qt::Key_Down, "49"}, {form->SpinEdit3, "$1F", Qt::Key_Up, "32"},
        {form->SpinEdit3, "-99", Qt::Key_Down, "20"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.key == Qt::Key_Up ? " up" : " down"));
        FocusHolding(c.field, QString::fromUtf8(c.text));
        QTest::keyClick(c.field->Edit(), c.key);
        EXPECT_EQ(c.field->Text(), c.after);
    }
    EXPECT_EQ(services.beeps, 0);
    EXPECT_TRUE(form->Memo1Text().empty()) << "stepping calculates nothing";
}

TEST_F(InputFieldsTest, EveryKeyDownStepsTheKeyboardsAutoRepeatIncluded) {
    Focus(form->SpinEdit3); // 25
    QLineEdit* edit = form->SpinEdit3->Edit();
    QTest::keyPress(edit, Qt::Key_Up);
    for (int i = 0; i < 4; ++i) {
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(edit, &repeat);
    }
    QTest::keyRelease(edit, Qt::Key_Up);
    EXPECT_EQ(form->SpinEdit3->Text(), "30");
}

// ---- Steps by the arrow buttons --------------------------------------------------------

class ArrowButtonTest : public InputFieldsTest {
protected:
    void SetUp() override {
        InputFieldsTest::SetUp();
        auto timer = std::make_unique<ManualRepeatTimer>();
        clock = timer.get();
        form->SpinEdit3->SetRepeatTimer(std::move(timer));
        form->SpinEdit3->SetValue(20);
        ShowWindow();
    }

    QToolButton* Up() const { return form->SpinEdit3->UpButton(); }
    QString Text() const { return form->SpinEdit3->Text(); }

    // Moves the pointer, with the left button held, to a point of the pressed arrow.
    static void MoveHeld(QToolButton* arrow, QPoint where) {
        QMouseEvent move(QEvent::MouseMove, where, arrow->mapToGlobal(where), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(arrow, &move);
    }

    ManualRepeatTimer* clock = nullptr;
};

TEST_F(ArrowButtonTest, HoldingStepsAt400MsThenEvery100MsAndOnceMoreAtTheRelease) {
    QTest::mousePress(Up(), Qt::LeftButton);
    EXPECT_EQ(Text(), "20") << "the press makes no step";
    EXPECT_TRUE(clock->IsActive());

    // Time after the press, and the value expected then.
    const std::vector<std::pair<int, const char*>> timeline = {
        {100, "20"}, {399, "20"}, {400, "21"}, {499, "21"}, {500, "22"},
        {600, "23"}, {700, "24"}, {800, "25"}, {900, "26"}, {1000, "27"},
    };
    int elapsed = 0;
    for (const auto& [at, text] : timeline) {
        SCOPED_TRACE(at);
        clock->Advance(at - elapsed);
        elapsed = at;
        EXPECT_EQ(Text(), text);
    }
    QTest::mouseRelease(Up(), Qt::LeftButton);
    EXPECT_EQ(Text(), "28") << "one more step at the release over the arrow";
    EXPECT_FALSE(clock->IsActive()) << "the repetition ends with the release";
    clock->Advance(1000);
    EXPECT_EQ(Text(), "28");
}

TEST_F(ArrowButtonTest, APlainClickIsOneStepEachWay) {
    QTest::mouseClick(Up(), Qt::LeftButton);
    EXPECT_EQ(Text(), "21");
    QTest::mouseClick(form->SpinEdit3->DownButton(), Qt::LeftButton);
    QTest::mouseClick(form->SpinEdit3->DownButton(), Qt::LeftButton);
    EXPECT_EQ(Text(), "20") << "down to the bound, and no further";
    EXPECT_EQ(QApplication::focusWidget(), form->SpinEdit3->Edit());
}

TEST_F(ArrowButtonTest, StepsOnlyWhileThePointerIsOverThePressedArrow) {
    const QPoint off(Up()->width() / 2, -20);
    QTest::mousePress(Up(), Qt::LeftButton);
    clock->Advance(400);
    EXPECT_EQ(Text(), "21");
    MoveHeld(Up(), off);
    clock->Advance(300);
    EXPECT_EQ(Text(), "21") << "off the arrow: no steps";
    EXPECT_TRUE(clock->IsActive()) << "but the clock goes on";
    MoveHeld(Up(), Centre(Up()));
    clock->Advance(100);
    EXPECT_EQ(Text(), "22") << "back on: stepping resumes on the clock's beat";
    MoveHeld(Up(), off);
    QTest::mouseRelease(Up(), Qt::LeftButton, {}, off);
    EXPECT_EQ(Text(), "22") << "releasing off the arrow makes no step";
    EXPECT_FALSE(clock->IsActive());
}

TEST_F(ArrowButtonTest, ReleasingOffTheArrowAfterAShortPressMakesNoStep) {
    const QPoint off(-30, Up()->height() / 2);
    QTest::mousePress(Up(), Qt::LeftButton);
    MoveHeld(Up(), off);
    QTest::mouseRelease(Up(), Qt::LeftButton, {}, off);
    EXPECT_EQ(Text(), "20");
}

TEST_F(ArrowButtonTest, OtherMouseButtonsDoNothing) {
    ASSERT_EQ(QApplication::focusWidget(), form->Memo1);
    for (const Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
        QTest::mousePress(Up(), button);
        EXPECT_FALSE(clock->IsActive());
        clock->Advance(1000);
        QTest::mouseRelease(Up(), button);
        EXPECT_EQ(Text(), "20");
        EXPECT_EQ(QApplication::focusWidget(), form->Memo1) << "the focus stays where it was";
    }
}

TEST_F(ArrowButtonTest, PressingAnArrowCorrectsTheFieldThatHadTheFocusFirst) {
    FocusHolding(form->SpinEdit1, QStringLiteral("999"));
    QTest::mousePress(Up(), Qt::LeftButton);
    EXPECT_EQ(form->SpinEdit1->Text(), "230") << "left and corrected at the press";
    EXPECT_EQ(QApplication::focusWidget(), form->SpinEdit3->Edit());
    EXPECT_EQ(Text(), "20");
    QTest::mouseRelease(Up(), Qt::LeftButton);
    EXPECT_EQ(Text(), "21");
}

TEST_F(ArrowButtonTest, LosingActivationWhileHeldStopsTheRepetition) {
    QTest::mousePress(Up(), Qt::LeftButton);
    clock->Advance(400);
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_FALSE(clock->IsActive());
    clock->Advance(1000);
    EXPECT_EQ(Text(), "21");
}

// ---- The character list ----------------------------------------------------------------

class CharacterListTest : public InputFieldsTest {
protected:
    void SetUp() override {
        InputFieldsTest::SetUp();
        QObject::connect(form->ComboBox1, &ui::TComboBox::CloseUp, form.get(),
                         [this] { closeUps.push_back(form->ComboBox1->currentIndex()); });
        ShowWindow();
        form->ComboBox1->setFocus(Qt::TabFocusReason);
    }

    // Opens the drop-down with F4, as a user does.
    void Open() {
        QTest::keyClick(form->ComboBox1, Qt::Key_F4);
        ASSERT_TRUE(form->ComboBox1->view()->isVisible());
        ASSERT_TRUE(form->ComboBox1->DroppedDown());
    }

    // Keys go to the open drop-down, as the window system routes them.
    static void KeyToDropDown(Qt::Key key) {
        QWidget* popup = QApplication::activePopupWidget();
        ASSERT_NE(popup, nullptr);
        QTest::keyClick(popup->focusWidget() != nullptr ? popup->focusWidget() : popup, key);
    }

    void Settle() { QCoreApplication::processEvents(); }

    // A row of the preset table, and the index of its last row.
    static const calc::TRescuerPreset& Preset(int index) {
        return calc::RescuerPresets.at(static_cast<std::size_t>(index));
    }
    static int LastEntry() { return static_cast<int>(calc::RescuerPresets.size()) - 1; }

    // The fields and RescuerHeightCm hold the suggestions of the preset table's row.
    void ExpectPresetApplied(int index) const {
        SCOPED_TRACE(testing::Message() << "preset " << Preset(index).ListText);
        EXPECT_EQ(form->SpinEdit1->Text(), QString::number(Preset(index).HumanHeightCm));
        EXPECT_EQ(form->SpinEdit2->Text(), QString::number(Preset(index).HumanMassKg));
        EXPECT_EQ(form->State.RescuerHeightCm,
                  calc::InchesToCentimetres(Preset(index).HeightInches));
    }

    // The index that was selected at each close-up, in order.
    std::vector<int> closeUps;
};

TEST_F(CharacterListTest, HoldsTheCharactersOfThePresetTableUnsortedWithTheFirstSelected) {
    ui::TComboBox* list = form->ComboBox1;
    ASSERT_EQ(list->count(), LastEntry() + 1);
    for (int i = 0; i < list->count(); ++i) {
        EXPECT_EQ(list->itemText(i).toStdString(), Preset(i).ListText);
    }
    EXPECT_EQ(list->currentIndex(), 0);
    EXPECT_EQ(list->maxVisibleItems(), 8);
    EXPECT_FALSE(list->isEditable());
    EXPECT_EQ(list->completer(), nullptr);
}

TEST_F(CharacterListTest, EveryWayOfClosingRaisesCloseUpOnceWithTheFinalEntry) {
    struct Case {
        const char* name;
        std::function<void()> close;
        int expectedIndex;
    };
    const std::vector<Case> cases = {
        {"Enter on the last entry",
         [] {
             KeyToDropDown(Qt::Key_End);
             KeyToDropDown(Qt::Key_Return);
         },
         LastEntry()},
        {"Escape after moving to the last entry",
         [] {
             KeyToDropDown(Qt::Key_End);
             KeyToDropDown(Qt::Key_Escape);
         },
         1},
        {"a mouse click on Monterey Jack",
         [&] {
             QAbstractItemView* view = form->ComboBox1->view();
             const QPoint item = view->visualRect(view->model()->index(2, 0)).center();
             QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item);
         },
         2},
        {"a click elsewhere",
         [&] {
             // Through the window system, which hands the press to the open drop-down.
             const QPoint where = form->Label1->mapTo(form.get(), QPoint(2, 2));
             QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {}, where);
         },
         1},
        {"F4 again", [] { KeyToDropDown(Qt::Key_F4); }, 1},
        {"the window losing activation",
         [] {
             QWidget other;
             other.show();
             other.activateWindow();
             ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
             // What the desktop does to an open drop-down of an inactive window.
             if (QWidget* popup = QApplication::activePopupWidget()) {
                 popup->close();
             }
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        form->ComboBox1->setCurrentIndex(1);
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        form->ComboBox1->setFocus(Qt::TabFocusReason);
        closeUps.clear();
        Open();
        c.close();
        Settle();
        EXPECT_FALSE(form->ComboBox1->view()->isVisible());
        EXPECT_FALSE(form->ComboBox1->DroppedDown());
        ASSERT_EQ(closeUps.size(), 1u);
        EXPECT_EQ(closeUps[0], c.expectedIndex);
        EXPECT_EQ(form->ComboBox1->currentIndex(), c.expectedIndex);
        form->ComboBox1->hidePopup(); // a stray extra call raises nothing more
        Settle();
        EXPECT_EQ(closeUps.size(), 1u);
    }
}

TEST_F(CharacterListTest, EnterWithTheDropDownOpenAppliesTheEntryWithoutCalculating) {
    Open();
    KeyToDropDown(Qt::Key_End);
    KeyToDropDown(Qt::Key_Return);
    EXPECT_EQ(closeUps, std::vector<int>{LastEntry()}) << "raised at once, not later";
    ExpectPresetApplied(LastEntry());
    EXPECT_TRUE(form->Memo1Text().empty()) << "OK was not pressed";
    EXPECT_EQ(QApplication::focusWidget(), form->ComboBox1);

    QTest::keyClick(form->ComboBox1, Qt::Key_Return);
    const calc::TRescuerPreset& last = Preset(LastEntry());
    EXPECT_EQ(form->Memo1Text(), ExpectedBox(last.HumanHeightCm, last.HumanMassKg, 25))
        << "the second Enter calculates";
    EXPECT_EQ(closeUps.size(), 1u);
}

TEST_F(CharacterListTest, ChangingTheEntryWhileClosedAppliesNothingUntilTheDropDownCloses) {
    for (int i = 0; i < LastEntry(); ++i) {
        QTest::keyClick(form->ComboBox1, Qt::Key_Down);
    }
    Settle();
    EXPECT_EQ(form->ComboBox1->currentIndex(), LastEntry());
    EXPECT_TRUE(closeUps.empty());
    ExpectPresetApplied(0);

    Open();
    KeyToDropDown(Qt::Key_Escape);
    Settle();
    EXPECT_EQ(closeUps, std::vector<int>{LastEntry()});
    ExpectPresetApplied(LastEntry());
}

TEST_F(CharacterListTest, ClosingOnTheSameEntryPutsTheSuggestedValuesBack) {
    form->SpinEdit1->SetValue(200);
    form->SpinEdit2->SetValue(100);
    Open();
    KeyToDropDown(Qt::Key_Return);
    Settle();
    EXPECT_EQ(closeUps, std::vector<int>{0});
    ExpectPresetApplied(0);
}

TEST_F(CharacterListTest, TypingALetterSelectsByFirstLetterAndAppliesNothing) {
    // The first entry after the first that starts with another letter than the first's.
    int target = 1;
    while (target <= LastEntry() && Preset(target).ListText[0] == Preset(0).ListText[0]) {
        ++target;
    }
    ASSERT_LE(target, LastEntry());
    QTest::keyClicks(form->ComboBox1, QString(QChar::fromLatin1(Preset(target).ListText[0])));
    Settle();
    EXPECT_EQ(form->ComboBox1->currentIndex(), target);
    EXPECT_TRUE(closeUps.empty());
    ExpectPresetApplied(0);
}

} // namespace
