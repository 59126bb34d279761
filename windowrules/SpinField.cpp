/*
 * Reads the text afresh on each call, with minValue replacing what is not a number, then clamps
 * the result for leaving a field or stepping it.
 */
#include "windowrules/SpinField.h"

#include "windowrules/ReadInteger.h"

namespace windowrules {

std::int32_t ReadValue(std::u16string_view text, std::int32_t minValue) {
    return ReadInteger(text).value_or(minValue);
}

std::int32_t Clamp(std::int64_t value, std::int32_t minValue, std::int32_t maxValue) {
    if (value < minValue) {
        return minValue;
    }
    if (value > maxValue) {
        return maxValue;
    }
    return static_cast<std::int32_t>(value);
}

std::optional<std::int32_t> Correction(std::u16string_view text, std::int32_t minValue,
                                       std::int32_t maxValue) {
    const std::int32_t value = ReadValue(text, minValue);
    const std::int32_t clamped = Clamp(value, minValue, maxValue);
    // Unreadable text has become minValue, which clamps to itself while minValue does not exceed
    // maxValue, so it brings no correction.
    if (clamped == value) {
        return std::nullopt;
    }
    return clamped;
}

std::int32_t Stepped(std::u16string_view text, std::int32_t minValue, std::int32_t maxValue,
                     std::int32_t increment, int direction) {
    // The sum is 64-bit, so 2147483647 plus 1 reaches Clamp as 2147483648 and gives maxValue
    // instead of overflowing.
    return Clamp(std::int64_t{ReadValue(text, minValue)} + std::int64_t{direction} * increment,
                 minValue, maxValue);
}

bool IsAcceptedCharacter(char16_t typed, char16_t decimalSeparator) {
    // Carriage return is 13, so this must precede the below-32 test that would accept it.
    if (typed == u'\r') {
        return false;
    }
    if (typed < 32 || typed == u'+' || typed == u'-' || (typed >= u'0' && typed <= u'9')) {
        return true;
    }
    return typed == decimalSeparator;
}

} // namespace windowrules
