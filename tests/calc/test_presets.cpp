// The four characters and their heights in centimetres.
#include <gtest/gtest.h>

#include <cmath>

#include "calc/Presets.h"

namespace {

struct PresetCase {
    std::size_t index;
    const char* listText;
    std::int32_t humanHeightCm;
    std::int32_t humanMassKg;
    double heightCm; // to 17 significant digits
    double heightCmHex;
    double decimal; // the double nearest to the exact decimal product
};

const PresetCase kPresets[] = {
    {0, "Chip", 150, 60, 6.9850000000000003, 0x1.bf0a3d70a3d71p+2, 6.985},
    {1, "Gadget Hackwrench", 160, 70, 7.6200000000000001, 0x1.e7ae147ae147bp+2, 7.62},
    {2, "Monterey Jack", 200, 130, 9.6519999999999992, 0x1.34dd2f1a9fbe7p+3, 9.652},
    {3, "Dale", 157, 69, 7.3659999999999997, 0x1.d76c8b4395810p+2, 7.366},
};

TEST(Presets, TableHoldsTheFourCharactersInListOrder) {
    ASSERT_EQ(calc::RescuerPresets.size(), 4U);
    const double inches[] = {2.75, 3.0, 3.8, 2.9};
    for (const PresetCase& c : kPresets) {
        SCOPED_TRACE(c.listText);
        const calc::TRescuerPreset& row = calc::RescuerPresets[c.index];
        EXPECT_EQ(row.ListText, c.listText);
        EXPECT_EQ(row.HeightInches, inches[c.index]);
        EXPECT_EQ(row.HumanHeightCm, c.humanHeightCm);
        EXPECT_EQ(row.HumanMassKg, c.humanMassKg);
        // Every suggestion lies inside its field, so applying a preset never clamps.
        EXPECT_GE(row.HumanHeightCm, 140);
        EXPECT_LE(row.HumanHeightCm, 230);
        EXPECT_GE(row.HumanMassKg, 30);
        EXPECT_LE(row.HumanMassKg, 170);
    }
}

TEST(Presets, InchesToCmIsTheExtendedNumberNearestToTwoPointFiftyFour) {
    // 2.54 = 0xA28F5C28F5C28F5C.28F5...p-62: the 64-bit significand rounds down.
    const calc::ExtendedParts parts = calc::PartsOf(calc::InchesToCm);
    EXPECT_EQ(parts.significand, 0xA28F5C28F5C28F5CULL);
    EXPECT_EQ(parts.exponent, -62);
    EXPECT_NE(calc::InchesToCm, static_cast<calc::Extended>(2.54));
}

TEST(Presets, HeightsInCentimetresAreExactToTheLastBit) {
    for (const PresetCase& c : kPresets) {
        SCOPED_TRACE(c.listText);
        const double cm = calc::InchesToCentimetres(calc::RescuerPresets[c.index].HeightInches);
        EXPECT_EQ(cm, c.heightCm);
        EXPECT_EQ(cm, c.heightCmHex);
        EXPECT_EQ(cm, c.decimal);
        // ... and equal to a plain double multiplication.
        EXPECT_EQ(cm, 2.54 * calc::RescuerPresets[c.index].HeightInches);
    }
}

} // namespace
