// Bit helpers of the number core: the 128-bit unsigned integer and the length of a number in
// bits.
#pragma once

#include <bit>
#include <cstdint>

namespace calc {

// GCC's and Clang's 128-bit unsigned integer (there on every 64-bit processor they build for).
__extension__ typedef unsigned __int128 u128;

// The number of bits of v without its leading zeros (0 for 0); std::bit_width for 128 bits.
constexpr int BitLength(u128 v) {
    const auto high = static_cast<std::uint64_t>(v >> 64);
    return high != 0 ? 128 - std::countl_zero(high)
                     : 64 - std::countl_zero(static_cast<std::uint64_t>(v));
}

} // namespace calc
