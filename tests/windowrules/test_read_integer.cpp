// The spin field's reading rule on its own: what a text reads as, before any range applies.
#include <QString>
#include <cstdint>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

#include "windowrules/ReadInteger.h"

namespace {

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

} // namespace
