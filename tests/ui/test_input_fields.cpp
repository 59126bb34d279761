// The input fields in the main window: the three fields' ranges and places, how a field
// corrects itself when it is left for another control, the separator in force and the beep for
// a refused key, Enter in a field, and when the character list reports that its drop-down
// closed. The spin field alone is tested in test_spin_edit.cpp, its reading rule in
// test_read_integer.cpp.
#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "calc/Presets.h"
#include "tests/support/ExampleLines.h"
#include "tests/support/FieldInput.h"
#include "tests/support/WindowTest.h"
#include "ui/TComboBox.h"
#include "ui/TSpinEdit.h"

namespace {

using testsupport::WindowTest;

// ---- Fixtures --------------------------------------------------------------------------

class InputFieldsTest : public WindowTest {
protected:
    // Shows the window and puts the focus into the field as Tab would.
    void Focus(ui::TSpinEdit* field) {
        // A hidden window cannot hold the keyboard focus, so the window comes up before TabInto.
        // Tests that loop through FocusHolding come here once per case, so showing the window
        // again has to be harmless.
        ShowWindow();
        testsupport::TabInto(field);
    }

    // The field focused by Tab, holding the given text.
    void FocusHolding(ui::TSpinEdit* field, const QString& text) {
        Focus(field);
        // The text goes in by paste because pasted text skips the filter on typed keys, so a case
        // can hold texts that typing might not produce. The limit of three characters still
        // applies.
        testsupport::PasteOver(field, text);
        // A text the field cuts short, such as "1000" kept as "100", stops here. The assertion
        // ends only this helper, so the calling test runs on after such a failure.
        ASSERT_EQ(field->Text(), text);
    }

    std::vector<ui::TSpinEdit*> Fields() const {
        return {parts->SpinEdit1, parts->SpinEdit2, parts->SpinEdit3};
    }

    // The result box expected for an example of the shared file ("Chip 230 60 25"), with the
    // separator in force.
    std::string ExpectedBox(const std::string& example) const {
        // The separator is read at the moment of the call, so a test that changes it has to do so
        // before asking for the expected box.
        return testsupport::BoxText(testsupport::ExampleLines(example), separator);
    }
};

// ---- Ranges and places -----------------------------------------------------------------

TEST_F(InputFieldsTest, FieldsStartWithTheirRangesAndLimits) {
    struct Case {
        ui::TSpinEdit* field;
        std::int32_t min, max;
        const char* text;
    };
    const std::vector<Case> cases = {
        {parts->SpinEdit1, 140, 230, "150"},
        {parts->SpinEdit2, 30, 170, "60"},
        {parts->SpinEdit3, 20, 200, "25"},
    };
    // The window is not shown in this test: ranges, length limit and start texts have to be in
    // place without it.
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
    // Sizes and positions are read only after showing, when the window has laid out its controls.
    ShowWindow();
    for (ui::TSpinEdit* field : Fields()) {
        SCOPED_TRACE(field->accessibleName().toStdString());
        EXPECT_EQ(field->size(), QSize(45, 26));
        // geometry() counts from the parent's top left corner and rect() from the field's own. The
        // comparisons below therefore hold only while the arrows' parent has the same origin as
        // the field.
        const QRect up = field->UpButton()->geometry();
        const QRect down = field->DownButton()->geometry();
        EXPECT_TRUE(field->rect().contains(up)) << "up arrow inside the field";
        EXPECT_TRUE(field->rect().contains(down)) << "down arrow inside the field";
        // QRect::bottom() is the last row inside the rectangle, top + height - 1. An up arrow at 0
        // with height 13 ends at row 12, so the down arrow may start at 12 or lower: sharing one
        // row passes, overlapping further fails.
        EXPECT_LE(up.bottom(), down.top()) << "up above down";
        EXPECT_EQ(up.left(), down.left());
        EXPECT_EQ(up.width(), down.width());
        // In a field 45 wide the last pixel column is 44 and the arrow has to reach at least
        // column 41, which leaves up to three columns for a frame.
        EXPECT_GE(up.right(), field->width() - 4) << "at the right edge";
        EXPECT_GT(up.height(), 0);
        EXPECT_GT(down.height(), 0);
        // The line edit fills the whole field and so runs beneath the arrows. Only its right text
        // margin keeps the digits from being drawn under them, hence the check against the arrow's
        // width.
        EXPECT_EQ(field->Edit()->geometry(), field->rect());
        EXPECT_GE(field->Edit()->textMargins().right(), up.width()) << "text keeps clear";
        // The arrows must not take the focus themselves: if they did, pressing one would take it
        // away from the field that is to be stepped.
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
    // Only a text that reads as a number outside the range is rewritten: "$FF" is 255, above 230,
    // and becomes "230". "$A0" is 160 and stays as written, as do "+50" and "050". A text that is
    // no number, such as "1,5" or the empty one, also stays, and only Value() falls back to the
    // minimum.
    const std::vector<Case> cases = {
        {parts->SpinEdit1, "999", "230", 230}, {parts->SpinEdit2, "-5", "30", 30},
        {parts->SpinEdit3, "5", "20", 20},     {parts->SpinEdit1, "$FF", "230", 230},
        {parts->SpinEdit1, "0", "140", 140},   {parts->SpinEdit2, "+50", "+50", 50},
        {parts->SpinEdit2, "050", "050", 50},  {parts->SpinEdit1, "$A0", "$A0", 160},
        {parts->SpinEdit1, "1,5", "1,5", 140}, {parts->SpinEdit1, "abc", "abc", 140},
        {parts->SpinEdit2, "", "", 30},        {parts->SpinEdit3, "200", "200", 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " in " + c.field->accessibleName().toStdString());
        FocusHolding(c.field, QString::fromUtf8(c.text));
        QTest::keyClick(c.field->Edit(), Qt::Key_Tab);
        EXPECT_NE(QApplication::focusWidget(), static_cast<QWidget*>(c.field));
        EXPECT_EQ(c.field->Text(), c.after);
        EXPECT_EQ(c.field->Value(), c.value);
    }
    // The count runs over all the cases above, so neither a paste, a Tab nor a correction may beep
    // in any of them.
    EXPECT_EQ(services.beeps, 0);
    EXPECT_TRUE(parts->Memo1Text().empty()) << "leaving a field calculates nothing";
}

TEST_F(InputFieldsTest, EveryWayOfLeavingForAnotherControlCorrects) {
    struct Case {
        const char* name;
        std::function<void()> leave;
    };
    // The lambdas only describe the ways of leaving; each runs in the loop below, once SpinEdit1
    // has the focus and holds "999".
    const std::vector<Case> cases = {
        {"Tab",
         [&] {
             QTest::keyClick(parts->SpinEdit1->Edit(), Qt::Key_Tab);
         }},
        {"Shift+Tab",
         [&] {
             QTest::keyClick(parts->SpinEdit1->Edit(), Qt::Key_Backtab, Qt::ShiftModifier);
         }},
        {"a click on the result box",
         [&] {
             QTest::mouseClick(parts->Memo1->viewport(), Qt::LeftButton);
         }},
        {"a click into another field's text",
         [&] {
             // The point lies near the left end of the 45 pixel wide field, clear of the arrows at
             // its right edge, so the click lands in the text.
             QTest::mouseClick(parts->SpinEdit3->Edit(), Qt::LeftButton, {}, {5, 10});
         }},
        {"a click on another field's arrow",
         [&] {
             // The arrow has no focus of its own. Pressing it brings the focus to SpinEdit2, and
             // that is what makes SpinEdit1 lose it.
             QTest::mouseClick(parts->SpinEdit2->UpButton(), Qt::LeftButton);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The text has to be put back for each case, because the case before has left the field at
        // "230".
        FocusHolding(parts->SpinEdit1, QStringLiteral("999"));
        c.leave();
        EXPECT_NE(QApplication::focusWidget(), static_cast<QWidget*>(parts->SpinEdit1));
        EXPECT_EQ(parts->SpinEdit1->Text(), "230");
    }
}

TEST_F(InputFieldsTest, ClicksThatTakeNoFocusDoNotCorrect) {
    struct Case {
        const char* name;
        QWidget* target;
    };
    const std::vector<Case> cases = {
        {"a label", parts->Label1},
        {"the window's background", form->centralWidget()},
        {"the menu bar's empty part", parts->MainMenu1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FocusHolding(parts->SpinEdit1, QStringLiteral("999"));
        // Near its left end the menu bar shows its titles, and a click there would open a menu.
        // The point five pixels from the right edge, at half height, falls on the empty part
        // instead.
        const QPoint where = c.target == parts->MainMenu1
                                 ? QPoint(c.target->width() - 5, c.target->height() / 2)
                                 : QPoint(2, 2);
        QTest::mouseClick(c.target, Qt::LeftButton, {}, where);
        // With the focus still in the field nothing has been left, so "999" stays although it is
        // above the maximum of 230.
        EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(parts->SpinEdit1));
        EXPECT_EQ(parts->SpinEdit1->Text(), "999");
    }
}

TEST_F(InputFieldsTest, LosingActivationToAnotherWindowDoesNotCorrect) {
    FocusHolding(parts->SpinEdit1, QStringLiteral("999"));
    {
        // The second window lives only in this block, so it is destroyed before the main window is
        // activated again.
        QWidget other;
        other.resize(100, 100);
        other.show();
        other.activateWindow();
        // Activation arrives through the window system some time after the request. Without the
        // wait the checks could run while the main window is still active, and prove nothing.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
        EXPECT_FALSE(form->isActiveWindow());
        EXPECT_EQ(parts->SpinEdit1->Text(), "999");
    }
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    // The window keeps its focus widget while it is inactive. The field was thus never left for
    // another control, and the correction is still due when Tab is pressed below.
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(parts->SpinEdit1))
        << "the field kept the focus";
    EXPECT_EQ(parts->SpinEdit1->Text(), "999");
    QTest::keyClick(parts->SpinEdit1->Edit(), Qt::Key_Tab);
    EXPECT_EQ(parts->SpinEdit1->Text(), "230") << "leaving later still corrects";
}

TEST_F(InputFieldsTest, EnteringByKeyboardSelectsTheTextAndAClickPlacesTheCaret) {
    ShowWindow();
    ASSERT_EQ(QApplication::focusWidget(), parts->Memo1);
    QTest::keyClick(parts->Memo1, Qt::Key_Tab);
    // The focus belongs to the field itself and not to the line edit inside it, so the checks
    // compare with the field even though the keys are sent to Edit().
    ASSERT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(parts->SpinEdit1));
    EXPECT_EQ(parts->SpinEdit1->Edit()->selectedText(), "150");

    QTest::keyClick(parts->SpinEdit1->Edit(), Qt::Key_Backtab, Qt::ShiftModifier);
    QTest::keyClick(parts->Memo1, Qt::Key_Backtab, Qt::ShiftModifier); // round to the list
    // One more control stands between the list and SpinEdit3, so it takes two further steps back.
    // Each key goes to whatever holds the focus at that moment.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(parts->SpinEdit3));
    EXPECT_EQ(parts->SpinEdit3->Edit()->selectedText(), "25");

    // A click into the text of SpinEdit2, on its left end: the caret goes there.
    QTest::mouseClick(parts->SpinEdit2->Edit(), Qt::LeftButton, {}, {2, 13});
    ASSERT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(parts->SpinEdit2));
    // Unlike Tab, a click must not select the text: the next key typed would otherwise replace all
    // of it instead of going in at the caret.
    EXPECT_FALSE(parts->SpinEdit2->Edit()->hasSelectedText());
    EXPECT_EQ(parts->SpinEdit2->Edit()->cursorPosition(), 0);

    // Pressing an arrow brings the focus in and selects, like the keyboard.
    QTest::mousePress(parts->SpinEdit1->UpButton(), Qt::LeftButton);
    // These checks stand between press and release, so the focus has to move on the press already.
    // The text still reads "150" at this point, before any step.
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(parts->SpinEdit1));
    EXPECT_EQ(parts->SpinEdit1->Edit()->selectedText(), "150");
    // The release ends the press, so that the arrow is not left held down when the test finishes.
    QTest::mouseRelease(parts->SpinEdit1->UpButton(), Qt::LeftButton);
}

// ---- Typing ----------------------------------------------------------------------------

TEST_F(InputFieldsTest, TheFieldsTakeTheSeparatorInForceAtEachKeystrokeAndBeepForTheOther) {
    struct Case {
        char separator; // code page 1251, as the settings give it
        QString typed;
        QString kept;
    };
    // Each text has one character that is refused. With a comma in force "1.," goes in as "1",
    // then a beep for the point, then the comma, leaving "1,". In the last case the middle dot is
    // kept and the point is refused.
    const std::vector<Case> cases = {
        {',', QStringLiteral("1.,"), QStringLiteral("1,")},
        {'.', QStringLiteral("1,."), QStringLiteral("1.")},
        // A separator beyond ASCII: the middle dot, byte 0xB7 of the code page.
        {'\xB7', QString::fromUtf8("1·."), QString::fromUtf8("1·")},
    };
    Focus(parts->SpinEdit1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kept.toStdString());
        separator = c.separator; // the settings changed: the next keystroke knows
        parts->SpinEdit1->Edit()->clear();
        // The counter runs on from case to case, so each case compares with its own starting
        // count.
        const int beeps = services.beeps;
        for (const QChar typed : c.typed) {
            // The key is sent as unknown and carries its character as text, since the middle dot
            // has no ASCII key that Qt Test's key clicks could use.
            QTest::sendKeyEvent(QTest::Click, parts->SpinEdit1->Edit(), Qt::Key_unknown,
                                QString(typed), Qt::NoModifier);
        }
        EXPECT_EQ(parts->SpinEdit1->Text(), c.kept);
        EXPECT_EQ(services.beeps - beeps, 1);
    }
}

TEST_F(InputFieldsTest, OneCommaFiveTypedWithACommaSeparatorStaysAndReadsAsTheMinimum) {
    separator = ',';
    Focus(parts->SpinEdit1);
    // The comma passes the key filter because it is the separator in force, but the fields read
    // whole numbers only. "1,5" is therefore no number: Tab finds nothing to bring into range and
    // leaves it, and Value() gives the minimum, 140.
    QTest::keyClicks(parts->SpinEdit1->Edit(), QStringLiteral("1,5"));
    EXPECT_EQ(parts->SpinEdit1->Text(), "1,5");
    QTest::keyClick(parts->SpinEdit1->Edit(), Qt::Key_Tab);
    EXPECT_EQ(parts->SpinEdit1->Text(), "1,5");
    EXPECT_EQ(parts->SpinEdit1->Value(), 140);
    EXPECT_EQ(services.beeps, 0);
}

TEST_F(InputFieldsTest, EnterInAFieldBeepsAndChangesNothingThenOkCorrectsFirst) {
    FocusHolding(parts->SpinEdit1, QStringLiteral("999"));
    // Qt knows two keys here, Return on the main keyboard and Enter on the number pad. With and
    // without Shift that makes four presses, and each has to beep exactly once.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        for (const Qt::KeyboardModifiers modifiers :
             {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
            const int beeps = services.beeps;
            QTest::keyClick(parts->SpinEdit1->Edit(), key, modifiers);
            EXPECT_EQ(services.beeps - beeps, 1);
            EXPECT_EQ(parts->SpinEdit1->Text(), "999");
            EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(parts->SpinEdit1));
            EXPECT_TRUE(parts->Memo1Text().empty()) << "OK was not pressed";
        }
    }

    // The rescuer's height is noted beforehand because OK must not alter it, even when it corrects
    // a field.
    const double heightCm = parts->State.RescuerHeightCm;
    // The click takes the focus from SpinEdit1, so "999" becomes "230" before the calculation
    // reads the fields. The other two still hold their start texts, 60 and 25.
    QTest::mouseClick(parts->BitBtn1, Qt::LeftButton);
    EXPECT_EQ(parts->SpinEdit1->Text(), "230");
    EXPECT_EQ(parts->Memo1Text(), ExpectedBox("Chip 230 60 25"));
    EXPECT_EQ(parts->State.RescuerHeightCm, heightCm);
}

TEST_F(InputFieldsTest, AnEmptiedMassFieldStaysEmptyAndTheCalculationUsesItsMinimum) {
    Focus(parts->SpinEdit2);
    // Entering by Tab has selected the whole text, so a single Delete empties the field.
    QTest::keyClick(parts->SpinEdit2->Edit(), Qt::Key_Delete);
    ASSERT_EQ(parts->SpinEdit2->Text(), "");
    QTest::mouseClick(parts->BitBtn1, Qt::LeftButton);
    EXPECT_EQ(parts->SpinEdit2->Text(), "");
    EXPECT_EQ(parts->Memo1Text(), ExpectedBox("Chip 150 30 25"));
}

// ---- Steps by the keyboard -------------------------------------------------------------

TEST_F(InputFieldsTest, UpAndDownKeysStepThroughTheClampingSetter) {
    struct Case {
        ui::TSpinEdit* field;
        const char* text;
        Qt::Key key;
        const char* after;
    };
    // A step reads the value, adds or subtracts 1 and brings the result into range. An empty
    // SpinEdit1 reads 140, so Up gives 141, while Down gives 139 and is raised to 140. "999" gives
    // 1000 or 998, and both end at 230. The result is written as a plain decimal: "$1F" is 31 and
    // becomes "32", "050" becomes "49".
    const std::vector<Case> cases = {
        {parts->SpinEdit1, "", Qt::Key_Up, "141"},
        {parts->SpinEdit1, "", Qt::Key_Down, "140"},
        {parts->SpinEdit1, "230", Qt::Key_Up, "230"},
        {parts->SpinEdit1, "140", Qt::Key_Down, "140"},
        {parts->SpinEdit1, "999", Qt::Key_Up, "230"},
        {parts->SpinEdit1, "999", Qt::Key_Down, "230"},
        {parts->SpinEdit1, "abc", Qt::Key_Up, "141"},
        {parts->SpinEdit2, "+50", Qt::Key_Up, "51"},
        {parts->SpinEdit2, "050", Qt::Key_Down, "49"},
        {parts->SpinEdit3, "$1F", Qt::Key_Up, "32"},
        {parts->SpinEdit3, "-99", Qt::Key_Down, "20"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.key == Qt::Key_Up ? " up" : " down"));
        FocusHolding(c.field, QString::fromUtf8(c.text));
        QTest::keyClick(c.field->Edit(), c.key);
        EXPECT_EQ(c.field->Text(), c.after);
    }
    EXPECT_EQ(services.beeps, 0);
    EXPECT_TRUE(parts->Memo1Text().empty()) << "stepping calculates nothing";
}

// ---- The character list ----------------------------------------------------------------

class CharacterListTest : public InputFieldsTest {
protected:
    void SetUp() override {
        InputFieldsTest::SetUp();
        // The recorder is tied to the form as its context, so Qt drops the connection when the
        // form is destroyed. It notes the index at the moment of the signal, which shows whether
        // the entry was already final by then.
        QObject::connect(parts->ComboBox1, &ui::TComboBox::CloseUp, form.get(),
                         [this] { closeUps.push_back(parts->ComboBox1->currentIndex()); });
        ShowWindow();
        // F4 and the letter keys act on the list only while it has the focus, and a newly shown
        // window puts the focus into Memo1.
        parts->ComboBox1->setFocus(Qt::TabFocusReason);
    }

    // Opens the drop-down with F4, as a user does.
    void Open() {
        QTest::keyClick(parts->ComboBox1, Qt::Key_F4);
        // If the drop-down did not open, this helper alone ends; KeyToDropDown then fails too, as
        // there is no popup to send keys to.
        ASSERT_TRUE(parts->ComboBox1->view()->isVisible());
        ASSERT_TRUE(parts->ComboBox1->DroppedDown());
    }

    // Keys go to the open drop-down, as the window system routes them.
    static void KeyToDropDown(Qt::Key key) {
        QWidget* popup = QApplication::activePopupWidget();
        ASSERT_NE(popup, nullptr);
        // A key goes to the widget inside the popup that has the focus, or to the popup itself if
        // none has.
        QTest::keyClick(popup->focusWidget() != nullptr ? popup->focusWidget() : popup, key);
    }

    // Runs the events already queued, so that a late or repeated close-up is recorded before the
    // checks that count them.
    void Settle() { QCoreApplication::processEvents(); }

    // A row of the preset table, and the index of its last row.
    static const calc::TRescuerPreset& Preset(int index) {
        // at() throws for an index outside the table, and a negative index becomes a huge one and
        // throws as well, so a wrong index fails the test instead of reading past the table.
        return calc::RescuerPresets.at(static_cast<std::size_t>(index));
    }
    static int LastEntry() { return static_cast<int>(calc::RescuerPresets.size()) - 1; }

    // The example of the shared file at a character's suggestions and the load at start
    // ("Dale 157 69 25").
    static std::string SuggestedExample(int index) {
        const calc::TRescuerPreset& preset = Preset(index);
        return std::string(preset.ListText) + " " + std::to_string(preset.HumanHeightCm) + " " +
               std::to_string(preset.HumanMassKg) + " 25";
    }

    // The fields hold the suggestions of the preset table's row, and RescuerHeightCm the
    // character's height: the double nearest to the centimetres of the first line of the
    // character's example at its suggestions ("Рост = 7,366 см" for Dale).
    void ExpectPresetApplied(int index) const {
        const calc::TRescuerPreset& preset = Preset(index);
        SCOPED_TRACE(testing::Message() << "preset " << preset.ListText);
        const std::string first = testsupport::ExampleLines(SuggestedExample(index)).at(0);
        // The number stands between "= " and the last space, the one before the unit: from "Рост =
        // 7,366 см" this takes "7,366". Positions count bytes, which does no harm to the Cyrillic
        // letters, as only ASCII characters are searched for.
        const std::size_t number = first.find("= ") + 2;
        // The example is written with a comma, while strtod expects a point in the C locale, so
        // "7,366" is turned into "7.366" first.
        const std::string cm =
            testsupport::WithSeparator({first.substr(number, first.rfind(' ') - number)}, '.')[0];
        EXPECT_EQ(parts->SpinEdit1->Text(), QString::number(preset.HumanHeightCm));
        EXPECT_EQ(parts->SpinEdit2->Text(), QString::number(preset.HumanMassKg));
        // The heights are compared exactly, with no tolerance: a value off by a single last bit
        // fails.
        EXPECT_EQ(parts->State.RescuerHeightCm, std::strtod(cm.c_str(), nullptr)) << first;
    }

    // The index that was selected at each close-up, in order.
    std::vector<int> closeUps;
};

TEST_F(CharacterListTest, HoldsTheCharactersOfThePresetTableUnsortedWithTheFirstSelected) {
    ui::TComboBox* list = parts->ComboBox1;
    // The counts have to agree before the loop, since an entry beyond the table would make Preset
    // throw.
    ASSERT_EQ(list->count(), LastEntry() + 1);
    for (int i = 0; i < list->count(); ++i) {
        // Entries are compared by position, so a list that sorted itself would fail here.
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
    // Entry 1 is selected before each case. Ways of closing that choose nothing therefore report
    // 1, even when End had moved the highlight to the last entry before Escape.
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
             // The row's rectangle exists only while the drop-down is open, so it is looked up
             // when the case runs. visualRect counts from the viewport, which is why the click
             // goes to the viewport and not to the view.
             QAbstractItemView* view = parts->ComboBox1->view();
             const QPoint item = view->visualRect(view->model()->index(2, 0)).center();
             QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item);
         },
         2},
        {"a click elsewhere",
         [&] {
             // Through the window system, which hands the press to the open drop-down.
             const QPoint where = parts->Label1->mapTo(form.get(), QPoint(2, 2));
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
                 // The popup may already have closed by itself when the other window became
                 // active, so it is closed here only if it is still there.
                 popup->close();
             }
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        parts->ComboBox1->setCurrentIndex(1);
        // The last case activates another window, and keys need an active one, so activation and
        // focus are restored before each case. The records are cleared after that, so only this
        // case's close-ups count.
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        parts->ComboBox1->setFocus(Qt::TabFocusReason);
        closeUps.clear();
        Open();
        c.close();
        Settle();
        EXPECT_FALSE(parts->ComboBox1->view()->isVisible());
        EXPECT_FALSE(parts->ComboBox1->DroppedDown());
        // Exactly one entry has to be there before the first is read; with none, closeUps[0] would
        // read outside the vector.
        ASSERT_EQ(closeUps.size(), 1u);
        EXPECT_EQ(closeUps[0], c.expectedIndex);
        EXPECT_EQ(parts->ComboBox1->currentIndex(), c.expectedIndex);
        parts->ComboBox1->hidePopup(); // a stray extra call raises nothing more
        Settle();
        EXPECT_EQ(closeUps.size(), 1u);
    }
}

// A screen reader holds each key press until it has heard of it, and Qt's accessibility bridge
// then posts it to the window; the shortcut check that goes before a key press is not held. So
// Enter's shortcut check can reach the open drop-down before the Down pressed ahead of it, and a
// slow machine may hide the drop-down only after the entry is chosen. However the keys arrive,
// the entry applied is the one Down reached, shown once the list is closed.
TEST_F(CharacterListTest, DownAndEnterApplyTheEntryShownWhateverOrderTheirEventsArriveIn) {
    // Enter's shortcut check straight to the drop-down, as the window would send it.
    const auto shortcutCheck = [](Qt::Key key) {
        QWidget* popup = QApplication::activePopupWidget();
        ASSERT_NE(popup, nullptr);
        // sendEvent delivers the check before it returns and does not take ownership, so the event
        // can live on the stack.
        QKeyEvent check(QEvent::ShortcutOverride, key, Qt::NoModifier);
        QCoreApplication::sendEvent(popup->focusWidget() != nullptr ? popup->focusWidget() : popup,
                                    &check);
    };
    // A key press and release posted to the window, as the accessibility bridge passes them on.
    const auto heldKey = [this](Qt::Key key) {
        // postEvent only queues the key, to be delivered when the event loop next runs. A shortcut
        // check sent after it is handled at once and so overtakes it. The queue owns a posted
        // event and deletes it, hence the new without a delete.
        QCoreApplication::postEvent(form->windowHandle(),
                                    new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
        QCoreApplication::postEvent(form->windowHandle(),
                                    new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier));
    };
    struct Case {
        const char* name;
        std::function<void()> downAndEnter;
        bool flashes = false;
    };
    const std::vector<Case> cases = {
        {"in order, each key as it is pressed",
         [] {
             KeyToDropDown(Qt::Key_Down);
             KeyToDropDown(Qt::Key_Return);
         }},
        {"Enter's shortcut check before both held key presses",
         [&] {
             heldKey(Qt::Key_Down);
             shortcutCheck(Qt::Key_Down);
             heldKey(Qt::Key_Return);
             shortcutCheck(Qt::Key_Return);
         }},
        {"Down's press held, Enter's shortcut check and press at once",
         [&] {
             heldKey(Qt::Key_Down);
             shortcutCheck(Qt::Key_Down);
             shortcutCheck(Qt::Key_Return);
             heldKey(Qt::Key_Return);
         }},
        {"held keys, with a style that flashes the entry chosen before hiding the drop-down",
         [&] {
             heldKey(Qt::Key_Down);
             shortcutCheck(Qt::Key_Down);
             shortcutCheck(Qt::Key_Return);
             heldKey(Qt::Key_Return);
         },
         true},
    };
    // A style that flashes the chosen entry, as some desktops do, closes the drop-down slowly.
    class FlashingStyle : public QProxyStyle {
    public:
        int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                      QStyleHintReturn* returnData) const override {
            // Only this hint is changed; all others go on to the underlying style, so the list
            // otherwise behaves as usual.
            if (hint == SH_Menu_FlashTriggeredItem) {
                return 1;
            }
            return QProxyStyle::styleHint(hint, option, widget, returnData);
        }
    };
    // setStyle does not take ownership, so the style is declared outside the loop to outlive its
    // use by the list.
    FlashingStyle flashing;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        parts->ComboBox1->setStyle(c.flashes ? static_cast<QStyle*>(&flashing) : nullptr);
        parts->ComboBox1->setCurrentIndex(0);
        // Without this the fields would still hold the second character's values from the case
        // before, and the final check would pass even if nothing had been applied. The signal is
        // recorded too, so closeUps is cleared after it.
        Q_EMIT parts->ComboBox1->CloseUp(); // the first character applied again
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        parts->ComboBox1->setFocus(Qt::TabFocusReason);
        closeUps.clear();
        Open();
        c.downAndEnter();
        // The posted keys are delivered during this wait, and a style that flashes the entry gets
        // the time to finish hiding the drop-down.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !parts->ComboBox1->view()->isVisible(); }));
        Settle();
        EXPECT_FALSE(parts->ComboBox1->DroppedDown());
        EXPECT_EQ(parts->ComboBox1->currentIndex(), 1) << "Down moved to the next entry";
        // One record holding 1 rules out both a second close-up and one raised for entry 0 before
        // Down was handled.
        EXPECT_EQ(closeUps, std::vector<int>{1});
        ExpectPresetApplied(parts->ComboBox1->currentIndex());
    }
    // The list goes back to the application's style before the local style is destroyed at the end
    // of the test.
    parts->ComboBox1->setStyle(nullptr);
}

TEST_F(CharacterListTest, EnterWithTheDropDownOpenAppliesTheEntryWithoutCalculating) {
    Open();
    KeyToDropDown(Qt::Key_End);
    KeyToDropDown(Qt::Key_Return);
    // No events are processed between the key and this check, so a close-up that was merely queued
    // would fail it.
    EXPECT_EQ(closeUps, std::vector<int>{LastEntry()}) << "raised at once, not later";
    ExpectPresetApplied(LastEntry());
    EXPECT_TRUE(parts->Memo1Text().empty()) << "OK was not pressed";
    EXPECT_EQ(QApplication::focusWidget(), parts->ComboBox1);

    // The drop-down is closed now, so Enter goes to the list itself and from there presses OK.
    QTest::keyClick(parts->ComboBox1, Qt::Key_Return);
    EXPECT_EQ(parts->Memo1Text(), ExpectedBox(SuggestedExample(LastEntry())))
        << "the second Enter calculates";
    EXPECT_EQ(closeUps.size(), 1u);
}

TEST_F(CharacterListTest, ChangingTheEntryWhileClosedAppliesNothingUntilTheDropDownCloses) {
    // Starting at entry 0, as many presses as the last index reach the last entry.
    for (int i = 0; i < LastEntry(); ++i) {
        QTest::keyClick(parts->ComboBox1, Qt::Key_Down);
    }
    Settle();
    EXPECT_EQ(parts->ComboBox1->currentIndex(), LastEntry());
    EXPECT_TRUE(closeUps.empty());
    // The list shows the last character, yet the fields and the height still belong to the first.
    ExpectPresetApplied(0);

    Open();
    // Escape chooses nothing, but the close-up it causes applies the entry that was already
    // selected.
    KeyToDropDown(Qt::Key_Escape);
    Settle();
    EXPECT_EQ(closeUps, std::vector<int>{LastEntry()});
    ExpectPresetApplied(LastEntry());
}

TEST_F(CharacterListTest, ClosingOnTheSameEntryPutsTheSuggestedValuesBack) {
    // Both values lie inside their ranges, 140 to 230 and 30 to 170, so they are taken as given
    // and differ from the first character's suggestions.
    parts->SpinEdit1->SetValue(200);
    parts->SpinEdit2->SetValue(100);
    Open();
    // The selected index does not change here, so a signal for a changed index would stay silent;
    // the values come back only because closing itself applies the entry.
    KeyToDropDown(Qt::Key_Return);
    Settle();
    EXPECT_EQ(closeUps, std::vector<int>{0});
    ExpectPresetApplied(0);
}

TEST_F(CharacterListTest, TypingALetterSelectsByFirstLetterAndAppliesNothing) {
    // The first entry after the first that starts with another letter than the first's.
    int target = 1;
    // The bound is tested first, so Preset is never asked for a row past the end. If all names
    // began with the same letter, target would end one past the last entry and the assertion below
    // would stop the test.
    while (target <= LastEntry() && Preset(target).ListText[0] == Preset(0).ListText[0]) {
        ++target;
    }
    ASSERT_LE(target, LastEntry());
    QTest::keyClicks(parts->ComboBox1, QString(QChar::fromLatin1(Preset(target).ListText[0])));
    Settle();
    EXPECT_EQ(parts->ComboBox1->currentIndex(), target);
    EXPECT_TRUE(closeUps.empty());
    ExpectPresetApplied(0);
}

} // namespace
