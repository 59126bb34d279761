// Hostile input through the real window: long pastes, characters outside code page 1251 and
// every control character. Nothing may crash, no field may hold more than three characters,
// and nothing may read as a number that the reading rule refuses.
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <string>
#include <vector>

#include "calc/Scaling.h"
#include "platform/Locale.h"
#include "tests/support/WindowTest.h"
#include "ui/ReadInteger.h"
#include "ui/TSpinEdit.h"

namespace {

class HostileInputTest : public testsupport::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        ShowWindow();
    }

    // Pastes over the whole text of the field, as a user does with Ctrl+A and Ctrl+V.
    static void PasteOver(ui::TSpinEdit* field, const QString& text) {
        QGuiApplication::clipboard()->setText(text);
        field->Edit()->setFocus(Qt::TabFocusReason);
        field->Edit()->selectAll();
        QTest::keyClick(field->Edit(), Qt::Key_V, Qt::ControlModifier);
    }

    // Sends one key press carrying the text, as the keyboard does for a character that has no
    // key of its own (Qt Test's key clicks know only ASCII).
    static void Type(QWidget* widget, const QString& text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, text);
        QApplication::sendEvent(widget, &release);
    }

    // The field's value is what the reading rule makes of its text, never more.
    static void ExpectReadByTheRule(const ui::TSpinEdit* field) {
        const std::optional<std::int32_t> read = ui::ReadInteger(field->Text());
        EXPECT_EQ(field->Value(), read.value_or(field->MinValue()));
    }
};

TEST_F(HostileInputTest, LongPastesAreCutToThreeCharactersAndReadByTheRule) {
    const std::vector<QString> pastes = {
        QString(10000, QLatin1Char('9')),
        QStringLiteral("2") + QString(5000, QLatin1Char('0')),
        QString(4096, QLatin1Char('-')),
        QStringLiteral("$") + QString(300, QLatin1Char('F')),
        QString(100000, QLatin1Char(' ')) + QStringLiteral("150"),
        QStringLiteral("150\n151\n152"),
    };
    for (const QString& paste : pastes) {
        SCOPED_TRACE(paste.left(12).toStdString());
        PasteOver(form->SpinEdit1, paste);
        EXPECT_LE(form->SpinEdit1->Text().size(), 3);
        ExpectReadByTheRule(form->SpinEdit1);
    }
}

TEST_F(HostileInputTest, DigitsOfOtherScriptsAndCharactersOutsideTheCodePageAreNoNumber) {
    // Each of these looks like a number to someone, but only ASCII digits count.
    const std::vector<const char*> pastes = {
        "١٥٠",    // Arabic-Indic digits
        "１５０", // full-width digits
        "۱۵۰",    // Persian digits
        "¹⁵⁰",    // superscripts
        "😀",      // outside the basic plane
        "1😀",
        "Ⅻ",         // a Roman numeral
        "₁₂",        // subscripts
        "1\u200b5",  // a zero-width space between digits
        "\u00a0150", // a no-break space is not a space
    };
    for (const char* utf8 : pastes) {
        SCOPED_TRACE(utf8);
        PasteOver(form->SpinEdit2, QString::fromUtf8(utf8));
        EXPECT_EQ(form->SpinEdit2->Value(), form->SpinEdit2->MinValue());
        ExpectReadByTheRule(form->SpinEdit2);
    }

    // Left with such a text, the field keeps it, and OK calculates with the minimum.
    PasteOver(form->SpinEdit2, QString::fromUtf8("１５０"));
    QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
    const std::string text = form->SpinEdit2->Text().toStdString();
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(ui::RescuerMassG,
              calc::ComputeScaling(ui::RescuerHeightCm, 150, form->SpinEdit2->MinValue(), 25)
                  .RescuerMassG);
    EXPECT_TRUE(services.boxes.empty());
}

TEST_F(HostileInputTest, EveryControlCharacterTypedLeavesAFieldThatReadsByTheRule) {
    ui::TSpinEdit* field = form->SpinEdit3;
    for (int code = 0; code < 32; ++code) {
        SCOPED_TRACE(code);
        field->Edit()->setFocus(Qt::TabFocusReason);
        field->Edit()->setText(QStringLiteral("42"));
        const int beepsBefore = services.beeps;
        Type(field->Edit(), QString(QChar(static_cast<char16_t>(code))));
        // Carriage return is the one control character refused with a beep.
        EXPECT_EQ(services.beeps - beepsBefore, code == '\r' ? 1 : 0);
        EXPECT_LE(field->Text().size(), 3);
        ExpectReadByTheRule(field);
    }
    EXPECT_TRUE(form->Memo1Text().empty()) << "no control character presses OK from a field";
}

TEST_F(HostileInputTest, TypedCharactersOutsideTheRuleBeepAndLeaveTheTextAlone) {
    ui::TSpinEdit* field = form->SpinEdit1;
    field->Edit()->setFocus(Qt::TabFocusReason);
    field->Edit()->setText(QStringLiteral("15"));
    field->Edit()->setCursorPosition(2);
    const std::vector<const char*> typed = {"Ж", "ё", "€", "😀", "١", "０", "\u00a0", "x", "$"};
    for (const char* utf8 : typed) {
        SCOPED_TRACE(utf8);
        const int beepsBefore = services.beeps;
        Type(field->Edit(), QString::fromUtf8(utf8));
        EXPECT_EQ(field->Text(), "15");
        EXPECT_GE(services.beeps - beepsBefore, 1);
    }
}

} // namespace
