// The spin fields' rules without a widget: the value read, the correction on leaving, a step,
// and the typed characters taken, each as a table of texts in the fields' real ranges.
#include <cstdint>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "windowrules/SpinField.h"

namespace {

using windowrules::SpinFields;

// Copies the view into a std::u16string, which gtest prints as a string, so that the trace of a
// failing row names its text.
std::string Shown(std::u16string_view text) {
    return testing::PrintToString(std::u16string(text));
}

TEST(SpinFields, AreTheHeightMassAndLoadFieldsOfTheWindow) {
    struct Expected {
        std::int32_t min, max, value;
    };
    // Row i is compared with SpinFields[i], so these rows must keep the order and number of that
    // table. The tests of Correction and Stepped pick their ranges by the same index.
    const Expected expected[] = {{140, 230, 150}, {30, 170, 60}, {20, 200, 25}};
    for (std::size_t i = 0; i < SpinFields.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(SpinFields[i].MinValue, expected[i].min);
        EXPECT_EQ(SpinFields[i].MaxValue, expected[i].max);
        EXPECT_EQ(SpinFields[i].Value, expected[i].value);
        EXPECT_EQ(SpinFields[i].Increment, 1);
        EXPECT_EQ(SpinFields[i].MaxLength, 3);
    }
}

TEST(ReadValue, IsTheNumberReadUnclampedOrTheMinimumForAnythingElse) {
    struct Case {
        std::u16string_view text;
        std::int32_t value;
    };
    // Every text is read with 140 as the minimum, so 140 here means "not a number". "999" and "-5"
    // come back as they are, since reading does not limit. A "$" starts a hexadecimal number:
    // "$A0" is 10 * 16 + 0 = 160. A space is passed over before the digits but not after them.
    const std::vector<Case> cases = {
        {u"150", 150}, {u"999", 999}, {u"-5", -5},  {u"+50", 50},  {u"050", 50},
        {u"$A0", 160}, {u"$FF", 255}, {u"", 140},   {u"1,5", 140}, {u"abc", 140},
        {u"+", 140},   {u" 7", 7},    {u"7 ", 140},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Shown(c.text));
        EXPECT_EQ(windowrules::ReadValue(c.text, 140), c.value);
    }
}

TEST(Clamp, PullsAValueToTheNearerBound) {
    EXPECT_EQ(windowrules::Clamp(139, 140, 230), 140);
    EXPECT_EQ(windowrules::Clamp(140, 140, 230), 140);
    EXPECT_EQ(windowrules::Clamp(185, 140, 230), 185);
    EXPECT_EQ(windowrules::Clamp(230, 140, 230), 230);
    EXPECT_EQ(windowrules::Clamp(231, 140, 230), 230);
    // One past each end of the 32-bit range: cut to 32 bits, INT32_MAX + 1 would wrap to INT32_MIN
    // and come out as 140 instead of 230.
    EXPECT_EQ(windowrules::Clamp(std::int64_t{INT32_MAX} + 1, 140, 230), 230);
    EXPECT_EQ(windowrules::Clamp(std::int64_t{INT32_MIN} - 1, 140, 230), 140);
}

TEST(Correction, WritesTheBoundPassedAndLeavesEveryOtherTextAsTyped) {
    struct Case {
        std::size_t field;
        std::u16string_view text;
        std::optional<std::int32_t> corrected;
    };
    // No value means that the text stays as typed, either because its number is in range ("050"
    // keeps its zero) or because it is no number at all. An empty text is thus left empty,
    // although ReadValue gives the minimum for it. "$FF" reads 255 and is cut to 230; "-0" reads
    // 0, below the 20 of field 2.
    const std::vector<Case> cases = {
        {0, u"999", 230},
        {1, u"-5", 30},
        {2, u"5", 20},
        {0, u"$FF", 230},
        {0, u"$A0", std::nullopt},
        {1, u"+50", std::nullopt},
        {1, u"050", std::nullopt},
        {0, u"1,5", std::nullopt},
        {1, u"", std::nullopt},
        {0, u"230", std::nullopt},
        {0, u"140", std::nullopt},
        {0, u"231", 230},
        {0, u"139", 140},
        {2, u"-0", 20},
        {2, u"x", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Shown(c.text));
        const auto& f = SpinFields.at(c.field);
        EXPECT_EQ(windowrules::Correction(c.text, f.MinValue, f.MaxValue), c.corrected);
    }
}

TEST(Stepped, StepsFromTheValueReadThroughTheClampingSetter) {
    struct Case {
        // The step is added to the unclamped number and only the sum is clamped: "999" down is 998
        // and so 230, not 229, and "-5" up is -4 and so 140. An empty text starts from the
        // minimum, so up gives 141.
        std::u16string_view text;
        int direction;
        std::int32_t value;
    };
    // SpinEdit1: 140 to 230.
    const std::vector<Case> cases = {
        {u"", +1, 141},    {u"", -1, 140},    {u"230", +1, 230}, {u"230", -1, 229},
        {u"140", -1, 140}, {u"999", +1, 230}, {u"999", -1, 230}, {u"-5", +1, 140},
        {u"+50", +1, 140}, {u"$A0", +1, 161}, {u"1,5", +1, 141}, {u"150", +1, 151},
    };
    const auto& f = SpinFields[0];
    for (const Case& c : cases) {
        SCOPED_TRACE(Shown(c.text) + (c.direction > 0 ? " up" : " down"));
        EXPECT_EQ(windowrules::Stepped(c.text, f.MinValue, f.MaxValue, f.Increment, c.direction),
                  c.value);
    }
    // "+50" in SpinEdit2 reads 50 and steps to 51.
    const auto& mass = SpinFields[1];
    EXPECT_EQ(windowrules::Stepped(u"+50", mass.MinValue, mass.MaxValue, 1, +1), 51);
}

TEST(IsAcceptedCharacter, TakesSignsDigitsTheSeparatorInForceAndControlCharacters) {
    struct Case {
        char16_t typed;
        char16_t separator;
        bool accepted;
    };
    // A "$" cannot be typed although ReadValue understands it. Digits are the ASCII ones alone, so
    // U+0661 is refused, while U+0436 passes in the last row only because it is the separator
    // there.
    const std::vector<Case> cases = {
        {u'0', u',', true},  {u'9', u',', true},       {u'+', u',', true},
        {u'-', u',', true},  {u',', u',', true},       {u'.', u',', false},
        {u'.', u'.', true},  {u',', u'.', false},      {u'\b', u',', true},
        {3, u',', true},     {22, u',', true},         {24, u',', true},
        {26, u',', true},    {u'\r', u',', false},     {u'\n', u',', true},
        {u' ', u',', false}, {u'a', u',', false},      {u'*', u',', false},
        {u'$', u',', false}, {127, u',', false},       {0xA0, u',', false},
        {0xFF, u',', false}, {u'\u0661', u',', false}, {u'\u0436', u'\u0436', true},
    };
    for (const Case& c : cases) {
        // Shown as numbers, since several of these characters have no visible form.
        SCOPED_TRACE(testing::Message()
                     << "typed " << int{c.typed} << ", separator " << int{c.separator});
        EXPECT_EQ(windowrules::IsAcceptedCharacter(c.typed, c.separator), c.accepted);
    }
}

} // namespace
