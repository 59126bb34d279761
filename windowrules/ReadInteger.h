// The reading rule of the spin fields: how a field's text becomes a whole number.
//
// The text is UTF-16 code units, as both front ends hold it (Qt's strings and the browser's),
// so that each reads exactly the characters the user sees. Kept apart from the rest of the
// field's rules so that it can be checked on its own (tests, fuzzing).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace windowrules {

// Leading spaces, one optional "+" or "-", then either decimal digits, or hexadecimal digits
// (either case) after "$", "x", "X", "0x" or "0X", up to the end of the text. Anything else,
// an empty text and a value beyond the signed 32-bit range are not a number.
std::optional<std::int32_t> ReadInteger(std::u16string_view text);

} // namespace windowrules
