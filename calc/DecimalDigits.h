// Writing whole numbers as decimal digits, two at a time, into a buffer of known size.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace calc {

inline constexpr std::array<char, 200> kDigitPairs = [] {
    std::array<char, 200> pairs{};
    for (std::size_t i = 0; i < 100; ++i) {
        pairs[2 * i] = static_cast<char>('0' + i / 10);
        pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

// Writes the n decimal digits of v (v < 10^n) at out, leading zeros included.
inline void WriteDigits(char* out, std::uint32_t v, int n) {
    char* end = out + n;
    while (n >= 2) {
        const std::size_t pair = static_cast<std::size_t>(v % 100) * 2;
        v /= 100;
        end -= 2;
        end[0] = kDigitPairs[pair];
        end[1] = kDigitPairs[pair + 1];
        n -= 2;
    }
    if (n == 1) {
        end[-1] = static_cast<char>('0' + v);
    }
}

// Writes the 15 digits of v (v < 10^15), leading zeros included: two independent halves of 7
// and 8 digits.
inline void WriteFifteenDigits(char* out, std::uint64_t v) {
    WriteDigits(out, static_cast<std::uint32_t>(v / 100'000'000), 7);
    WriteDigits(out + 7, static_cast<std::uint32_t>(v % 100'000'000), 8);
}

// The number of decimal digits of v (1 for 0), for v below 10^4.
constexpr int DigitCount(std::uint32_t v) {
    return v >= 1000 ? 4 : v >= 100 ? 3 : v >= 10 ? 2 : 1;
}

} // namespace calc
