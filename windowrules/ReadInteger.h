// The reading rule of the spin fields: how a field's text becomes a whole number.
//
// Kept apart from the widget so that it can be checked on its own (tests, fuzzing) with
// nothing more than Qt's strings.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace ui {

// Leading spaces, one optional "+" or "-", then either decimal digits, or hexadecimal digits
// (either case) after "$", "x", "X", "0x" or "0X", up to the end of the text. Anything else,
// an empty text and a value beyond the signed 32-bit range are not a number.
std::optional<std::int32_t> ReadInteger(const QString& text);

} // namespace ui
