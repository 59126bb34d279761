// What a screen reader sees of the window and what it can do through it: the spin fields as
// spin buttons named by their labels that hold the focus themselves, with their value, range
// and whole text, settable with the same clamping as the program's own set; the list with its
// entry as value and text; the result box and OK with Russian names; the snapping item as a
// check box; text questions about words that answer at every offset; the keyboard back in its
// control after a menu command chosen from the keyboard, also through F10.
#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolButton>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "platform/Application.h"
#include "platform/QtSaveDialog.h"
#include "tests/support/Watchdog.h"
#include "tests/support/WindowTest.h"
#include "ui/AccessibleText.h"
#include "ui/TComboBox.h"
#include "ui/TSpinEdit.h"
#include "ui/Texts.h"

namespace {

class AccessibilityTest : public testsupport::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        ShowWindow();
    }

    static QAccessibleInterface* InterfaceOf(QObject* object) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
        EXPECT_NE(iface, nullptr);
        return iface;
    }

    struct Row {
        ui::TSpinEdit* field;
        QLabel* label;
    };
    std::vector<Row> Rows() const {
        return {{parts->SpinEdit1, parts->Label1},
                {parts->SpinEdit2, parts->Label2},
                {parts->SpinEdit3, parts->Label3}};
    }
};

TEST_F(AccessibilityTest, SpinFieldsAreSpinButtonsNamedByTheirLabels) {
    for (const Row& row : Rows()) {
        SCOPED_TRACE(row.label->text().toStdString());
        QAccessibleInterface* field = InterfaceOf(row.field);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->role(), QAccessible::SpinBox);
        EXPECT_EQ(field->text(QAccessible::Name), row.label->text());
        EXPECT_EQ(row.label->buddy(), row.field);

        // The label says whom it labels, and the field by whom it is labelled.
        bool labelled = false;
        for (const auto& [other, relation] : field->relations(QAccessible::Label)) {
            labelled = labelled || other->object() == row.label;
        }
        EXPECT_TRUE(labelled);

        QAccessibleValueInterface* value = field->valueInterface();
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->minimumValue().toInt(), row.field->MinValue());
        EXPECT_EQ(value->maximumValue().toInt(), row.field->MaxValue());
        EXPECT_EQ(value->currentValue().toInt(), row.field->Value());
        EXPECT_EQ(value->minimumStepSize().toInt(), 1);

        // One object: the text box and the arrow buttons are parts of it, the arrows' steps
        // its increase and decrease actions.
        EXPECT_EQ(field->childCount(), 0);
        const QStringList actions = field->actionInterface()->actionNames();
        EXPECT_TRUE(actions.contains(QAccessibleActionInterface::increaseAction()));
        EXPECT_TRUE(actions.contains(QAccessibleActionInterface::decreaseAction()));
        EXPECT_TRUE(field->state().focusable);
        EXPECT_TRUE(field->state().editable);
    }
}

// The focus, the value and the text are one object's: the one a screen reader is told has
// the focus is the one whose value and text it reads.
TEST_F(AccessibilityTest, TheSpinButtonHasTheFocusAndItsWholeTextItself) {
    QTest::keyClick(parts->Memo1, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(parts->SpinEdit1));
    QAccessibleInterface* field = InterfaceOf(parts->SpinEdit1);
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->state().focused);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(QApplication::focusWidget()), field);

    QAccessibleTextInterface* text = field->textInterface();
    ASSERT_NE(text, nullptr);
    ASSERT_NE(field->editableTextInterface(), nullptr);
    EXPECT_EQ(text->characterCount(), 3);
    EXPECT_EQ(text->text(0, 3).toStdString(), "150");
    EXPECT_EQ(text->text(0, -1).toStdString(), "150");
    // Entered by Tab: the whole text is selected.
    ASSERT_EQ(text->selectionCount(), 1);
    int start = -1;
    int end = -1;
    text->selection(0, &start, &end);
    EXPECT_EQ(std::pair(start, end), std::pair(0, 3));

    // Stepped with Up: the value and the text of the same object change.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_EQ(field->valueInterface()->currentValue().toInt(), 151);
    EXPECT_EQ(text->text(0, text->characterCount()).toStdString(), "151");

    // One run of attributes covers the whole text at every offset, so that a screen reader
    // reading by runs reads every character.
    for (int offset = 0; offset <= 3; ++offset) {
        SCOPED_TRACE(offset);
        text->attributes(offset, &start, &end);
        EXPECT_EQ(std::pair(start, end), std::pair(0, 3));
    }
    // Caret and selection set from outside stay inside the text.
    text->setCursorPosition(99);
    EXPECT_EQ(text->cursorPosition(), 3);
    text->setSelection(0, 1, 2);
    EXPECT_EQ(parts->SpinEdit1->Edit()->selectedText().toStdString(), "5");

    // A selection made backwards from the end (Shift+Left twice) is read as the same stretch,
    // and the caret at its start is where offset -2 (the caret, as Windows screen readers
    // ask) finds its character.
    parts->SpinEdit1->Edit()->setCursorPosition(3);
    QTest::keyClick(parts->SpinEdit1->Edit(), Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(parts->SpinEdit1->Edit(), Qt::Key_Left, Qt::ShiftModifier);
    text->selection(0, &start, &end);
    EXPECT_EQ(std::pair(start, end), std::pair(1, 3));
    EXPECT_EQ(text->cursorPosition(), 1);
    EXPECT_EQ(text->textAtOffset(-2, QAccessible::CharBoundary, &start, &end).toStdString(), "5");
    EXPECT_EQ(std::pair(start, end), std::pair(1, 2));
}

TEST_F(AccessibilityTest, TextChangedFromOutsideFollowsTheFieldsOwnRules) {
    QAccessibleEditableTextInterface* editable =
        InterfaceOf(parts->SpinEdit2)->editableTextInterface();
    ASSERT_NE(editable, nullptr);
    editable->replaceText(0, 2, QStringLiteral("75"));
    EXPECT_EQ(parts->SpinEdit2->Text().toStdString(), "75");
    editable->insertText(2, QStringLiteral("\n9"));
    EXPECT_EQ(parts->SpinEdit2->Text().toStdString(), "75") << "no line break gets in";
    editable->insertText(0, QStringLiteral("12"));
    EXPECT_EQ(parts->SpinEdit2->Text().toStdString(), "127") << "three characters at most";
    editable->deleteText(1, 99);
    EXPECT_EQ(parts->SpinEdit2->Text().toStdString(), "1");
    EXPECT_TRUE(parts->Memo1Text().empty()) << "editing runs no handler";
}

TEST_F(AccessibilityTest, AValueSetFromOutsideIsClampedAndWrittenLikeTheProgramsOwn) {
    struct Case {
        double wanted;
        const char* text;
    };
    const std::vector<Case> cases = {
        {175, "175"},
        {140, "140"},
        {230, "230"},
        {999, "230"},
        {-5, "140"},
        {0, "140"},
        {170.4, "170"},
        {170.6, "171"},
        {1e12, "230"},
        {-1e12, "140"},
        {std::numeric_limits<double>::infinity(), "230"},
    };
    QAccessibleValueInterface* value = InterfaceOf(parts->SpinEdit1)->valueInterface();
    ASSERT_NE(value, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wanted);
        parts->SpinEdit1->Edit()->setText(QStringLiteral("$A0"));
        value->setCurrentValue(c.wanted);
        EXPECT_EQ(parts->SpinEdit1->Text().toStdString(), c.text);
        EXPECT_EQ(value->currentValue().toInt(), parts->SpinEdit1->Value());
    }
    // Something that is no number changes nothing.
    parts->SpinEdit1->Edit()->setText(QStringLiteral("$A0"));
    value->setCurrentValue(std::nan(""));
    value->setCurrentValue(QStringLiteral("abc"));
    EXPECT_EQ(parts->SpinEdit1->Text().toStdString(), "$A0");
    // The value read is the program's: a text that is no number reads as the minimum.
    EXPECT_EQ(value->currentValue().toInt(), 160);
    parts->SpinEdit1->Edit()->setText(QStringLiteral("1,5"));
    EXPECT_EQ(value->currentValue().toInt(), 140);
    EXPECT_TRUE(parts->Memo1Text().empty()) << "setting a value runs no handler";
}

TEST_F(AccessibilityTest, IncreaseAndDecreaseStepLikeTheArrows) {
    QAccessibleActionInterface* actions = InterfaceOf(parts->SpinEdit3)->actionInterface();
    ASSERT_NE(actions, nullptr);
    parts->SpinEdit3->Edit()->setText(QString());
    actions->doAction(QAccessibleActionInterface::increaseAction());
    EXPECT_EQ(parts->SpinEdit3->Text().toStdString(), "21");
    parts->SpinEdit3->SetValue(200);
    actions->doAction(QAccessibleActionInterface::increaseAction());
    EXPECT_EQ(parts->SpinEdit3->Text().toStdString(), "200");
    actions->doAction(QAccessibleActionInterface::decreaseAction());
    EXPECT_EQ(parts->SpinEdit3->Text().toStdString(), "199");
}

TEST_F(AccessibilityTest, TheListIsNamedForWhatItChoosesAndShowsItsEntryAsItsValue) {
    QAccessibleInterface* list = InterfaceOf(parts->ComboBox1);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::ComboBox);
    for (int index = 0; index < parts->ComboBox1->count(); ++index) {
        parts->ComboBox1->setCurrentIndex(index);
        EXPECT_EQ(list->text(QAccessible::Name).toStdString(), ui::texts::kComboBox1Name);
        EXPECT_EQ(list->text(QAccessible::Value), parts->ComboBox1->itemText(index));
        // Its text is the entry too (screen readers read a list's value there).
        QAccessibleTextInterface* text = list->textInterface();
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text(0, text->characterCount()), parts->ComboBox1->itemText(index));
    }
    // Its description says when an entry is applied, since the arrow keys on the closed list
    // change only the entry shown.
    EXPECT_EQ(list->text(QAccessible::Description).toStdString(), ui::texts::kComboBox1Description);
    // A list that takes no typing: not editable, with no editable text, nor anything in it.
    EXPECT_FALSE(list->state().editable);
    EXPECT_EQ(list->editableTextInterface(), nullptr);
    EXPECT_TRUE(list->state().collapsed);
    // Its child is the list of the four entries.
    ASSERT_EQ(list->childCount(), 1);
    QAccessibleInterface* entries = list->child(0);
    ASSERT_NE(entries, nullptr);
    EXPECT_EQ(entries->childCount(), 4);
    EXPECT_EQ(entries->parent()->object(), parts->ComboBox1);
    for (QAccessibleInterface* part : {entries, entries->child(0), entries->child(3)}) {
        ASSERT_NE(part, nullptr);
        EXPECT_FALSE(part->state().editable) << part->text(QAccessible::Name).toStdString();
        EXPECT_EQ(part->editableTextInterface(), nullptr);
    }
    // The entry shown is the selected entry of the list, also while the list is closed.
    for (int index = 0; index < entries->childCount(); ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(entries->child(index)->state().selected,
                  entries->child(index)->text(QAccessible::Name) ==
                      parts->ComboBox1->currentText());
    }

    // Its action opens the drop-down; closing it raises the close-up event, which applies
    // the entry, as any closing does.
    parts->ComboBox1->setCurrentIndex(3);
    QAccessibleActionInterface* actions = list->actionInterface();
    ASSERT_NE(actions, nullptr);
    actions->doAction(QAccessibleActionInterface::showMenuAction());
    EXPECT_TRUE(parts->ComboBox1->DroppedDown());
    EXPECT_TRUE(list->state().expanded);
    EXPECT_EQ(parts->SpinEdit1->Text().toStdString(), "150") << "nothing applied while open";
    actions->doAction(QAccessibleActionInterface::showMenuAction());
    EXPECT_FALSE(parts->ComboBox1->DroppedDown());
    EXPECT_TRUE(QTest::qWaitFor([this] {
        return parts->SpinEdit1->Text() == QStringLiteral("157");
    })) << "Dale's suggested height was not applied: "
        << parts->SpinEdit1->Text().toStdString();
    EXPECT_EQ(parts->SpinEdit2->Text().toStdString(), "69");
}

TEST_F(AccessibilityTest, ResultBoxAndOkHaveRussianNamesAndOkCalculatesByItsAction) {
    QAccessibleInterface* memo = InterfaceOf(parts->Memo1);
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->text(QAccessible::Name).toStdString(), ui::texts::kMemo1Name);
    QAccessibleInterface* ok = InterfaceOf(parts->BitBtn1);
    ASSERT_NE(ok, nullptr);
    // Named by what it shows (voice control says what it sees); its description says
    // what it does.
    EXPECT_TRUE(ok->text(QAccessible::Name).contains(QStringLiteral("OK")))
        << ok->text(QAccessible::Name).toStdString();
    EXPECT_EQ(ok->text(QAccessible::Description).toStdString(), ui::texts::kBitBtn1Description);
    EXPECT_EQ(parts->BitBtn1->text().toStdString(), ui::texts::kBitBtn1Caption)
        << "the caption stays";

    QAccessibleValueInterface* mass = InterfaceOf(parts->SpinEdit2)->valueInterface();
    ASSERT_NE(mass, nullptr);
    mass->setCurrentValue(80);
    QAccessibleActionInterface* press = ok->actionInterface();
    ASSERT_NE(press, nullptr);
    press->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(QTest::qWaitFor([this] { return !parts->Memo1Text().empty(); }));
    QAccessibleTextInterface* text = memo->textInterface();
    ASSERT_NE(text, nullptr);
    const QStringList lines = text->text(0, text->characterCount()).split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(QString::fromStdString(MemoUtf8()).split(QStringLiteral("\r\n")).mid(0, 6), lines);
    EXPECT_TRUE(lines[2].contains(QStringLiteral("8")) &&
                lines[2].contains(QStringLiteral("0782156237037")))
        << lines[2].toStdString();
}

// ---- The menu bar ----------------------------------------------------------------------

TEST_F(AccessibilityTest, TheSnappingItemIsACheckBoxWithItsStateAndItsCaption) {
    QAccessibleInterface* bar = InterfaceOf(parts->MainMenu1);
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->childCount(), 4);
    struct Item {
        QAction* item;
        QAccessible::Role role;
        const char* name;
    };
    const std::vector<Item> rows = {
        {parts->Snap1, QAccessible::CheckBox, ui::texts::kSnapOff},
        {parts->N1, QAccessible::MenuItem, ui::texts::kN1Caption},
        {parts->N3, QAccessible::MenuItem, ui::texts::kN3Caption},
        {parts->about1, QAccessible::MenuItem, ui::texts::kAbout1Caption}};
    for (int index = 0; index < 4; ++index) {
        const Item& row = rows[static_cast<std::size_t>(index)];
        SCOPED_TRACE(row.name);
        QAccessibleInterface* item = bar->child(index);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->object(), row.item);
        EXPECT_EQ(item->role(), row.role);
        EXPECT_EQ(item->text(QAccessible::Name).toStdString(), row.name);
        EXPECT_EQ(bar->indexOfChild(item), index) << "the bar finds its item";
        EXPECT_EQ(item->parent(), bar);
        EXPECT_EQ(item->state().checkable, row.item == parts->Snap1);
        EXPECT_FALSE(item->state().checked);
        EXPECT_EQ(item->rect().center(), parts->MainMenu1->mapToGlobal(
                                             parts->MainMenu1->actionGeometry(row.item).center()));
    }
    EXPECT_EQ(bar->child(0)->text(QAccessible::Accelerator).toStdString(), "Alt+S");

    // Pressed through its action: the state flips, the command runs, the caption follows.
    QAccessibleInterface* snap = bar->child(0);
    snap->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(parts->ScreenSnap());
    EXPECT_TRUE(snap->state().checked);
    EXPECT_EQ(snap->text(QAccessible::Name).toStdString(), ui::texts::kSnapOn);
    snap->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_FALSE(parts->ScreenSnap());
    EXPECT_FALSE(snap->state().checked);
}

// ---- Text questions ----------------------------------------------------------------------

TEST(TextSegmentTest, EverySegmentQuestionHasAnAnswerAtEveryOffset) {
    using ui::SegmentPlace;
    struct Case {
        const char* text;
        int offset;
        QAccessible::TextBoundaryType boundary;
        SegmentPlace place;
        int start;
        int end;
    };
    const std::vector<Case> cases = {
        // Words begin with a letter or digit and take what follows them up to the next word.
        {"150", 3, QAccessible::WordBoundary, SegmentPlace::At, 0, 3}, // the end: last word
        {"150", 0, QAccessible::WordBoundary, SegmentPlace::At, 0, 3},
        {"150", 3, QAccessible::WordBoundary, SegmentPlace::Before, 0, 0},
        {"150", 3, QAccessible::WordBoundary, SegmentPlace::After, 3, 3},
        {"+50", 0, QAccessible::WordBoundary, SegmentPlace::At, 0, 1},
        {"+50", 3, QAccessible::WordBoundary, SegmentPlace::At, 1, 3},
        {"+50", 3, QAccessible::WordBoundary, SegmentPlace::Before, 0, 1},
        {"1,5", 1, QAccessible::WordBoundary, SegmentPlace::At, 0, 2},
        {"1,5", 0, QAccessible::WordBoundary, SegmentPlace::After, 2, 3},
        {"1-3-2024_9-7-3.txt", 18, QAccessible::WordBoundary, SegmentPlace::At, 15, 18},
        {"1-3-2024_9-7-3.txt", 15, QAccessible::WordBoundary, SegmentPlace::Before, 13, 15},
        {"my report.txt", 2, QAccessible::WordBoundary, SegmentPlace::At, 0, 3},
        {"", 0, QAccessible::WordBoundary, SegmentPlace::At, 0, 0},
        {"", 0, QAccessible::CharBoundary, SegmentPlace::At, 0, 0},
        // Characters; at the end there is none.
        {"150", 1, QAccessible::CharBoundary, SegmentPlace::At, 1, 2},
        {"150", 3, QAccessible::CharBoundary, SegmentPlace::At, 3, 3},
        {"150", 3, QAccessible::CharBoundary, SegmentPlace::Before, 2, 3},
        {"150", 0, QAccessible::CharBoundary, SegmentPlace::Before, 0, 0},
        // One line, one sentence, one paragraph: the whole text.
        {"150", 3, QAccessible::LineBoundary, SegmentPlace::At, 0, 3},
        {"150", 1, QAccessible::SentenceBoundary, SegmentPlace::At, 0, 3},
        {"150", 2, QAccessible::ParagraphBoundary, SegmentPlace::After, 3, 3},
        {"150", 0, QAccessible::NoBoundary, SegmentPlace::At, 0, 3},
        // Outside the text: no segment.
        {"150", 4, QAccessible::WordBoundary, SegmentPlace::At, -1, -1},
        {"150", -1, QAccessible::CharBoundary, SegmentPlace::At, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " @" + std::to_string(c.offset) + " boundary " +
                     std::to_string(c.boundary) + " place " +
                     std::to_string(static_cast<int>(c.place)));
        const ui::TextSegment segment =
            ui::FindTextSegment(QString::fromUtf8(c.text), c.offset, c.boundary, c.place);
        EXPECT_EQ(std::pair(segment.start, segment.end), std::pair(c.start, c.end));
    }
}

// Every one-line text box answers the word at its very end (where Qt's own answer never
// comes): the spin fields and the save dialog's file name.
TEST_F(AccessibilityTest, TheWordAtTheEndOfEveryTextIsAnsweredAndRead) {
    services.saveDialogAnswer =
        [this](const platform::SaveFileRequest& request) -> std::optional<QString> {
        platform::QtSaveDialog dialog(services, form.get());
        dialog.Prepare(request);
        QLineEdit* name = nullptr;
        for (QLineEdit* edit : dialog.findChildren<QLineEdit*>()) {
            if (edit->text().endsWith(QStringLiteral(".txt")) || edit->text().contains(u'_')) {
                name = edit;
            }
        }
        EXPECT_NE(name, nullptr) << "the dialog has a file name box";
        if (name == nullptr) {
            return std::nullopt;
        }
        name->setText(QStringLiteral("отчёт за март.txt"));
        QAccessibleInterface* box = QAccessible::queryAccessibleInterface(name);
        EXPECT_NE(box, nullptr);
        if (box == nullptr || box->textInterface() == nullptr) {
            ADD_FAILURE() << "the file name box has no text";
            return std::nullopt;
        }
        EXPECT_EQ(box->role(), QAccessible::EditableText);
        QAccessibleTextInterface* text = box->textInterface();
        const int length = text->characterCount();
        int start = -1;
        int end = -1;
        EXPECT_EQ(text->textAtOffset(length, QAccessible::WordBoundary, &start, &end).toStdString(),
                  "txt");
        EXPECT_EQ(std::pair(start, end), std::pair(length - 3, length));
        EXPECT_EQ(
            text->textBeforeOffset(length, QAccessible::WordBoundary, &start, &end).toStdString(),
            "март.");
        EXPECT_EQ(text->text(0, length).toStdString(), "отчёт за март.txt");
        return std::nullopt; // cancelled
    };
    for (ui::TSpinEdit* field : {parts->SpinEdit1, parts->SpinEdit2, parts->SpinEdit3}) {
        QAccessibleTextInterface* text = InterfaceOf(field)->textInterface();
        ASSERT_NE(text, nullptr);
        const int length = text->characterCount();
        int start = -1;
        int end = -1;
        EXPECT_EQ(text->textAtOffset(length, QAccessible::WordBoundary, &start, &end),
                  field->Text());
        EXPECT_EQ(std::pair(start, end), std::pair(0, length));
    }
    parts->N1->trigger();
    EXPECT_EQ(services.saveDialogs.size(), 1u);
}

// ---- The keyboard and the menu bar ---------------------------------------------------------

// F10 enters the menu bar as a tap of Alt does; a command chosen there gives the keyboard
// back to the control that had it, also after a box or dialog took the focus meanwhile.
TEST_F(AccessibilityTest, AfterAMenuCommandChosenFromTheKeyboardTheFocusIsBackInItsControl) {
    // The save dialog opens for real, takes the focus and is cancelled, as a user cancels
    // it; then the main window is active again, as the desktop's services make it.
    services.saveDialogAnswer = [this](const platform::SaveFileRequest& request) {
        platform::QtSaveDialog dialog(services, form.get());
        dialog.Prepare(request);
        const testsupport::ExpectModal cancel(
            [](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
        const std::optional<QString> confirmed = dialog.Ask();
        form->activateWindow();
        return confirmed;
    };
    struct Case {
        const char* what;
        QWidget* control;
        int rights; // how far along the bar: Snap1, N1, N3, about1
    };
    const std::vector<Case> cases = {
        {"Snap in the height field", parts->SpinEdit1, 0},
        {"save dialog cancelled from the list", parts->ComboBox1, 1},
        {"quick save from OK", parts->BitBtn1, 2},
        {"about from the result box", parts->Memo1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.control->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), c.control);
        QTest::keyClick(c.control, Qt::Key_F10);
        ASSERT_EQ(QApplication::focusWidget(), parts->MainMenu1) << "F10 enters the menu bar";
        EXPECT_EQ(parts->MainMenu1->activeAction(), parts->Snap1);
        for (int i = 0; i < c.rights; ++i) {
            QTest::keyClick(parts->MainMenu1, Qt::Key_Right);
        }
        QTest::keyClick(parts->MainMenu1, Qt::Key_Return);
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == c.control; }))
            << "the focus is on "
            << (QApplication::focusWidget() != nullptr
                    ? QApplication::focusWidget()->metaObject()->className()
                    : "nothing");
        EXPECT_EQ(parts->MainMenu1->activeAction(), nullptr);
    }
    EXPECT_EQ(services.saveDialogs.size(), 1u);
    EXPECT_EQ(services.boxes.size(), 1U) << "the quick save's confirmation";
    EXPECT_EQ(services.openedDocuments.size(), 1U);
}

TEST_F(AccessibilityTest, F10LeavesTheMenuBarAgainAndEscapeToo) {
    parts->SpinEdit2->setFocus(Qt::TabFocusReason);
    QTest::keyClick(parts->SpinEdit2, Qt::Key_F10);
    ASSERT_EQ(QApplication::focusWidget(), parts->MainMenu1);
    QTest::keyClick(parts->MainMenu1, Qt::Key_F10);
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(parts->SpinEdit2));
    QTest::keyClick(parts->SpinEdit2, Qt::Key_F10);
    QTest::keyClick(parts->MainMenu1, Qt::Key_Escape);
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(parts->SpinEdit2));
    EXPECT_EQ(parts->MainMenu1->activeAction(), nullptr);
}

// ---- The results -------------------------------------------------------------------------

// When OK has filled the result box, the box's notification carries the first line.
TEST_F(AccessibilityTest, TheResultBoxAnnouncesItsFirstLine) {
    QAccessibleInterface* memo = InterfaceOf(parts->Memo1);
    ASSERT_NE(memo, nullptr);
    parts->BitBtn1->click();
    QObject* announcement = nullptr;
    for (QObject* child : parts->Memo1->children()) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(child);
        if (iface != nullptr && iface->role() == QAccessible::Notification) {
            announcement = child;
        }
    }
    ASSERT_NE(announcement, nullptr);
    QAccessibleInterface* notification = QAccessible::queryAccessibleInterface(announcement);
    EXPECT_EQ(notification->text(QAccessible::Name), parts->Memo1->document()->firstBlock().text());
    EXPECT_TRUE(notification->text(QAccessible::Name).startsWith(QString::fromUtf8("Рост = ")));
    EXPECT_EQ(notification->text(QAccessible::Description).toStdString(), ui::texts::kMemo1Name);
    EXPECT_EQ(notification->parent(), memo);
    EXPECT_FALSE(notification->state().invisible);
    EXPECT_EQ(QApplication::focusWidget(), parts->Memo1) << "the focus did not move";
}

// ---- What is heard of changes the user did not type ---------------------------------------

// The text that `source` last announced (its notification's name), or nothing.
QString Announced(QObject* source) {
    for (QObject* child : source->children()) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(child);
        if (iface != nullptr && iface->role() == QAccessible::Notification) {
            return iface->text(QAccessible::Name);
        }
    }
    return {};
}

TEST_F(AccessibilityTest, TheListTellsWhatItSetAndThatAnEntryShownWhileClosedIsNotApplied) {
    parts->SpinEdit1->SetValue(170);
    parts->SpinEdit2->SetValue(90);
    parts->ComboBox1->setFocus(Qt::TabFocusReason);
    // Opened and closed on the same character: the typed values are replaced, and said so.
    parts->ComboBox1->showPopup();
    parts->ComboBox1->hidePopup();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Announced(parts->ComboBox1).isEmpty(); }));
    EXPECT_EQ(Announced(parts->ComboBox1).toStdString(), "Рост чела 150, Масса чела 60");

    // Down while the list is closed: the character shown, and that it is not applied.
    QTest::keyClick(parts->ComboBox1, Qt::Key_Down);
    ASSERT_EQ(parts->ComboBox1->currentIndex(), 1);
    EXPECT_EQ(Announced(parts->ComboBox1).toStdString(),
              "Gadget Hackwrench, не применён, пока список не открыт и не закрыт");
    EXPECT_EQ(parts->SpinEdit1->Text().toStdString(), "150") << "nothing applied";
    // Back on the character applied: only its name.
    QTest::keyClick(parts->ComboBox1, Qt::Key_Up);
    EXPECT_EQ(Announced(parts->ComboBox1).toStdString(), "Chip");
}

TEST_F(AccessibilityTest, TheClosedListsHiddenEntriesRaiseNoSelectionOfTheirOwn) {
    // A selection in the hidden drop-down reads as a list that opened: the drop-down's view is
    // not told of the entry shown while the list is closed.
    parts->ComboBox1->setFocus(Qt::TabFocusReason);
    QSignalSpy selected(parts->ComboBox1->view()->selectionModel(),
                        &QItemSelectionModel::selectionChanged);
    QTest::keyClick(parts->ComboBox1, Qt::Key_Down);
    ASSERT_EQ(parts->ComboBox1->currentIndex(), 1);
    EXPECT_EQ(selected.count(), 0);
    // The entry shown is still the one selected there, where a screen reader reads it, and
    // where the drop-down opens.
    EXPECT_EQ(parts->ComboBox1->view()->currentIndex().row(), 1);
    parts->ComboBox1->showPopup();
    EXPECT_EQ(parts->ComboBox1->view()->currentIndex().row(), 1);
    parts->ComboBox1->hidePopup();
}

TEST_F(AccessibilityTest, AFieldCorrectedOrEmptiedSaysSoWithItsName) {
    const struct {
        ui::TSpinEdit* field;
        const char* typed;
        const char* said;
    } cases[] = {
        {parts->SpinEdit1, "999", "Рост чела исправлено на 230"},
        {parts->SpinEdit3, "5", "Max груз чела исправлено на 20"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        c.field->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(c.typed));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(Announced(c.field).toStdString(), c.said);
    }
    // Emptied: heard as empty, not as the minimum it reads as.
    parts->SpinEdit2->setFocus(Qt::TabFocusReason);
    QTest::keyClick(parts->SpinEdit2, Qt::Key_Backspace);
    ASSERT_TRUE(parts->SpinEdit2->Text().isEmpty());
    EXPECT_EQ(Announced(parts->SpinEdit2).toStdString(), "Масса чела пусто");
    // A value in range is not corrected and says nothing new.
    parts->SpinEdit2->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(parts->SpinEdit2, QStringLiteral("80"));
    QTest::keyClick(parts->SpinEdit2, Qt::Key_Tab);
    EXPECT_EQ(Announced(parts->SpinEdit2).toStdString(), "Масса чела пусто");
}

TEST_F(AccessibilityTest, TheTextBoxInsideAFieldIsSilent) {
    // Its own events (the selection dropped on leaving, each edit again) must not be heard: an
    // object with no state at all is left unspoken.
    for (ui::TSpinEdit* field : {parts->SpinEdit1, parts->SpinEdit2, parts->SpinEdit3}) {
        QAccessibleInterface* part = InterfaceOf(field->Edit());
        ASSERT_NE(part, nullptr);
        const QAccessible::State state = part->state();
        EXPECT_TRUE(state.disabled && state.invisible);
        EXPECT_FALSE(state.focused || state.focusable || state.editable || state.selectableText);
        EXPECT_EQ(InterfaceOf(field)->childCount(), 0) << "not in the tree either";
    }
}

TEST_F(AccessibilityTest, AfterAnAccessKeyTheKeyboardStaysInItsControlAndTheNewStateIsSaid) {
    parts->SpinEdit1->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form.get(), Qt::Key_S, Qt::AltModifier);
    ASSERT_TRUE(parts->Snap1->isChecked());
    EXPECT_EQ(Announced(parts->MainMenu1).toStdString(), "Snap V отмечено");
    // A screen reader holds keys a while: the access key's Alt may reach the menu bar only
    // after the command, as a tap of its own, which takes the keyboard into the bar. It is
    // sent back to the field.
    QTest::keyClick(parts->SpinEdit1, Qt::Key_Alt);
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return QApplication::focusWidget() == parts->SpinEdit1 &&
               parts->MainMenu1->activeAction() == nullptr;
    })) << "the keyboard is in "
        << (QApplication::focusWidget() != nullptr
                ? QApplication::focusWidget()->metaObject()->className()
                : "nothing");
    QTest::keyClick(parts->SpinEdit1, Qt::Key_Up);
    EXPECT_EQ(parts->SpinEdit1->Text().toStdString(), "151") << "Up steps the field";

    // Alt held, S, and Alt let go of only once the bar has let go of the item.
    QTest::keyPress(parts->SpinEdit1, Qt::Key_Alt, Qt::AltModifier);
    QTest::keyClick(form.get(), Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(Announced(parts->MainMenu1).toStdString(), "Snap X не отмечено");
    ASSERT_TRUE(QTest::qWaitFor([&] { return parts->MainMenu1->activeAction() == nullptr; }));
    QCoreApplication::sendPostedEvents(); // what the bar's letting go set in motion
    QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Alt);
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return QApplication::focusWidget() == parts->SpinEdit1 &&
               parts->MainMenu1->activeAction() == nullptr;
    })) << "the access key's late Alt kept the keyboard in the menu bar";
    QCoreApplication::sendPostedEvents();
    // Later, a tap of Alt is the user's own: it enters the menu bar, and the bar keeps it.
    QTest::keyClick(parts->SpinEdit1, Qt::Key_Alt);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(QApplication::focusWidget(), parts->MainMenu1);
    EXPECT_EQ(parts->MainMenu1->activeAction(), parts->Snap1);
    QTest::keyClick(parts->MainMenu1, Qt::Key_Escape);
}

TEST_F(AccessibilityTest, AfterOkTheResultBoxIsReadFromItsFirstLine) {
    parts->BitBtn1->click();
    EXPECT_EQ(parts->Memo1->textCursor().position(), 0);
    EXPECT_EQ(parts->Memo1->document()->blockCount(), 6) << "the six lines";
}

TEST_F(AccessibilityTest, TheWindowsIconNameIsTheApplicationTitle) {
    EXPECT_EQ(form->windowIconText(), platform::ApplicationTitle());
    EXPECT_NE(form->windowIconText(), form->windowTitle());
}

} // namespace
