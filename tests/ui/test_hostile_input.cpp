// Hostile input through the real window: long pastes, characters outside code page 1251 and
// every control character. Nothing may crash, no field may hold more than three characters,
// and nothing but ASCII digits may read as a number. Typed characters outside the rule are in
// the typing table of the input fields' tests.
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <string>
#include <vector>

#include "tests/support/ExampleLines.h"
#include "tests/support/FieldInput.h"
#include "tests/support/WindowTest.h"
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
        field->Edit()->setFocus(Qt::TabFocusReason);
        testsupport::PasteOver(field, text);
    }

    // The result box expected for an example of the shared file ("Chip 150 80 25"), with the
    // separator in force.
    std::string ExpectedBox(const std::string& example) const {
        return testsupport::BoxText(testsupport::ExampleLines(example), separator);
    }

    // Sends one key press carrying the text, as the keyboard does for a character that has no
    // key of its own (Qt Test's key clicks know only ASCII).
    static void Type(QWidget* widget, const QString& text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, text);
        QApplication::sendEvent(widget, &release);
    }
};

TEST_F(HostileInputTest, LongPastesAreCutToTheirFirstThreeCharacters) {
    struct Case {
        const char* what;
        QString paste;
        QString kept;
        std::int32_t value; // SpinEdit1 reads 140 to 230; a text that is no number reads 140
    };
    const std::vector<Case> cases = {
        {"ten thousand nines", QString(10000, QLatin1Char('9')), "999", 999},
        {"a two and zeros", QStringLiteral("2") + QString(5000, QLatin1Char('0')), "200", 200},
        {"minus signs", QString(4096, QLatin1Char('-')), "---", 140},
        {"a long hexadecimal", QStringLiteral("$") + QString(300, QLatin1Char('F')), "$FF", 255},
        {"spaces before a number", QString(100000, QLatin1Char(' ')) + QStringLiteral("150"), "   ",
         140},
        {"several lines", QStringLiteral("150\n151\n152"), "150", 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PasteOver(parts->SpinEdit1, c.paste);
        EXPECT_EQ(parts->SpinEdit1->Text(), c.kept);
        EXPECT_EQ(parts->SpinEdit1->Value(), c.value);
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
        PasteOver(parts->SpinEdit2, QString::fromUtf8(utf8));
        EXPECT_EQ(parts->SpinEdit2->Value(), parts->SpinEdit2->MinValue());
    }

    // Left with such a text, the field keeps it, and OK calculates with the minimum, 30.
    PasteOver(parts->SpinEdit2, QString::fromUtf8("１５０"));
    QTest::mouseClick(parts->BitBtn1, Qt::LeftButton);
    const std::string text = parts->SpinEdit2->Text().toStdString();
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(parts->Memo1Text(), ExpectedBox("Chip 150 30 25"));
    EXPECT_TRUE(services.boxes.empty());
}

TEST_F(HostileInputTest, NoControlCharacterTypedChangesAField) {
    ui::TSpinEdit* field = parts->SpinEdit3;
    for (int code = 0; code < 32; ++code) {
        SCOPED_TRACE(code);
        field->Edit()->setFocus(Qt::TabFocusReason);
        field->Edit()->setText(QStringLiteral("42"));
        const int beepsBefore = services.beeps;
        Type(field->Edit(), QString(QChar(static_cast<char16_t>(code))));
        // Carriage return is the one control character refused with a beep.
        EXPECT_EQ(services.beeps - beepsBefore, code == '\r' ? 1 : 0);
        EXPECT_EQ(field->Text(), "42");
        EXPECT_EQ(field->Value(), 42);
    }
    EXPECT_TRUE(parts->Memo1Text().empty()) << "no control character presses OK from a field";
}

TEST_F(HostileInputTest, APasteKeepsWhatStandsBeforeItsFirstLineBreak) {
    struct Case {
        const char* before; // the field's text, "|" where the caret stands
        const char* pasted;
        const char* after;  // and where the caret stands after the paste
        std::int32_t value; // SpinEdit2 reads 30 to 170; a text that is no number reads 30
    };
    const std::vector<Case> cases = {
        {"|", "80\n", "80|", 80},
        {"|", "80\r\n", "80|", 80},
        {"|", "80\r", "80|", 80},
        {"|", "80\u2029", "80|", 80},
        {"|", "80\u2028x", "80|", 80},
        {"|", "8\n0", "8|", 8},
        {"|", "\n80", "|", 30},
        {"1|5", "0\n", "10|5", 105},
        {"|15", "1\n9", "1|15", 115},
        // Before or inside the text, with room for the break (at most three characters stand
        // in the field): what stood after the caret stays, the caret after what was pasted.
        {"|5", "1\n9", "1|5", 15},
        {"|50", "\n", "|50", 50},
        {"1|5", "\n9", "1|5", 15},
        {"|5", "1\r\n", "1|5", 15},
        {"|", "1234\n", "123|", 123}, // the length limit still holds
        {"15|", "34\n", "153|", 153},
        {"|", "$A0\n", "$A0|", 160}, // and the rest is read by the rule
        {"|", " 5\t\n", " 5\t|", 30},
    };
    ui::TSpinEdit* field = parts->SpinEdit2;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " + " + c.pasted);
        const QString before = QString::fromUtf8(c.before);
        const qsizetype caret = before.indexOf(QLatin1Char('|'));
        field->Edit()->setFocus(Qt::TabFocusReason);
        field->Edit()->setText(QString(before).remove(QLatin1Char('|')));
        field->Edit()->setCursorPosition(static_cast<int>(caret));
        QGuiApplication::clipboard()->setText(QString::fromUtf8(c.pasted));
        QTest::keyClick(field->Edit(), Qt::Key_V, Qt::ControlModifier);
        QString after = field->Text();
        after.insert(field->Edit()->cursorPosition(), QLatin1Char('|'));
        EXPECT_EQ(after.toStdString(), c.after);
        EXPECT_EQ(field->Value(), c.value);
    }
    EXPECT_EQ(services.beeps, 0) << "a paste is not filtered";

    // "80" copied with its line break is read as 80 by the calculation.
    PasteOver(field, QStringLiteral("80\n"));
    QTest::mouseClick(parts->BitBtn1, Qt::LeftButton);
    EXPECT_EQ(parts->Memo1Text(), ExpectedBox("Chip 150 80 25"));
}

} // namespace
