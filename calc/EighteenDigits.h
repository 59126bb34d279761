// The first step of the number text: a magnitude rounded to 18 significant decimal digits in
// extended precision.
#pragma once

#include <cstdint>

#include "calc/Extended.h"

namespace calc::detail {

// For a finite magnitude a > 0: the 18-digit whole number round(round64(a × 10^k)) (10^17 to
// 10^18 inclusive) together with k, where k is the power of ten that brings the exact a × 10^k
// between 10^17 and 10^18. The product is rounded once to a 64-bit significand, whatever k is.
struct Digits18 {
    std::uint64_t digits;
    int k;
};
Digits18 EighteenDigits(Extended a);

// The same through exact integer arithmetic alone, for any k; EighteenDigits uses it where
// the power of ten is not exact in extended. Exposed so that a test can hold the two paths
// against each other.
Digits18 EighteenDigitsExact(Extended a);

} // namespace calc::detail
