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

// The row index is the list index: the character list shows these texts in this order. This
// table is the one list of the characters: its size is counted from its rows, and everything
// else that knows the characters (the list, the proof's domain, the reference's heights, the
// golden tables, the example lines, the screen reader's test, the start-up benchmark's plain
// window) takes them from here or fails its build or its test, naming what to change.
inline constexpr auto RescuerPresets = std::to_array<TRescuerPreset>({
    {"Chip", 2.75, 150, 60},
    {"Gadget Hackwrench", 3.0, 160, 70},
    {"Monterey Jack", 3.8, 200, 130},
    {"Dale", 2.9, 157, 69},
});

// The ranges of the three fields a calculation reads: the human's height (cm), body mass (kg)
// and maximum load (kg). The golden tables' generator keeps a copy that it checks against these;
// the proof's domain, the end-to-end test of what screen readers see and the start-up
// benchmark's plain window read them from here.
struct TFieldRange {
    std::int32_t MinValue;
    std::int32_t MaxValue;
};
inline constexpr TFieldRange HumanHeightCmRange{140, 230};
inline constexpr TFieldRange HumanMassKgRange{30, 170};
inline constexpr TFieldRange HumanLoadKgRange{20, 200};

// Applying a preset never pulls a field to its range.
static_assert([] {
    for (const TRescuerPreset& p : RescuerPresets) {
        if (p.HumanHeightCm < HumanHeightCmRange.MinValue ||
            p.HumanHeightCm > HumanHeightCmRange.MaxValue ||
            p.HumanMassKg < HumanMassKgRange.MinValue ||
            p.HumanMassKg > HumanMassKgRange.MaxValue) {
            return false;
        }
    }
    return true;
}());

// 2.54 held at extended precision: the extended number nearest to 2.54 (not the double),
// 0xA28F5C28F5C28F5C × 2^-62, the 64-bit significand rounded down.
inline constexpr Extended InchesToCm = MakeExtended(false, 0xA28F5C28F5C28F5CULL, -62);

// The product InchesToCm × inches formed in extended and rounded once to double when stored,
// in the floating-point state the calculation sets for itself (calc/FloatingPointScope.h).
double InchesToCentimetres(double inches);

} // namespace calc
