// The main window: start-up state, layout, the calculation through OK and Enter, the error
// box, and the keyboard rules of the window.
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "calc/Presets.h"
#include "platform/Application.h"
#include "platform/WindowFrame.h"
#include "tests/support/ExampleLines.h"
#include "tests/support/WindowTest.h"
#include "ui/Layout.h"
#include "ui/TComboBox.h"
#include "ui/TSpinEdit.h"
#include "ui/Texts.h"

namespace {

using testsupport::WindowTest;

// Shared by every test that calculates with the start values. StartsWithChipAppliedAndAnEmptyBox
// pins those values to 150, 60 and 25, so a change of the start preset must change the key here as
// well.
const std::vector<std::string>& kChipStartLines = testsupport::ExampleLines("Chip 150 60 25");

// The window, its controls and the recorded message boxes come from the WindowTest fixture. This
// class adds the expected box text and two tables that pair each control with its designed
// rectangle.
class MainWindowTest : public WindowTest {
protected:
    // The result box text for lines written with "," as the separator, with the one in force.
    std::string BoxText(const std::vector<std::string>& lines) const {
        // The namespace must be spelled out: inside the class a plain BoxText finds this member,
        // which takes only one argument, and the call would not compile.
        return testsupport::BoxText(lines, separator);
    }

    // Each control with its place in the layout table (ui/Layout.h).
    struct Placement {
        const char* name;
        QWidget* widget;
        // For the labels only the top-left corner is compared, because their size follows from
        // their text.
        QRect laidOut;
    };
    std::vector<Placement> Placements() const {
        using namespace ui::layout;
        return {{"Memo1", parts->Memo1, kMemo1},
                {"SpinEdit1", parts->SpinEdit1, kSpinEdit1},
                {"SpinEdit2", parts->SpinEdit2, kSpinEdit2},
                {"SpinEdit3", parts->SpinEdit3, kSpinEdit3},
                {"BitBtn1", parts->BitBtn1, kBitBtn1},
                {"ComboBox1", parts->ComboBox1, kComboBox1}};
    }
    // Kept apart from Placements() because labels are held to a looser rule: position from the
    // table, size from the text. The overlap test joins both lists again.
    std::vector<Placement> Labels() const {
        using namespace ui::layout;
        return {{"Label1", parts->Label1, kLabel1},
                {"Label2", parts->Label2, kLabel2},
                {"Label3", parts->Label3, kLabel3}};
    }
};

TEST_F(MainWindowTest, StartsWithChipAppliedAndAnEmptyBox) {
    // EXPECT_EQ compares doubles bit for bit in effect, with no tolerance. The 17 significant
    // digits name one exact double, so a height computed with a different rounding would fail
    // here.
    EXPECT_EQ(parts->State.RescuerHeightCm, 6.9850000000000003);
    EXPECT_EQ(parts->SpinEdit1->Text(), "150");
    EXPECT_EQ(parts->SpinEdit2->Text(), "60");
    EXPECT_EQ(parts->SpinEdit3->Text(), "25");
    EXPECT_EQ(parts->ComboBox1->currentIndex(), 0);
    EXPECT_EQ(parts->ComboBox1->currentText(), "Chip");
    EXPECT_TRUE(parts->Memo1Text().empty());
    EXPECT_TRUE(parts->Memo1->toPlainText().isEmpty());
    EXPECT_FALSE(form->isVisible()) << "the window is built hidden";
    EXPECT_TRUE(services.boxes.empty());
}

TEST_F(MainWindowTest, IsLaidOutAsDesigned) {
    EXPECT_EQ(form->windowTitle(), QString::fromUtf8(ui::texts::kCaption));
    EXPECT_TRUE(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(form->minimumSize(), form->maximumSize()) << "the window cannot be resized";

    for (const Placement& p : Placements()) {
        SCOPED_TRACE(p.name);
        // geometry() is relative to the parent widget, so the layout table counts from the corner
        // of the client area and not from the screen.
        EXPECT_EQ(p.widget->geometry(), p.laidOut);
    }
    // The labels keep their places and are sized to their texts.
    for (const Placement& p : Labels()) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(p.widget->pos(), p.laidOut.topLeft());
        // The width of a text depends on the font in use, so the size is checked against the
        // label's own hint and not against the table.
        EXPECT_EQ(p.widget->size(), p.widget->sizeHint());
    }
    EXPECT_EQ(parts->Label1->text(), QString::fromUtf8(ui::texts::kLabel1));
    EXPECT_EQ(parts->Label2->text(), QString::fromUtf8(ui::texts::kLabel2));
    EXPECT_EQ(parts->Label3->text(), QString::fromUtf8(ui::texts::kLabel3));
    EXPECT_EQ(parts->BitBtn1->text(), QString::fromUtf8(ui::texts::kBitBtn1Caption));
    EXPECT_FALSE(parts->BitBtn1->icon().isNull());
    EXPECT_TRUE(parts->Memo1->isReadOnly());
    EXPECT_EQ(parts->Memo1->lineWrapMode(), QPlainTextEdit::NoWrap);

    // This has to be an ASSERT: the loop below indexes the presets by list position, and a list
    // longer than the presets would read past their end.
    ASSERT_EQ(static_cast<std::size_t>(parts->ComboBox1->count()), calc::RescuerPresets.size());
    for (int i = 0; i < parts->ComboBox1->count(); ++i) {
        EXPECT_EQ(parts->ComboBox1->itemText(i).toStdString(),
                  calc::RescuerPresets[static_cast<std::size_t>(i)].ListText);
    }
}

// Whatever the numbers of the layout: every control lies inside the client area, none covers
// another, and each label ends before the field it names, on the field's row.
TEST_F(MainWindowTest, ItsControlsLieInsideTheClientAreaWithoutOverlapping) {
    const QRect client(0, 0, ui::layout::kClientWidth, ui::layout::kClientHeight);
    std::vector<Placement> all = Placements();
    for (const Placement& label : Labels()) {
        all.push_back(label);
    }
    for (std::size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(all[i].name);
        const QRect a = all[i].widget->geometry();
        // The rectangles are relative to the parent, so comparing them with the client rectangle
        // only means something while the parent is exactly as large as the client area.
        EXPECT_EQ(all[i].widget->parentWidget()->size(), client.size());
        EXPECT_TRUE(client.contains(a)) << "outside the client area";
        // Starting at i + 1 tests each pair once and never a control against itself. Six controls
        // and three labels give 36 pairs.
        for (std::size_t j = i + 1; j < all.size(); ++j) {
            EXPECT_FALSE(a.intersects(all[j].widget->geometry())) << "over " << all[j].name;
        }
    }
    const std::vector<std::pair<QWidget*, QWidget*>> rows = {{parts->Label1, parts->SpinEdit1},
                                                             {parts->Label2, parts->SpinEdit2},
                                                             {parts->Label3, parts->SpinEdit3}};
    for (const auto& [label, field] : rows) {
        // The cast is valid because the first member of each pair above is a label. A row added
        // with another kind of widget in front would break it.
        SCOPED_TRACE(static_cast<QLabel*>(label)->text().toStdString());
        // QRect::right() is left + width - 1, the last column inside the rectangle. A label at 0
        // with width 10 ends at 9, so a field starting at 10 passes: touching is allowed, sharing
        // a column is not.
        EXPECT_LT(label->geometry().right(), field->geometry().left());
        EXPECT_TRUE(label->geometry().top() >= field->geometry().top() &&
                    label->geometry().bottom() <= field->geometry().bottom())
            << "not on its field's row";
    }
}

TEST_F(MainWindowTest, MenuBarHoldsTheFourItemsWithTheirAccessKeys) {
    const QList<QAction*> items = parts->MainMenu1->actions();
    // Stops the test before the indexing below if an item is missing.
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[0], parts->Snap1);
    EXPECT_EQ(items[1], parts->N1);
    EXPECT_EQ(items[2], parts->N3);
    EXPECT_EQ(items[3], parts->about1);
    // The ampersand marks the access key and is put in front of the caption here, since the text
    // constant does not supply it.
    EXPECT_EQ(parts->Snap1->text(), "&" + QString::fromUtf8(ui::texts::kSnapOff));
    EXPECT_EQ(parts->N1->text(), QString::fromUtf8(ui::texts::kN1Caption));
    EXPECT_EQ(parts->N3->text(), QString::fromUtf8(ui::texts::kN3Caption));
    EXPECT_EQ(parts->about1->text(), "&about");
    EXPECT_TRUE(parts->Snap1->isCheckable());
    EXPECT_FALSE(parts->Snap1->isChecked());
    for (QAction* item : items) {
        EXPECT_TRUE(item->menu() == nullptr) << "every item sits on the bar itself";
        // With no shortcut set, the Alt keys of the items can come only from the ampersand in
        // their texts.
        EXPECT_TRUE(item->shortcut().isEmpty());
    }
}

TEST_F(MainWindowTest, OkFillsTheBoxWithTheSixLinesIn1251) {
    // The window is still hidden here. click() works without focus or visibility and returns after
    // the directly connected handlers have run, so the box can be read at once.
    parts->BitBtn1->click();
    EXPECT_EQ(parts->Memo1Text(), BoxText(kChipStartLines));
    // One byte per character: "Рост" is four bytes of code page 1251.
    EXPECT_EQ(parts->Memo1Text().substr(0, 4), "\xD0\xEE\xF1\xF2");
    EXPECT_TRUE(services.boxes.empty());
}

TEST_F(MainWindowTest, PressingOkAgainReplacesTheLinesInsteadOfAddingToThem) {
    parts->BitBtn1->click();
    parts->BitBtn1->click();
    EXPECT_EQ(parts->Memo1Text(), BoxText(kChipStartLines));
    // Each line of the box is one block of the document, so lines added to the old ones would
    // raise the count above six.
    EXPECT_EQ(parts->Memo1->document()->blockCount(), 6);
}

TEST_F(MainWindowTest, MontereyJackPresetGivesItsOwnLines) {
    // Setting the index from code opens no drop-down, so nothing would report one closing. The
    // test therefore emits CloseUp itself, after the index is set, so that its handler finds the
    // new choice.
    parts->ComboBox1->setCurrentIndex(2);
    Q_EMIT parts->ComboBox1->CloseUp(); // the list says its drop-down closed
    EXPECT_EQ(parts->SpinEdit1->Text(), "200");
    EXPECT_EQ(parts->SpinEdit2->Text(), "130");
    EXPECT_EQ(parts->SpinEdit3->Text(), "25");
    EXPECT_EQ(parts->State.RescuerHeightCm, 9.6519999999999992);
    parts->BitBtn1->click();
    EXPECT_EQ(parts->Memo1Text(), BoxText(testsupport::ExampleLines("Monterey Jack 200 130 25")));
}

TEST_F(MainWindowTest, AFailingCalculationShowsTheErrorBoxAndKeepsTheBox) {
    parts->BitBtn1->click();
    // The box is filled first so that keeping the old text can be told apart from leaving the box
    // empty.
    const std::string before = parts->Memo1Text();

    parts->State.RescuerHeightCm =
        0.0; // a divisor of zero: not reachable from the fields themselves
    parts->BitBtn1->click();

    ASSERT_EQ(services.boxes.size(), 1u);
    EXPECT_EQ(services.boxes[0].kind, testsupport::ShownBox::Kind::Error);
    EXPECT_EQ(services.boxes[0].text, "Floating point division by zero.");
    EXPECT_EQ(services.boxes[0].title, platform::ApplicationTitle());
    EXPECT_EQ(services.boxes[0].owner, form.get());
    // This failure may not touch the box at all, unlike the zero mass in the next test, where five
    // new lines stay behind.
    EXPECT_EQ(parts->Memo1Text(), before);
    EXPECT_TRUE(form->isEnabled()) << "the window goes on after the error";
}

TEST_F(MainWindowTest, AZeroMassLeavesFiveLinesThenReportsTheDivision) {
    parts->SpinEdit2->Edit()->setText("0"); // not left, so not corrected
    parts->BitBtn1->click();

    const std::string text = MemoUtf8();
    // Five line ends mean that the lines made before the failing division stay in the box and the
    // sixth is missing.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 5);
    // The search text is UTF-8, like this source, which is why the test reads MemoUtf8() and not
    // Memo1Text(), whose bytes are code page 1251.
    EXPECT_NE(text.find("Отнош. к массе груза = 0 %\r\n"), std::string::npos);
    ASSERT_EQ(services.boxes.size(), 1u);
    EXPECT_EQ(services.boxes[0].text, "Floating point division by zero.");
}

// ---- Keyboard ----------------------------------------------------------------------------

TEST_F(MainWindowTest, TheFirstActivationPutsTheFocusOnTheResultBox) {
    ShowWindow();
    EXPECT_EQ(QApplication::focusWidget(), parts->Memo1);
}

TEST_F(MainWindowTest, EnterAtOnceCalculatesWithThePresetValues) {
    ShowWindow();
    // The key goes to whichever widget has the focus, as a real key press would, so this also
    // depends on the first activation having set one.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(parts->Memo1Text(), BoxText(kChipStartLines));
    EXPECT_EQ(QApplication::focusWidget(), parts->Memo1);
}

TEST_F(MainWindowTest, EnterClicksOkFromTheBoxTheButtonAndTheClosedList) {
    ShowWindow();
    struct Case {
        const char* name;
        QWidget* control;
        Qt::Key key;
    };
    // Qt reports the main Enter key as Key_Return and the keypad one as Key_Enter. The box is
    // tried with both, so a handler that knows only one of them fails.
    const std::vector<Case> cases = {
        {"Memo1 Return", parts->Memo1, Qt::Key_Return},
        {"Memo1 keypad Enter", parts->Memo1, Qt::Key_Enter},
        {"BitBtn1", parts->BitBtn1, Qt::Key_Return},
        {"ComboBox1", parts->ComboBox1, Qt::Key_Return},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the lines of the previous case would still be in the box, and a key that
        // did nothing would pass.
        parts->Memo1Clear();
        c.control->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(c.control, c.key);
        EXPECT_EQ(parts->Memo1Text(), BoxText(kChipStartLines));
        EXPECT_EQ(QApplication::focusWidget(), c.control) << "the focus stays where it is";
    }
}

TEST_F(MainWindowTest, EnterWithAModifierRunsNoCalculation) {
    ShowWindow();
    for (Qt::KeyboardModifier modifier :
         {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier}) {
        // The casts give the braced list a single element type; the three pointers have different
        // classes, and the type of the list could not be deduced from them.
        for (QWidget* control :
             {static_cast<QWidget*>(parts->Memo1), static_cast<QWidget*>(parts->BitBtn1),
              static_cast<QWidget*>(parts->ComboBox1)}) {
            control->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(control, Qt::Key_Return, modifier);
        }
    }
    // One check at the end covers all nine combinations, because the box starts empty and nothing
    // in the loops clears it.
    EXPECT_TRUE(parts->Memo1Text().empty());
}

TEST_F(MainWindowTest, SpaceOnTheButtonClicksItAndEscapeDoesNothing) {
    ShowWindow();
    parts->BitBtn1->setFocus(Qt::TabFocusReason);
    // Escape comes before Space, while the box is still empty, so a click caused by Escape would
    // show up as text.
    QTest::keyClick(parts->BitBtn1, Qt::Key_Escape);
    EXPECT_TRUE(parts->Memo1Text().empty());
    EXPECT_TRUE(form->isVisible());
    // A Qt button clicks when Space is released, and keyClick sends both the press and the
    // release.
    QTest::keyClick(parts->BitBtn1, Qt::Key_Space);
    EXPECT_EQ(parts->Memo1Text(), BoxText(kChipStartLines));
}

TEST_F(MainWindowTest, TabAndShiftTabCycleThroughTheControlsInOrder) {
    ShowWindow();
    const std::vector<QWidget*> order = {parts->Memo1,     parts->SpinEdit1, parts->SpinEdit2,
                                         parts->SpinEdit3, parts->BitBtn1,   parts->ComboBox1};
    // Two laps prove that the order wraps. At i = 11 the step goes from order[5], the list, to
    // order[12 % 6] = order[0], the result box. The first step relies on ShowWindow() leaving the
    // focus on Memo1.
    for (std::size_t i = 0; i < order.size() * 2; ++i) {
        QWidget* from = order[i % order.size()];
        QWidget* to = order[(i + 1) % order.size()];
        EXPECT_EQ(QApplication::focusWidget(), from) << "step " << i;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), to) << "step " << i;
    }
    // Runs the same laps backwards from Memo1, where the forward loop ended. The first step, i =
    // 12, must reach order[11 % 6] = order[5], the list; the last, i = 1, is back at order[0].
    for (std::size_t i = order.size() * 2; i > 0; --i) {
        QWidget* to = order[(i - 1) % order.size()];
        // Qt delivers Shift+Tab as Key_Backtab with the Shift modifier, not as Key_Tab.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), to) << "step back " << i;
    }
}

TEST_F(MainWindowTest, CtrlTabAndAltHeldMoveNoFocus) {
    ShowWindow();
    struct Case {
        const char* name;
        QWidget* control;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    // The same keys without a modifier do move the focus, as the tests before and after this one
    // show, so here only the modifier makes the difference.
    const std::vector<Case> cases = {
        {"Ctrl+Tab in the box", parts->Memo1, Qt::Key_Tab, Qt::ControlModifier},
        {"Alt+Tab in the box", parts->Memo1, Qt::Key_Tab, Qt::AltModifier},
        {"Alt+Tab in a field", parts->SpinEdit1, Qt::Key_Tab, Qt::AltModifier},
        {"Alt+Right on the button", parts->BitBtn1, Qt::Key_Right, Qt::AltModifier},
        {"Alt+Up on the button", parts->BitBtn1, Qt::Key_Up, Qt::AltModifier},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.control->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(c.control, c.key, c.modifiers);
        EXPECT_EQ(QApplication::focusWidget(), c.control);
    }
}

TEST_F(MainWindowTest, ArrowKeysOnTheButtonMoveTheFocusAlongTheTabOrder) {
    ShowWindow();
    struct Case {
        const char* name;
        Qt::Key key;
        QWidget* expected;
    };
    // BitBtn1 stands between SpinEdit3 and ComboBox1 in the tab order, so Right and Down must act
    // like Tab, and Left and Up like Shift+Tab.
    const std::vector<Case> cases = {
        {"Right", Qt::Key_Right, parts->ComboBox1},
        {"Down", Qt::Key_Down, parts->ComboBox1},
        {"Left", Qt::Key_Left, parts->SpinEdit3},
        {"Up", Qt::Key_Up, parts->SpinEdit3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each key moves the focus away, so every case has to start by putting it back on the
        // button.
        parts->BitBtn1->setFocus(Qt::TabFocusReason);
        QTest::keyClick(parts->BitBtn1, c.key);
        EXPECT_EQ(QApplication::focusWidget(), c.expected);
    }
}

// ---- Placement ---------------------------------------------------------------------------

TEST(CentredPosition, CentresByIntegerDivisionAndNeverGoesNegative) {
    struct Case {
        QSize screen;
        QSize outer;
        QPoint expected;
    };
    // Each coordinate is half of the screen size minus the window size, cut off at 0. For
    // 1024x768, (1024 - 450) / 2 = 287 and 491 / 2 = 245. For 300x600 the width gives -150, raised
    // to 0, while the height still gives 323 / 2 = 161: the two axes are handled separately.
    const std::vector<Case> cases = {
        {{1024, 768}, {450, 277}, {287, 245}},
        {{1025, 769}, {450, 277}, {287, 246}}, // odd differences truncate
        {{1920, 1080}, {450, 279}, {735, 400}},
        {{450, 277}, {450, 277}, {0, 0}},
        {{400, 200}, {450, 277}, {0, 0}}, // a screen smaller than the window
        {{300, 600}, {450, 277}, {0, 161}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.width() << "x" << c.screen.height());
        EXPECT_EQ(platform::CentredPosition(c.screen, c.outer), c.expected);
    }
}

TEST_F(MainWindowTest, IsCentredOnThePrimaryScreenWhenFirstShown) {
    ShowWindow();
    // This is the whole screen, not the work area without panels that availableGeometry() would
    // give.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QRect frame = form->frameGeometry();
    // CentredPosition counts from 0,0, so the screen's own corner is added for a primary screen
    // that does not start at the origin. The size used is that of the frame, borders included.
    EXPECT_EQ(frame.topLeft(),
              screen.topLeft() + platform::CentredPosition(screen.size(), frame.size()));
    form->hide();
    form->move(10, 20);
    form->show();
    // For a top-level window move() and pos() both speak of the corner of the frame, so the two
    // points can be compared directly.
    EXPECT_EQ(form->pos(), QPoint(10, 20)) << "later showings keep the window where it is";
}

} // namespace

namespace {

TEST(OuterSizeFor, IsExactly450WideAndWithin275To279HighWhateverTheFrame) {
    struct Case {
        const char* name;
        // In QMargins order: left, top, right, bottom. The top margin includes the caption, so 25
        // stands for a 24 px caption and a 1 px border.
        QMargins frame;
        int menuHeight;
        QSize outer;
    };
    // The laid-out height is 218 + 2 + the menu height, and the top and bottom margins are added
    // to it. The tall frame gives 242 + 60 = 302, cut to 279; the last case gives 241 + 36 = 277,
    // which is in range and stays as it is. The side margins never change the width of 450.
    const std::vector<Case> cases = {
        // 218 + 2 + 20 = 240 laid out; with a 24 px caption and 1 px borders the outer
        // height 266 is raised to the least, 275.
        {"thin frame", {1, 25, 1, 1}, 20, {450, 275}},
        {"no frame", {}, 20, {450, 275}},
        // A frame so tall that the laid-out height exceeds the greatest is cut to 279.
        {"tall frame", {4, 56, 4, 4}, 22, {450, 279}},
        {"exactly in range", {5, 31, 5, 5}, 21, {450, 277}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ui::Ug1_1TestAccess::OuterSizeFor(c.frame, c.menuHeight), c.outer);
    }
}

} // namespace

namespace {

TEST_F(MainWindowTest, AltDownOnTheListOpensItsDropDownInsteadOfBeingSwallowed) {
    ShowWindow();
    parts->ComboBox1->setFocus(Qt::TabFocusReason);
    // The window keeps other Alt combinations from moving the focus; this one has to get through
    // to the list.
    QTest::keyClick(parts->ComboBox1, Qt::Key_Down, Qt::AltModifier);
    EXPECT_TRUE(parts->ComboBox1->view()->isVisible());
    // An open drop-down takes the keyboard and mouse input, so it is closed before the fixture
    // takes the window down.
    parts->ComboBox1->hidePopup();
}

} // namespace
