// Bit operations of the number core: the 128-bit unsigned integer, the length of a number in
// bits, and a value's bits read as another type.
#pragma once

#include <bit>
#include <cstdint>

namespace calc {

// GCC's and Clang's 128-bit unsigned integer (there on every 64-bit processor they build for,
// and on WebAssembly).
__extension__ typedef unsigned __int128 u128;

// The number of bits of v without its leading zeros (0 for 0); std::bit_width for 128 bits.
constexpr int BitLength(u128 v) {
    const auto high = static_cast<std::uint64_t>(v >> 64);
    return high != 0 ? 128 - std::countl_zero(high)
                     : 64 - std::countl_zero(static_cast<std::uint64_t>(v));
}

// std::bit_cast, where the standard library has it; the compiler's own builtin, which
// std::bit_cast is made of, where it does not (the libc++ of Debian's emscripten).
#if defined(__cpp_lib_bit_cast)
using std::bit_cast;
#else
template <typename To, typename From> constexpr To bit_cast(const From& from) noexcept {
    static_assert(sizeof(To) == sizeof(From));
    return __builtin_bit_cast(To, from);
}
#endif

} // namespace calc
