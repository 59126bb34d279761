// The spin field on its own, in a plain window beside a text box: how it reads and sets its
// text, which keys it takes (a refused one raises KeyRefused), and how it steps by keys and by
// its arrow buttons. How the main window uses its fields is in test_input_fields.cpp.
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <QToolButton>
#include <QWidget>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/FieldInput.h"
#include "ui/TSpinEdit.h"

namespace {

// The arrows' auto-repeat clock on logical time: Advance(ms) fires every timeout that falls
// due within the next ms milliseconds, in order.
class ManualRepeatTimer : public ui::RepeatTimer {
public:
    // The first timeout falls one full interval after the present logical time. Calling it on a
    // running timer drops the old due time and sets a new one.
    void Start(int intervalMs) override {
        active_ = true;
        interval_ = intervalMs;
        due_ = now_ + intervalMs;
    }
    // Leaves due_ as it is; Advance looks at active_ first, and the next Start works out a new due
    // time.
    void Stop() override { active_ = false; }
    bool IsActive() const override { return active_; }

    void Advance(int ms) {
        const int end = now_ + ms;
        // active_ is read again on each pass, because whatever Timeout() runs may stop the timer.
        // The interval must be above zero, or due_ would never pass end.
        while (active_ && due_ <= end) {
            now_ = due_;
            // The next due time is set before Timeout() so that a Start made from inside it has
            // the last word. After Start(400), Advance(400) sets due_ to 800; a Start(100) during
            // that timeout makes it 500. Adding the interval afterwards would push it to 600.
            due_ += interval_;
            Timeout();
        }
        // Time left over after the last timeout still counts, so Advance(399) followed by
        // Advance(1) reaches the same point as Advance(400).
        now_ = end;
    }

private:
    bool active_ = false;
    int now_ = 0;
    int due_ = 0;
    int interval_ = 0;
};

// Two fields in a window of their own, with a plain text box before them in the tab order:
// `height` takes 140 to 230 and holds 150, `load` takes 20 to 200 and holds 25, both at most
// three characters, as the main window makes its first and third field.
class SpinEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        host.resize(300, 100);
        neighbour = new QLineEdit(&host);
        neighbour->setGeometry(4, 4, 60, 26);
        height = MakeField({108, 4, 45, 26}, 140, 230, 150);
        load = MakeField({108, 60, 45, 26}, 20, 200, 25);
    }

    ui::TSpinEdit* MakeField(QRect geometry, std::int32_t minValue, std::int32_t maxValue,
                             std::int32_t value) {
        // The host window is the parent and deletes the field, so tests hold plain pointers and
        // delete nothing.
        auto* field = new ui::TSpinEdit(&host);
        field->setGeometry(geometry);
        // The range must be in place before SetValue, which clamps to it.
        field->SetRange(minValue, maxValue);
        field->SetMaxLength(3);
        field->SetValue(value);
        // The lambda reads the member when it is called, so a test can change the separator after
        // the field has been made.
        field->SetDecimalSeparatorSource([this] { return separator; });
        QObject::connect(field, &ui::TSpinEdit::KeyRefused, &host, [this] { ++refusals; });
        return field;
    }

    // Shows the window with the focus in the text box.
    void ShowHost() {
        host.show();
        host.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
        neighbour->setFocus(Qt::OtherFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), neighbour);
    }

    // Shows the window and puts the focus into the field as Tab would.
    void Focus(ui::TSpinEdit* field) {
        ShowHost();
        testsupport::TabInto(field);
    }

    // The field focused by Tab, holding the given text.
    void FocusHolding(ui::TSpinEdit* field, const QString& text) {
        Focus(field);
        // Pasting gets in texts that typing would refuse, such as "$A0". The text may have at most
        // three characters, or the field cuts it and the check below fails.
        testsupport::PasteOver(field, text);
        ASSERT_EQ(field->Text(), text);
    }

    static QPoint Centre(const QWidget* widget) { return widget->rect().center(); }

    QWidget host;
    QLineEdit* neighbour = nullptr;
    ui::TSpinEdit* height = nullptr;
    ui::TSpinEdit* load = nullptr;
    // The separator the fields take, asked at each keystroke.
    QChar separator = u'.';
    // How many keys the fields refused.
    int refusals = 0;
};

// ---- Reading and setting ---------------------------------------------------------------

TEST_F(SpinEditTest, ValueReadsTheTextAnewAndNeverClamps) {
    struct Case {
        const char* text;
        std::int32_t expected;
    };
    // A text that does not read as a number gives the field's minimum, 140, and not the 150 it was
    // set to. A readable one is returned even outside 140 to 230, as 999 and -5 are.
    const std::vector<Case> cases = {
        {"150", 150}, {"999", 999}, {"-5", -5},   {"", 140},   {"abc", 140},
        {"1,5", 140}, {"$A0", 160}, {"$FF", 255}, {"+50", 50}, {"12 ", 140},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Setting the text on the inner line edit goes past the key filter, so letters and "$" can
        // be tested too.
        height->Edit()->setText(QString::fromUtf8(c.text));
        EXPECT_EQ(height->Value(), c.expected);
        EXPECT_EQ(height->Text(), QString::fromUtf8(c.text)) << "reading changes nothing";
    }
}

TEST_F(SpinEditTest, SetValueClampsAndWritesPlainDecimal) {
    struct Case {
        std::int32_t value;
        const char* text;
    };
    const std::vector<Case> cases = {
        {140, "140"}, {230, "230"}, {139, "140"},        {231, "230"},
        {-5, "140"},  {999, "230"}, {2147483647, "230"}, {-2147483647 - 1, "140"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // Starts each case from a text that no case expects. Otherwise 231 could pass on the "230"
        // left by an earlier case without SetValue having written anything.
        height->Edit()->setText(QStringLiteral("+5"));
        height->SetValue(c.value);
        EXPECT_EQ(height->Text(), c.text);
    }
}

// ---- Typing ----------------------------------------------------------------------------

TEST_F(SpinEditTest, TypingTakesSignsDigitsAndTheDecimalSeparatorOnly) {
    struct Case {
        QString typed;
        QChar separator;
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
        SCOPED_TRACE((c.typed + QStringLiteral(" with separator ") + c.separator).toStdString());
        separator = c.separator;
        // The paste leaves the cursor behind the "1", so an accepted "7" gives "17". The single
        // character also leaves room under the limit of three, so a refusal can't come from the
        // length.
        FocusHolding(height, QStringLiteral("1"));
        // The counter runs on through all the cases, so each one compares against its own starting
        // count.
        const int beeps = refusals;
        // The key code is unknown on purpose: the field has only the typed text to decide by.
        QTest::sendKeyEvent(QTest::Click, height->Edit(), Qt::Key_unknown, c.typed, Qt::NoModifier);
        EXPECT_EQ(height->Text(), c.accepted ? "1" + c.typed : QStringLiteral("1"));
        EXPECT_EQ(refusals - beeps, c.accepted ? 0 : 1);
    }
}

TEST_F(SpinEditTest, EnterIsRefusedAndChangesNothing) {
    // 999 lies above the maximum of 230, so a key that committed the value would show up as a
    // change to "230".
    FocusHolding(height, QStringLiteral("999"));
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        const int before = refusals;
        QTest::keyClick(height->Edit(), key);
        EXPECT_EQ(refusals - before, 1);
        EXPECT_EQ(height->Text(), "999") << "not corrected either";
        // The focus widget is the spin field itself, although the keys are sent to its inner line
        // edit.
        EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(height));
    }
}

TEST_F(SpinEditTest, AFourthCharacterIsNotTakenByTypingOrPasting) {
    // Entering by Tab selects the whole "150", so the first typed digit replaces it and three
    // digits fit.
    Focus(height);
    QTest::keyClicks(height->Edit(), QStringLiteral("1234"));
    EXPECT_EQ(height->Text(), "123");
    testsupport::PasteOver(height, QStringLiteral("98765"));
    EXPECT_EQ(height->Text(), "987");
    EXPECT_EQ(refusals, 0) << "only refused characters beep";
}

TEST_F(SpinEditTest, PastedTextIsNotFiltered) {
    for (const char* text : {"abc", "$A0", "1 2", " +5", "x*y"}) {
        SCOPED_TRACE(text);
        // The check is inside FocusHolding, which asserts that the field holds exactly the pasted
        // text.
        FocusHolding(height, QString::fromUtf8(text));
    }
    EXPECT_EQ(refusals, 0);
}

TEST_F(SpinEditTest, ControlKeysAndTheClipboardShortcutsWork) {
    Focus(height); // "150", all selected
    QLineEdit* edit = height->Edit();
    QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "150");
    // Copying keeps the selection, so one Backspace empties the field.
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(height->Text(), "");
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(height->Text(), "150");
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(height->Text(), "");
    // Undo brings back what the cut removed.
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(height->Text(), "150");
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(height->Text(), "150");
    EXPECT_EQ(refusals, 0);
}

// ---- Steps by the keyboard -------------------------------------------------------------

TEST_F(SpinEditTest, EveryKeyDownStepsTheKeyboardsAutoRepeatIncluded) {
    Focus(load); // 25
    QLineEdit* edit = load->Edit();
    QTest::keyPress(edit, Qt::Key_Up);
    for (int i = 0; i < 4; ++i) {
        // The last argument marks the event as an auto-repeat, which is why these events are built
        // by hand. One press and four repeats take 25 to 30, and the release adds nothing.
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(edit, &repeat);
    }
    QTest::keyRelease(edit, Qt::Key_Up);
    EXPECT_EQ(load->Text(), "30");
}

// ---- Steps by the arrow buttons --------------------------------------------------------

class ArrowButtonTest : public SpinEditTest {
protected:
    void SetUp() override {
        SpinEditTest::SetUp();
        auto timer = std::make_unique<ManualRepeatTimer>();
        // The raw pointer is taken before the move, because the field owns the timer afterwards.
        // It stays usable while the field keeps that timer.
        clock = timer.get();
        load->SetRepeatTimer(std::move(timer));
        // Starts at the lower bound, so steps count up from 20 and a step down has a bound to stop
        // at.
        load->SetValue(20);
        // The focus starts in the text box, so a test can tell whether pressing an arrow moves it.
        ShowHost();
    }

    QToolButton* Up() const { return load->UpButton(); }
    QString Text() const { return load->Text(); }

    // Moves the pointer, with the left button held, to a point of the pressed arrow.
    static void MoveHeld(QToolButton* arrow, QPoint where) {
        // A move has no button of its own, hence NoButton, while LeftButton tells that it is still
        // held. The event goes straight to the arrow because Qt keeps sending moves to the pressed
        // widget even when the pointer has left it.
        QMouseEvent move(QEvent::MouseMove, where, arrow->mapToGlobal(where), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(arrow, &move);
    }

    ManualRepeatTimer* clock = nullptr;
};

// Follows one long press on logical time. By 1000 ms there has been one step at 400 and six more
// from 500 to 1000, so 20 becomes 27, and the release makes it 28.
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
        // Advance takes a span and the table holds times since the press, so going from 399 to 400
        // advances by 1 ms.
        clock->Advance(at - elapsed);
        elapsed = at;
        EXPECT_EQ(Text(), text);
    }
    QTest::mouseRelease(Up(), Qt::LeftButton);
    EXPECT_EQ(Text(), "28") << "one more step at the release over the arrow";
    EXPECT_FALSE(clock->IsActive()) << "the repetition ends with the release";
    // A further second would bring more steps if any timeout were still pending.
    clock->Advance(1000);
    EXPECT_EQ(Text(), "28");
}

// The step of a short click comes from the release, since no logical time passes for the timer to
// fire. The second click down finds the field at its minimum of 20.
TEST_F(ArrowButtonTest, APlainClickIsOneStepEachWay) {
    QTest::mouseClick(Up(), Qt::LeftButton);
    EXPECT_EQ(Text(), "21");
    QTest::mouseClick(load->DownButton(), Qt::LeftButton);
    QTest::mouseClick(load->DownButton(), Qt::LeftButton);
    EXPECT_EQ(Text(), "20") << "down to the bound, and no further";
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(load));
}

TEST_F(ArrowButtonTest, StepsOnlyWhileThePointerIsOverThePressedArrow) {
    // In the arrow's own coordinates, so a negative y lies above it.
    const QPoint off(Up()->width() / 2, -20);
    QTest::mousePress(Up(), Qt::LeftButton);
    clock->Advance(400);
    EXPECT_EQ(Text(), "21");
    MoveHeld(Up(), off);
    // The timeouts at 500, 600 and 700 ms pass without a step and are not made up later: the one
    // at 800, with the pointer back, adds just one.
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

// Without any timeout, the release is the only possible source of a step, and it counts only over
// the arrow.
TEST_F(ArrowButtonTest, ReleasingOffTheArrowAfterAShortPressMakesNoStep) {
    const QPoint off(-30, Up()->height() / 2);
    QTest::mousePress(Up(), Qt::LeftButton);
    MoveHeld(Up(), off);
    QTest::mouseRelease(Up(), Qt::LeftButton, {}, off);
    EXPECT_EQ(Text(), "20");
}

TEST_F(ArrowButtonTest, OtherMouseButtonsDoNothing) {
    ASSERT_EQ(QApplication::focusWidget(), neighbour);
    for (const Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
        QTest::mousePress(Up(), button);
        EXPECT_FALSE(clock->IsActive());
        // Had the press started the repetition, this second would have brought seven steps, at 400
        // ms and then each 100 up to 1000.
        clock->Advance(1000);
        QTest::mouseRelease(Up(), button);
        EXPECT_EQ(Text(), "20");
        EXPECT_EQ(QApplication::focusWidget(), neighbour) << "the focus stays where it was";
    }
}

TEST_F(ArrowButtonTest, PressingAnArrowCorrectsTheFieldThatHadTheFocusFirst) {
    // Moves the focus from the text box to the other field and leaves an out-of-range text there,
    // which is corrected when that field loses the focus.
    FocusHolding(height, QStringLiteral("999"));
    QTest::mousePress(Up(), Qt::LeftButton);
    EXPECT_EQ(height->Text(), "230") << "left and corrected at the press";
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(load));
    // The press moves the focus but does not step; the step follows at the release.
    EXPECT_EQ(Text(), "20");
    QTest::mouseRelease(Up(), Qt::LeftButton);
    EXPECT_EQ(Text(), "21");
}

TEST_F(ArrowButtonTest, LosingActivationWhileHeldStopsTheRepetition) {
    QTest::mousePress(Up(), Qt::LeftButton);
    // Gets one step first, to show the repetition was running before the window lost activation.
    clock->Advance(400);
    QWidget other;
    // Another window takes the activation while the button is still down, so no release ever
    // reaches the arrow and the repetition has to end without one.
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_FALSE(clock->IsActive());
    clock->Advance(1000);
    EXPECT_EQ(Text(), "21");
}

} // namespace
