// The error box's text: the period appended after a character above the period, and the
// decimal separator as one code page 1251 character.
#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <vector>

#include "windowrules/DecimalSeparator.h"
#include "windowrules/ErrorBox.h"

namespace {

TEST(ErrorBoxText, AppendsAPeriodOnlyAfterACharacterAboveThePeriod) {
    struct Case {
        const char* message;
        const char* shown;
    };
    const std::vector<Case> cases = {
        {"Integer overflow", "Integer overflow."},
        {"Floating point division by zero", "Floating point division by zero."},
        {"I/O error 28", "I/O error 28."},
        {"Done.", "Done."},
        {"(see above)", "(see above)"},
        {"Stop!", "Stop!"},
        {"a,", "a,"},
        {"trailing space ", "trailing space "},
        {"dash-", "dash-"}, // '-' is 45, below the period
        {"slash/", "slash/."},
        {"на С:\\", "на С:\\."},
        {"сохранён", "сохранён."}, // a letter beyond ASCII
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(windowrules::ErrorBoxText(c.message), c.shown);
    }
}

TEST(DecimalSeparatorOf, IsTheSymbolsFirstCharacterInCodePage1251OrAPeriod) {
    struct Case {
        std::u16string_view symbol;
        char separator;
    };
    const std::vector<Case> cases = {
        {u",", ','},
        {u".", '.'},
        {u"", '.'},
        {u",.", ','},
        {u"\u066b", '.'},                     // ARABIC DECIMAL SEPARATOR: not in 1251
        {u"\u0436", static_cast<char>(0xE6)}, // ж
        {u"\u00a0", static_cast<char>(0xA0)}, // a no-break space is in the code page
        {u"\xd83d\xde00", '.'},               // outside the basic plane
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::u16string(c.symbol)));
        EXPECT_EQ(windowrules::DecimalSeparatorOf(c.symbol), c.separator);
    }
}

} // namespace
