// The characters' table and the conversion of their heights. The table itself is checked where
// it is written (calc/Presets.h: every suggestion inside its field); these are the rules that
// the compiler does not check: list texts the list can show, and heights in centimetres that
// are the double nearest to the exact product, row by row, whatever rows the table has.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "calc/Presets.h"

namespace {

// A double written in the fewest decimal digits that read back as it ("2.9"), as the digits
// and their count after the point (29, 1).
struct Decimal {
    std::uint64_t digits = 0;
    int scale = 0;
};

Decimal ShortestDecimal(double value) {
    char text[64];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    EXPECT_EQ(error, std::errc());
    Decimal d;
    bool point = false;
    for (const char* p = text; p != end; ++p) {
        if (*p == '.') {
            point = true;
            continue;
        }
        EXPECT_TRUE(*p >= '0' && *p <= '9') << std::string_view(text, end);
        d.digits = d.digits * 10 + static_cast<std::uint64_t>(*p - '0');
        d.scale += point ? 1 : 0;
    }
    return d;
}

// The double nearest to 2.54 × the decimal inches, by the decimal product read as text.
double NearestToDecimalProduct(double inches) {
    const Decimal d = ShortestDecimal(inches);
    std::string product = std::to_string(d.digits * 254);
    const auto scale = static_cast<std::size_t>(d.scale + 2);
    product.insert(0, scale + 1 > product.size() ? scale + 1 - product.size() : 0, '0');
    product.insert(product.size() - scale, ".");
    return std::strtod(product.c_str(), nullptr);
}

TEST(Presets, ListTextsArePlainAsciiDistinctAndNotEmpty) {
    // The list shows each text as it is written (ASCII, as code page 1251 and Latin-1 agree);
    // the index is the only link between an entry and its row, so no two entries look alike.
    std::set<std::string_view> seen;
    for (const calc::TRescuerPreset& row : calc::RescuerPresets) {
        SCOPED_TRACE(row.ListText);
        EXPECT_FALSE(row.ListText.empty());
        for (const char c : row.ListText) {
            EXPECT_TRUE(c >= 0x20 && c < 0x7F) << "a character outside printable ASCII";
        }
        EXPECT_TRUE(seen.insert(row.ListText).second) << "two rows with the same text";
    }
}

TEST(Presets, InchesToCmIsTheExtendedNumberNearestToTwoPointFiftyFour) {
    // 2.54 = 0xA28F5C28F5C28F5C.28F5...p-62: the 64-bit significand rounds down.
    const calc::ExtendedParts parts = calc::PartsOf(calc::InchesToCm);
    EXPECT_EQ(parts.significand, 0xA28F5C28F5C28F5CULL);
    EXPECT_EQ(parts.exponent, -62);
    EXPECT_NE(calc::InchesToCm, static_cast<calc::Extended>(2.54));
}

TEST(Presets, HeightsInCentimetresAreTheNearestDoublesOfTheDecimalProducts) {
    for (const calc::TRescuerPreset& row : calc::RescuerPresets) {
        SCOPED_TRACE(row.ListText);
        ASSERT_TRUE(std::isfinite(row.HeightInches) && row.HeightInches > 0);
        const double cm = calc::InchesToCentimetres(row.HeightInches);
        EXPECT_EQ(cm, NearestToDecimalProduct(row.HeightInches));
        // ... and equal to a plain double multiplication.
        EXPECT_EQ(cm, 2.54 * row.HeightInches);
    }
}

TEST(Presets, TheFirstRowGivesTheHeightThatTheWindowStartsWith) {
    // Applied while the window is created: 6.9850000000000003 cm, to the last bit.
    EXPECT_EQ(calc::InchesToCentimetres(calc::RescuerPresets.front().HeightInches),
              0x1.bf0a3d70a3d71p+2);
}

TEST(Presets, TheDecimalProductIsReadFromTheShortestDigits) {
    // The helper above, on the heights whose digits are known.
    const struct {
        double inches;
        double cm;
    } cases[] = {{2.75, 6.985}, {3.0, 7.62}, {3.8, 9.652}, {2.9, 7.366}, {0.5, 1.27}, {12, 30.48}};
    for (const auto& c : cases) {
        EXPECT_EQ(NearestToDecimalProduct(c.inches), c.cm) << c.inches;
    }
}

} // namespace
