// What a screen reader sees of the window and what it can do through it: the spin fields as
// spin buttons named by their labels, with their value and range, settable with the same
// clamping as the program's own set; the list, the result box and OK with Russian names.
#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/Application.h"
#include "tests/support/WindowTest.h"
#include "ui/TComboBox.h"
#include "ui/TSpinEdit.h"

namespace {

class AccessibilityTest : public testsupport::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        ShowWindow();
    }

    static QAccessibleInterface* Describe(QObject* object) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
        EXPECT_NE(iface, nullptr);
        return iface;
    }

    struct Row {
        ui::TSpinEdit* field;
        QLabel* label;
    };
    std::vector<Row> Rows() const {
        return {{form->SpinEdit1, form->Label1},
                {form->SpinEdit2, form->Label2},
                {form->SpinEdit3, form->Label3}};
    }
};

TEST_F(AccessibilityTest, SpinFieldsAreSpinButtonsNamedByTheirLabels) {
    for (const Row& row : Rows()) {
        SCOPED_TRACE(row.label->text().toStdString());
        QAccessibleInterface* field = Describe(row.field);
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

        // One child, the text box, named alike; the arrow buttons are not buttons of their
        // own, their steps are the field's increase and decrease actions.
        ASSERT_EQ(field->childCount(), 1);
        QAccessibleInterface* text = field->child(0);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->object(), row.field->Edit());
        EXPECT_EQ(text->role(), QAccessible::EditableText);
        EXPECT_EQ(text->text(QAccessible::Name), row.label->text());
        EXPECT_EQ(text->parent()->object(), row.field);
        EXPECT_EQ(field->indexOfChild(text), 0);
        const QStringList actions = field->actionInterface()->actionNames();
        EXPECT_TRUE(actions.contains(QAccessibleActionInterface::increaseAction()));
        EXPECT_TRUE(actions.contains(QAccessibleActionInterface::decreaseAction()));
    }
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
    QAccessibleValueInterface* value = Describe(form->SpinEdit1)->valueInterface();
    ASSERT_NE(value, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wanted);
        form->SpinEdit1->Edit()->setText(QStringLiteral("$A0"));
        value->setCurrentValue(c.wanted);
        EXPECT_EQ(form->SpinEdit1->Text().toStdString(), c.text);
        EXPECT_EQ(value->currentValue().toInt(), form->SpinEdit1->Value());
    }
    // Something that is no number changes nothing.
    form->SpinEdit1->Edit()->setText(QStringLiteral("$A0"));
    value->setCurrentValue(std::nan(""));
    value->setCurrentValue(QStringLiteral("abc"));
    EXPECT_EQ(form->SpinEdit1->Text().toStdString(), "$A0");
    // The value read is the program's: a text that is no number reads as the minimum.
    EXPECT_EQ(value->currentValue().toInt(), 160);
    form->SpinEdit1->Edit()->setText(QStringLiteral("1,5"));
    EXPECT_EQ(value->currentValue().toInt(), 140);
    EXPECT_TRUE(form->Memo1Text().empty()) << "setting a value runs no handler";
}

TEST_F(AccessibilityTest, IncreaseAndDecreaseStepLikeTheArrows) {
    QAccessibleActionInterface* actions = Describe(form->SpinEdit3)->actionInterface();
    ASSERT_NE(actions, nullptr);
    form->SpinEdit3->Edit()->setText(QString());
    actions->doAction(QAccessibleActionInterface::increaseAction());
    EXPECT_EQ(form->SpinEdit3->Text().toStdString(), "21");
    form->SpinEdit3->SetValue(200);
    actions->doAction(QAccessibleActionInterface::increaseAction());
    EXPECT_EQ(form->SpinEdit3->Text().toStdString(), "200");
    actions->doAction(QAccessibleActionInterface::decreaseAction());
    EXPECT_EQ(form->SpinEdit3->Text().toStdString(), "199");
}

TEST_F(AccessibilityTest, TheListIsNamedForWhatItChoosesAndShowsItsEntryAsItsValue) {
    QAccessibleInterface* list = Describe(form->ComboBox1);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::ComboBox);
    for (int index = 0; index < form->ComboBox1->count(); ++index) {
        form->ComboBox1->setCurrentIndex(index);
        EXPECT_EQ(list->text(QAccessible::Name).toStdString(), "Спасатель");
        EXPECT_EQ(list->text(QAccessible::Value), form->ComboBox1->itemText(index));
    }
    // Its child is the list of the four entries.
    ASSERT_EQ(list->childCount(), 1);
    QAccessibleInterface* entries = list->child(0);
    ASSERT_NE(entries, nullptr);
    EXPECT_EQ(entries->childCount(), 4);
    EXPECT_EQ(entries->parent()->object(), form->ComboBox1);
    // The entry shown is the selected entry of the list, also while the list is closed.
    for (int index = 0; index < entries->childCount(); ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(entries->child(index)->state().selected,
                  entries->child(index)->text(QAccessible::Name) == form->ComboBox1->currentText());
    }

    // Its action opens the drop-down; closing it raises the close-up event, which applies
    // the entry, as any closing does.
    form->ComboBox1->setCurrentIndex(3);
    QAccessibleActionInterface* actions = list->actionInterface();
    ASSERT_NE(actions, nullptr);
    actions->doAction(QAccessibleActionInterface::showMenuAction());
    EXPECT_TRUE(form->ComboBox1->DroppedDown());
    EXPECT_TRUE(list->state().expanded);
    EXPECT_EQ(form->SpinEdit1->Text().toStdString(), "150") << "nothing applied while open";
    actions->doAction(QAccessibleActionInterface::showMenuAction());
    EXPECT_FALSE(form->ComboBox1->DroppedDown());
    EXPECT_TRUE(QTest::qWaitFor([this] {
        return form->SpinEdit1->Text() == QStringLiteral("157");
    })) << "Dale's suggested height was not applied: "
        << form->SpinEdit1->Text().toStdString();
    EXPECT_EQ(form->SpinEdit2->Text().toStdString(), "69");
}

TEST_F(AccessibilityTest, ResultBoxAndOkHaveRussianNamesAndOkCalculatesByItsAction) {
    QAccessibleInterface* memo = Describe(form->Memo1);
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->text(QAccessible::Name).toStdString(), "Результаты расчёта");
    QAccessibleInterface* ok = Describe(form->BitBtn1);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->text(QAccessible::Name).toStdString(), "Рассчитать");
    EXPECT_EQ(form->BitBtn1->text().toStdString(), "OK") << "the caption stays";

    QAccessibleValueInterface* mass = Describe(form->SpinEdit2)->valueInterface();
    ASSERT_NE(mass, nullptr);
    mass->setCurrentValue(80);
    QAccessibleActionInterface* press = ok->actionInterface();
    ASSERT_NE(press, nullptr);
    press->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(QTest::qWaitFor([this] { return !form->Memo1Text().empty(); }));
    QAccessibleTextInterface* text = memo->textInterface();
    ASSERT_NE(text, nullptr);
    const QStringList lines = text->text(0, text->characterCount()).split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(QString::fromStdString(MemoUtf8()).split(QStringLiteral("\r\n")).mid(0, 6), lines);
    EXPECT_TRUE(lines[2].contains(QStringLiteral("8")) &&
                lines[2].contains(QStringLiteral("0782156237037")))
        << lines[2].toStdString();
}

TEST_F(AccessibilityTest, TheWindowsIconNameIsTheApplicationTitle) {
    EXPECT_EQ(form->windowIconText(), platform::ApplicationTitle());
    EXPECT_NE(form->windowIconText(), form->windowTitle());
}

} // namespace
