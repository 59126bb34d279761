// The extended type of the calculation, chosen once: the processor's long double where that is
// the x87 80-bit format (x86 and x86-64 with GCC and Clang, also mingw-w64), the emulation
// (calc/SoftExtended.h) everywhere else, and also where the library is built on the emulation
// (RESCUERS_SOFT_EXTENDED, for testing it against the processor). Both give the same bits.
//
// The few operations that the two formats spell differently are written once below, for
// either of them.
#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "calc/SoftExtended.h"

namespace calc {

// Whether long double is the x87 80-bit format here. CMake answers it at configure time with a
// compile-time check (calc/CMakeLists.txt), so a cross build gets its target's answer.
inline constexpr bool kLongDoubleIsX87 = RESCUERS_LONG_DOUBLE_IS_X87 != 0;

// Whether the calculation uses the processor's type: where it has the format, unless this
// library is built on the emulation (RESCUERS_SOFT_EXTENDED=1).
inline constexpr bool kNativeExtended = kLongDoubleIsX87 && RESCUERS_SOFT_EXTENDED == 0;

using Extended = std::conditional_t<kNativeExtended, long double, SoftExtended>;

// Either format: the processor's (meaningful where kLongDoubleIsX87) or the emulation.
template <class T>
concept ExtendedFormat = std::same_as<T, long double> || std::same_as<T, SoftExtended>;

// The x87 layout of a long double: the significand in the first eight bytes, then the sign and
// the biased exponent. The two conversions move the 80 bits unchanged.
inline long double ToLongDouble(const SoftExtended& x) {
    static_assert(sizeof(long double) >= 10);
    long double n = 0;
    unsigned char bytes[sizeof n] = {};
    const std::uint64_t significand = x.Significand();
    const int top = (x.Negative() ? 0x8000 : 0) | x.Biased();
    std::memcpy(bytes, &significand, sizeof significand);
    bytes[8] = static_cast<unsigned char>(top);
    bytes[9] = static_cast<unsigned char>(top >> 8);
    std::memcpy(&n, bytes, sizeof n);
    return n;
}

template <ExtendedFormat T> constexpr SoftExtended ToSoftExtended(T x) {
    if constexpr (std::same_as<T, SoftExtended>) {
        return x;
    } else {
        unsigned char bytes[sizeof x];
        std::memcpy(bytes, &x, sizeof x);
        std::uint64_t significand = 0;
        std::memcpy(&significand, bytes, sizeof significand);
        const int top = bytes[8] | (bytes[9] << 8);
        return SoftExtended::FromBits((top & 0x8000) != 0, top & 0x7fff, significand);
    }
}

template <ExtendedFormat T> constexpr ExtendedParts PartsOf(T x) {
    return ToSoftExtended(x).Parts();
}

template <ExtendedFormat T> constexpr T Abs(T x) {
    if constexpr (std::same_as<T, SoftExtended>) {
        return x.Negative() ? -x : x;
    } else {
        return std::fabs(x);
    }
}

// Rounded to a whole number, ties to even, for 0 <= x < 2^63.
template <ExtendedFormat T> constexpr std::uint64_t RoundToWhole(T x) {
    if constexpr (std::same_as<T, SoftExtended>) {
        return x.RoundToWhole();
    } else {
        // In the current rounding mode, to nearest with ties to even.
        return static_cast<std::uint64_t>(std::llrint(x));
    }
}

// ± significand × 2^exponent rounded once to extended; usable in constant expressions.
template <ExtendedFormat T = Extended>
constexpr T MakeExtended(bool negative, std::uint64_t significand, int exponent) {
    if constexpr (std::same_as<T, SoftExtended>) {
        return SoftExtended::FromParts(negative, significand, exponent);
    } else {
        if (!std::is_constant_evaluated()) {
            const long double v = std::ldexp(static_cast<long double>(significand), exponent);
            return negative ? -v : v;
        }
        // Constants only: powers of two within the normal range, so every step is exact.
        long double v = static_cast<long double>(significand);
        for (; exponent > 0; --exponent) {
            v *= 2;
        }
        for (; exponent < 0; ++exponent) {
            v /= 2;
        }
        return negative ? -v : v;
    }
}

} // namespace calc
