// The rules of the window's integer spin fields, without a widget: their settings, the value a
// text reads as, the clamping setter, the correction when a field is left, one step, and which
// typed characters a field takes. The desktop's field (ui/TSpinEdit) and the web page's fields
// both follow them. Texts are UTF-16 code units, as both front ends hold them.
//
// A field's text is its only state: every rule here takes the text as it stands.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "calc/Presets.h"

namespace windowrules {

// One field's fixed settings.
struct TSpinFieldSettings {
    std::int32_t MinValue;
    std::int32_t MaxValue;
    std::int32_t Value;     // at start
    std::int32_t Increment; // one step
    int MaxLength;          // characters the text may hold, typed or pasted
};

// SpinEdit1 (human height, cm), SpinEdit2 (human mass, kg) and SpinEdit3 (human maximum load,
// kg), in this order; the ranges are the calculation's.
inline constexpr std::array<TSpinFieldSettings, 3> SpinFields{{
    {calc::HumanHeightCmRange.MinValue, calc::HumanHeightCmRange.MaxValue, 150, 1, 3},
    {calc::HumanMassKgRange.MinValue, calc::HumanMassKgRange.MaxValue, 60, 1, 3},
    {calc::HumanLoadKgRange.MinValue, calc::HumanLoadKgRange.MaxValue, 25, 1, 3},
}};

// The field's value: the text by the reading rule (windowrules/ReadInteger.h), or minValue
// when it is not a number. Never clamps.
std::int32_t ReadValue(std::u16string_view text, std::int32_t minValue);

// value pulled into minValue..maxValue: below gives minValue, above gives maxValue.
std::int32_t Clamp(std::int64_t value, std::int32_t minValue, std::int32_t maxValue);

// What the field writes when it is left: the clamped value when clamping would change the value
// read; nothing when the text reads inside the range (it stays as typed, "+50" or "050") or is
// not a number (it stays and goes on reading as minValue).
std::optional<std::int32_t> Correction(std::u16string_view text, std::int32_t minValue,
                                       std::int32_t maxValue);

// The value one step sets: the value read plus direction (+1 or -1) times increment, clamped.
// A text that is not a number steps from minValue; a number beyond a bound steps onto it.
std::int32_t Stepped(std::u16string_view text, std::int32_t minValue, std::int32_t maxValue,
                     std::int32_t increment, int direction);

// Whether a typed character gets into the text: "+", "-", the digits, the decimal separator in
// force and control characters (below 32) other than carriage return. Everything else, space,
// letters, other punctuation and carriage return among it, is refused (the front end beeps).
bool IsAcceptedCharacter(char16_t typed, char16_t decimalSeparator);

} // namespace windowrules
