// The four characters and the conversion of their heights from inches to centimetres.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "calc/Extended.h"

namespace calc {

struct TRescuerPreset {
    std::string_view ListText;  // entry text of the character list (ASCII)
    double HeightInches;        // the character's height
    std::int32_t HumanHeightCm; // suggested human height, goes into SpinEdit1
    std::int32_t HumanMassKg;   // suggested human mass, goes into SpinEdit2
};

// The row index is the list index: the character list shows these texts in this order.
inline constexpr std::array<TRescuerPreset, 4> RescuerPresets{{
    {"Chip", 2.75, 150, 60},
    {"Gadget Hackwrench", 3.0, 160, 70},
    {"Monterey Jack", 3.8, 200, 130},
    {"Dale", 2.9, 157, 69},
}};

// 2.54 held at extended precision: the extended number nearest to 2.54 (not the double),
// 0xA28F5C28F5C28F5C × 2^-62, the 64-bit significand rounded down.
inline constexpr Extended InchesToCm = MakeExtended(false, 0xA28F5C28F5C28F5CULL, -62);

// The product InchesToCm × inches formed in extended and rounded once to double when stored.
double InchesToCentimetres(double inches);

} // namespace calc
