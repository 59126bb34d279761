// The spin field's reading rule on its own: what a text reads as, before any range applies.
#include <cstdint>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "windowrules/ReadInteger.h"

namespace {

// Each row fixes one point of the grammar: leading spaces, then at most one sign, then an optional
// $, x or 0x prefix, then at least one digit up to the very end. A tab, a trailing space or a sign
// after the prefix makes the whole text unreadable.
TEST(ReadInteger, ReadsSignedDecimalAndHexadecimalToTheEndOfTheText) {
    struct Case {
        std::u16string_view text;
        // Empty means the text is no number, which keeps a refused "-" apart from "-0", which
        // reads as 0.
        std::optional<std::int32_t> expected;
    };
    // The limit depends on the sign, in hexadecimal too: $80000000 is 2147483648, one too many,
    // and does not wrap to a negative, while -$80000000 just fits. Leading zeros do not count
    // towards overflow.
    const std::vector<Case> cases = {
        {u"", std::nullopt},
        {u" 12", 12},
        {u"   7", 7},
        {u"+50", 50},
        {u"050", 50},
        {u"-0", 0},
        {u"$A0", 160},
        {u"$FF", 255},
        {u"$ff", 255},
        {u"0x1f", 31},
        {u"0X1F", 31},
        {u"x1F", 31},
        {u"X10", 16},
        {u"-$A", -10},
        {u"+0x10", 16},
        {u"2147483647", 2147483647},
        {u"-2147483648", -2147483647 - 1},
        {u"$7FFFFFFF", 2147483647},
        {u"-$80000000", -2147483647 - 1},
        {u"0000000000002147483647", 2147483647},
        // Not a number.
        {u"1,5", std::nullopt},
        {u"1.5", std::nullopt},
        {u"12 ", std::nullopt},
        {u"--1", std::nullopt},
        {u"+-1", std::nullopt},
        {u"- 1", std::nullopt},
        {u"2147483648", std::nullopt},
        {u"-2147483649", std::nullopt},
        {u"$80000000", std::nullopt},
        {u"99999999999999999999", std::nullopt},
        {u"+", std::nullopt},
        {u"-", std::nullopt},
        {u"$", std::nullopt},
        {u"0x", std::nullopt},
        {u"-x", std::nullopt},
        {u" ", std::nullopt},
        {u"\t1", std::nullopt},
        {u"$-1", std::nullopt},
        {u"$$1", std::nullopt},
        {u"0x$1", std::nullopt},
        {u"00x1", std::nullopt},
        {u"1F", std::nullopt},
        {u"$G", std::nullopt},
        {u"abc", std::nullopt},
        {u"\u0661", std::nullopt}, // ARABIC-INDIC DIGIT ONE
        {u"\uff11", std::nullopt}, // FULLWIDTH DIGIT ONE
    };
    for (const Case& c : cases) {
        // EXPECT_EQ prints only the two results, so the trace supplies the text of the failing
        // row.
        SCOPED_TRACE(testing::PrintToString(std::u16string(c.text)));
        EXPECT_EQ(windowrules::ReadInteger(c.text), c.expected);
    }
}

} // namespace
