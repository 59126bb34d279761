// The number-to-text rule of the result lines: general notation with 15 significant digits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "calc/Extended.h"

namespace calc {

// decimalSeparator is one 8-bit character (code page 1251); the caller decides it, so this
// library reads no locale. A double argument widens exactly. The calculation never hands over
// an infinite or undefined value; should one come, it is written "INF", "-INF" or "NAN".
std::string NumberText(Extended value, char decimalSeparator);

// The same text written into `out` without allocating; returns its length. The longest text
// ("-1.23456789012345E-4951") has 23 characters.
inline constexpr std::size_t NumberTextCapacity = 32;
std::size_t NumberTextTo(char (&out)[NumberTextCapacity], Extended value, char decimalSeparator);

namespace detail {

// The first step of the rule for a finite magnitude a > 0: the 18-digit whole number
// round(round64(a × 10^k)) (10^17 to 10^18 inclusive) together with k, where k is the power of
// ten that brings the exact a × 10^k between 10^17 and 10^18. The product is rounded once to a
// 64-bit significand, whatever k is.
struct Digits18 {
    std::uint64_t digits;
    int k;
};
Digits18 EighteenDigits(Extended a);

// The same through exact integer arithmetic alone, for any k; EighteenDigits uses it where
// the power of ten is not exact in extended. Exposed so that a test can hold the two paths
// against each other.
Digits18 EighteenDigitsExact(Extended a);

} // namespace detail

} // namespace calc
