// The number-to-text rule of the result lines: general notation with 15 significant digits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "calc/Extended.h"

namespace calc {

// decimalSeparator is one 8-bit character (code page 1251); the caller decides it, so this
// library reads no locale. A double argument widens exactly. The calculation never hands over
// an infinite or undefined value; should one come, it is written "INF", "-INF" or "NAN". Both
// compute in the floating-point state the calculation sets for itself (calc/FloatingPointScope.h).
std::string NumberText(Extended value, char decimalSeparator);

// The same text written into `out` without allocating; returns its length. The longest text
// ("-1.23456789012345E-4951") has 23 characters.
inline constexpr std::size_t NumberTextCapacity = 32;
std::size_t NumberTextTo(char (&out)[NumberTextCapacity], Extended value, char decimalSeparator);

} // namespace calc
