#include "calc/NumberText.h"

#include <cmath>
#include <cstdint>

namespace calc {
namespace {

// 10^k for 0 <= k <= 27 is exact in extended (5^27 < 2^64), so multiplying or dividing by
// it rounds once, as the rule asks.
constexpr int kExactPowers = 27;

constexpr Extended kPowersOfTen[kExactPowers + 1] = {
    1e0L, 1e1L, 1e2L, 1e3L, 1e4L, 1e5L, 1e6L,
    1e7L, 1e8L, 1e9L, 1e10L, 1e11L, 1e12L, 1e13L,
    1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L, 1e20L,
    1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L};

Extended PowerOfTen(int k) { return kPowersOfTen[k]; }

// a × 10^k, rounded once to extended where 10^|k| is exact. Beyond that (magnitudes the
// calculation never reaches) the scaling takes more than one rounding.
Extended ScaleByPowerOfTen(Extended a, int k) {
    while (k > kExactPowers) {
        a *= PowerOfTen(kExactPowers);
        k -= kExactPowers;
    }
    while (k < -kExactPowers) {
        a /= PowerOfTen(kExactPowers);
        k += kExactPowers;
    }
    return k >= 0 ? a * PowerOfTen(k) : a / PowerOfTen(-k);
}

} // namespace

std::string NumberText(Extended value, char decimalSeparator) {
    if (value == 0.0L) {
        return "0";
    }
    const bool negative = std::signbit(value);
    const Extended a = std::fabs(value);

    // Bring a between 10^17 and 10^18, rounding once, then to a whole number (ties to even).
    constexpr Extended lower = 1e17L;
    constexpr Extended upper = 1e18L;
    int k = 17 - static_cast<int>(std::floor(std::log10(a)));
    Extended scaled = ScaleByPowerOfTen(a, k);
    for (int guard = 0; guard < 4 && (scaled < lower || scaled >= upper); ++guard) {
        k += scaled < lower ? 1 : -1;
        scaled = ScaleByPowerOfTen(a, k);
    }
    const auto digits18 = static_cast<std::uint64_t>(std::nearbyint(scaled));
    int exponent = 18 - k; // a = 0.d1d2...d18 × 10^exponent

    // From 18 digits to 15 by the sixteenth digit alone. A rounding that ends at 10^15 (all
    // nines carried past the first digit, or a scaled value that rounded up to 10^18) leaves
    // the single digit 1 one decade higher.
    std::uint64_t digits15 = digits18 / 1000;
    if ((digits18 / 100) % 10 >= 5) {
        ++digits15;
    }
    constexpr std::uint64_t tenTo15 = 1'000'000'000'000'000;
    if (digits15 >= tenTo15) {
        digits15 /= 10;
        ++exponent;
    }
    std::string digits = std::to_string(digits15);
    while (digits.size() > 1 && digits.back() == '0') {
        digits.pop_back();
    }
    const int n = static_cast<int>(digits.size());

    std::string text;
    if (negative) {
        text += '-';
    }
    if (exponent >= -3 && exponent <= 15) {
        if (exponent >= 1) {
            if (n <= exponent) {
                text += digits;
                text.append(static_cast<std::size_t>(exponent - n), '0');
            } else {
                text.append(digits, 0, static_cast<std::size_t>(exponent));
                text += decimalSeparator;
                text.append(digits, static_cast<std::size_t>(exponent));
            }
        } else {
            text += '0';
            text += decimalSeparator;
            text.append(static_cast<std::size_t>(-exponent), '0');
            text += digits;
        }
    } else {
        text += digits[0];
        if (n > 1) {
            text += decimalSeparator;
            text.append(digits, 1);
        }
        text += 'E';
        const int shown = exponent - 1;
        if (shown < 0) {
            text += '-';
        }
        text += std::to_string(shown < 0 ? -shown : shown);
    }
    return text;
}

} // namespace calc
