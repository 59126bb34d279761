// The number-to-text rule: 15 significant digits in general notation.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <utility>

#include "calc/BitOperations.h"
#include "calc/EighteenDigits.h"
#include "calc/NumberText.h"

namespace {

using calc::Extended;
using calc::u128;

// significand × 2^exponent: extended numbers that are not doubles, the same on every processor.
Extended X(std::uint64_t significand, int exponent) {
    return calc::MakeExtended(false, significand, exponent);
}

// The bits of an extended number, for a failure message.
std::string Hex(Extended value) {
    const calc::ExtendedParts parts = calc::PartsOf(value);
    return (parts.negative ? "-" : "") + std::to_string(parts.significand) + " * 2^" +
           std::to_string(parts.exponent);
}

struct TextCase {
    Extended value;
    const char* text; // with "." as the separator
};

// Swaps the separator of an expected text.
std::string WithComma(std::string text) {
    for (char& c : text) {
        if (c == '.') {
            c = ',';
        }
    }
    return text;
}

void ExpectTexts(const TextCase* cases, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const TextCase& c = cases[i];
        SCOPED_TRACE(c.text);
        EXPECT_EQ(calc::NumberText(c.value, '.'), c.text);
        EXPECT_EQ(calc::NumberText(c.value, ','), WithComma(c.text));
    }
}

TEST(NumberText, WritesTheDocumentedExamplesWithEitherSeparator) {
    const TextCase cases[] = {
        {0.0, "0"},
        {0.5, "0.5"},
        {-2.5, "-2.5"},
        {100.0, "100"},
        {2.0 / 3.0, "0.666666666666667"},
        {0.0001, "0.0001"},
        {0.00001, "1E-5"},
        {1.0 / 300000.0, "3.33333333333333E-6"},
        {999999999999999.0, "999999999999999"},
        {999999999999999.5, "1E15"},
        {1e15, "1E15"},
        {123456789012345678.0, "1.23456789012346E17"},
        {12345678901234.566, "12345678901234.6"},
    };
    ExpectTexts(cases, std::size(cases));
}

TEST(NumberText, CarryPastTheFirstDigitGivesOneOfTheNextDecade) {
    const TextCase cases[] = {
        {999999999999999.5, "1E15"}, // fixed becomes scientific
        {99999999999999.95, "100000000000000"},
        {9.9999999999999995, "10"}, // the double 9.99999999999999946...: 16th digit 9
        {0.99999999999999995, "1"},
        {0x1.fffffffffffffp-1, "1"}, // the largest double below 1
        {99999999999999950.0, "1E17"},
        {X(0xDE0B6B3A763FE0C0, -4), "1E18"}, // 18 digits ...500: the 16th digit alone rounds up
        {X(0xDE0B6B3A763FE0B0, -4), "9.99999999999999E17"},
        {-9.9999999999999995, "-10"},
    };
    ExpectTexts(cases, std::size(cases));
}

TEST(NumberText, FixedNotationRunsFromOneTenThousandthToBelowTenToTheFifteenth) {
    const TextCase cases[] = {
        {0.0001, "0.0001"},
        {0.00009999999999999999, "0.0001"}, // rounds up onto the border: fixed
        {0.0000999999999999995, "9.99999999999995E-5"},
        {0.0000999999999999994, "9.99999999999994E-5"},
        {0.00012, "0.00012"},
        {0.001, "0.001"},
        {0.1, "0.1"},
        {1.0, "1"},
        {999999999999999.4, "999999999999999"},
        {100000000000000.0, "100000000000000"},
        {123456789012345.0, "123456789012345"},
        {1234567890123450.0, "1.23456789012345E15"},
        {1e16, "1E16"},
        {1.5e15, "1.5E15"},
        {0.000015, "1.5E-5"},
    };
    ExpectTexts(cases, std::size(cases));
}

TEST(NumberText, RoundsFifteenDigitsByTheSixteenthDigitAlone) {
    const TextCase cases[] = {
        // Sixteenth digit exactly 5 followed by zeros: rounds up.
        {1234567890123455.0, "1.23456789012346E15"},
        {123456789012345.5, "123456789012346"},
        {X(0xB3A73CE2FF28CCCD, -20), "12345678901234.6"}, // not held exactly; 18 digits ...550
        {0.5000000000000005, "0.500000000000001"},
        // Sixteenth digit 4: cut, whatever follows.
        {123456789012345.49, "123456789012345"},
        // Eighteen digits first: ....4999 (extended) becomes ...500, and then rounds up, where
        // rounding the exact value to 15 digits at once would cut.
        {X(0xE0910C1BBEF2FFF3, -17), "123456789012346"},
        {X(0xE0910C1BBEF2FFFF, -17), "123456789012346"},
    };
    ExpectTexts(cases, std::size(cases));
}

TEST(NumberText, NegativeNumbersGetAMinusAndNegativeZeroIsZero) {
    const TextCase cases[] = {
        {-0.0, "0"},
        {-Extended(0), "0"},
        {-1.0, "-1"},
        {-0.0001, "-0.0001"},
        {-0.00001, "-1E-5"},
        {-1e300, "-1E300"},
        {-123456789012345678.0, "-1.23456789012346E17"},
        {-2.0 / 3.0, "-0.666666666666667"},
    };
    ExpectTexts(cases, std::size(cases));
}

TEST(NumberText, HugeTinyAndDenormalMagnitudes) {
    const TextCase cases[] = {
        {1e300, "1E300"},
        {1e-300, "1E-300"},
        {1e22, "1E22"},
        {1e23, "1E23"},
        {DBL_MAX, "1.79769313486232E308"},
        {DBL_MIN, "2.2250738585072E-308"},
        {std::numeric_limits<double>::denorm_min(), "4.94065645841247E-324"},
        {3 * std::numeric_limits<double>::denorm_min(), "1.48219693752374E-323"},
        {X(0xFFFFFFFFFFFFFFFF, 16320), "1.18973149535723E4932"},
        {X(1, -16445), "3.64519953188247E-4951"},
        {X(0xD1BA8323FE558C61, 13224), "1E4000"},
        {9.2233720368547758e18, "9.22337203685478E18"},
    };
    ExpectTexts(cases, std::size(cases));
}

TEST(NumberText, LongDoubleArgumentsThatAreNotDoubles) {
    const TextCase cases[] = {
        {Extended(2) / Extended(3), "0.666666666666667"},
        {Extended(1) / Extended(3), "0.333333333333333"},
        {X(0xCCCCCCCCCCCCCCCD, -67), "0.1"},
        {X(0x8000000000001204, -63), "1"},      // 1.0000000000000005
        {X(0x8000000000000001, -63), "1"},      // the next number above 1
        {X(0xD1B71758E219652B, -77), "0.0001"}, // the next number below 0.0001
    };
    ExpectTexts(cases, std::size(cases));
}

TEST(NumberText, UnreachableInfinitiesAndNaNStillGiveAText) {
    const Extended infinity = std::numeric_limits<double>::infinity();
    EXPECT_EQ(calc::NumberText(infinity, '.'), "INF");
    EXPECT_EQ(calc::NumberText(-infinity, '.'), "-INF");
    EXPECT_EQ(calc::NumberText(Extended(std::numeric_limits<double>::quiet_NaN()), '.'), "NAN");
}

TEST(NumberText, TheBufferFormMatchesTheStringForm) {
    const Extended values[] = {0.5, -1e-300, 123456789012345678.0, X(0xFFFFFFFFFFFFFFFF, 16320),
                               -Extended(0)};
    for (const Extended v : values) {
        char buffer[calc::NumberTextCapacity];
        const std::size_t n = calc::NumberTextTo(buffer, v, ',');
        EXPECT_EQ(std::string(buffer, n), calc::NumberText(v, ','));
    }
    // The longest text fits.
    char buffer[calc::NumberTextCapacity];
    const std::size_t n = calc::NumberTextTo(buffer, -X(0x92E163DFB320C965, -16440), '.');
    EXPECT_EQ(std::string(buffer, n), "-1.23456789012345E-4930");
}

// The exact integer scaling and the extended multiplication by an exact power of ten are
// two ways to the same 18 digits; they must agree wherever both apply.
TEST(NumberTextScaling, ExactIntegerPathAgreesWithExtendedArithmetic) {
    std::mt19937_64 random(12345);
    int compared = 0;
    for (int i = 0; i < 200000; ++i) {
        const int exponent = static_cast<int>(random() % 150) - 63 - 90; // 2^-90 .. 2^60
        const Extended value = X(random() | (1ULL << 63), exponent);
        const auto fast = calc::detail::EighteenDigits(value);
        const auto exact = calc::detail::EighteenDigitsExact(value);
        ASSERT_EQ(fast.digits, exact.digits) << Hex(value);
        ASSERT_EQ(fast.k, exact.k) << Hex(value);
        compared += fast.k >= -27 && fast.k <= 27 ? 1 : 0;
    }
    EXPECT_GT(compared, 100000);
}

TEST(NumberTextScaling, EveryMagnitudeOfDoubleAndExtendedAgreesWithTheExactPath) {
    // Doubles and extended numbers of every magnitude: the extended arithmetic where the power
    // of ten is exact, the exact path elsewhere, which then agrees with itself.
    std::mt19937_64 random(2024);
    for (int i = 0; i < 12000; ++i) {
        const auto bits = random();
        const bool extended = (bits & 1) != 0;
        Extended value = 0;
        if (extended) {
            const int exponent = static_cast<int>(random() % 32828) - 16445 - 63;
            value = X(random() | 1, exponent);
        } else {
            const std::uint64_t pattern = random() & 0x7FEFFFFFFFFFFFFFULL; // finite
            double d = 0;
            std::memcpy(&d, &pattern, sizeof d);
            value = d;
        }
        if (value == 0) {
            continue;
        }
        const auto fast = calc::detail::EighteenDigits(value);
        const auto exact = calc::detail::EighteenDigitsExact(value);
        ASSERT_EQ(fast.digits, exact.digits) << Hex(value);
        ASSERT_EQ(fast.k, exact.k) << Hex(value);
    }
}

// Where the decade is hardest to tell: next to each power of ten of the extended range. Both
// paths land on 18 digits and agree; just below a power of ten one of them may round up to
// 10^18 where the other takes the next power of ten and has 10^17, the same number.
constexpr std::uint64_t kTenTo17 = 100'000'000'000'000'000;

TEST(NumberTextScaling, NeighboursOfEveryPowerOfTenAgreeOnBothPaths) {
    const auto check = [](Extended v) {
        const auto normal = [](calc::detail::Digits18 d) {
            return d.digits == 10 * kTenTo17 ? std::pair(kTenTo17, d.k - 1)
                                             : std::pair(d.digits, d.k);
        };
        const auto fast = calc::detail::EighteenDigits(v);
        const auto exact = calc::detail::EighteenDigitsExact(v);
        ASSERT_EQ(normal(fast), normal(exact)) << Hex(v);
        ASSERT_GE(exact.digits, kTenTo17) << Hex(v);
        ASSERT_LE(exact.digits, 10 * kTenTo17) << Hex(v);
    };
    // 10^n rounded at each step, a few units of the last place from the true power at most:
    // every decade of doubles, a sample of the rest.
    for (const bool up : {true, false}) {
        Extended power = 1;
        for (int n = 1; n <= (up ? 4932 : 4950); ++n) {
            power = up ? power * Extended(10) : power / Extended(10);
            if (n > 330 && n % 19 != 0) {
                continue;
            }
            const calc::ExtendedParts p = calc::PartsOf(power);
            for (const std::uint64_t step : {0U, 1U}) {
                check(X(p.significand - step, p.exponent));
                check(X(p.significand + step, p.exponent));
            }
        }
    }
}

TEST(NumberTextScaling, TiesAgreeOnBothPaths) {
    // Ties at the whole number: n + 1/2 with 18 digits, and the same scaled by 2^-j.
    // Ties at the 64-bit rounding: odd m with m × 5^k of exactly 65 bits.
    std::mt19937_64 random(777);
    for (int i = 0; i < 20000; ++i) {
        const std::uint64_t n = 100000000000000000ULL + random() % 900000000000000000ULL;
        for (const Extended v : {X(2 * n + 1, -1), X(2 * n + 1, -11), X(2 * n + 1, 1)}) {
            const auto fast = calc::detail::EighteenDigits(v);
            const auto exact = calc::detail::EighteenDigitsExact(v);
            ASSERT_EQ(fast.digits, exact.digits) << Hex(v);
            ASSERT_EQ(fast.k, exact.k);
        }
    }
    u128 fivePower = 1;
    for (int k = 1; k <= 27; ++k) {
        fivePower *= 5;
        const u128 low = ((u128{1} << 64) + fivePower - 1) / fivePower;
        for (int i = 0; i < 500; ++i) {
            const auto m = static_cast<std::uint64_t>(low + random() % 1000) | 1U;
            const u128 product = m * fivePower;
            if (product >> 64 != 1) {
                continue; // not 65 bits
            }
            for (int e = -80; e <= 10; ++e) {
                const Extended v = X(m, e);
                const auto fast = calc::detail::EighteenDigits(v);
                const auto exact = calc::detail::EighteenDigitsExact(v);
                ASSERT_EQ(fast.digits, exact.digits) << Hex(v);
            }
        }
    }
}

} // namespace
