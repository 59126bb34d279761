#include "calc/EighteenDigits.h"

// a × 10^k rounded once to a 64-bit significand takes one of two roads, both giving the same
// bits:
//   - 10^|k| <= 10^27 is exact in extended: one multiplication or division by it, in the
//     extended type itself (every number of the calculation goes this way);
//   - exact big-integer arithmetic, for any other extended number.
// Both start from the same estimate of the decade.

#include <array>
#include <bit>
#include <cassert>

#include "calc/BigUnsigned.h"
#include "calc/BitOperations.h"

namespace calc::detail {
namespace {

using u64 = std::uint64_t;

// ---------------------------------------------------------------------------------------------
// The decade.

// log10(2) × 2^26, rounded down.
constexpr std::int64_t kLog10Of2Times2To26 = 20201781;
// The bits of the significand below its leading one that the estimate reads.
constexpr int kFractionBits = 16;
// log2(1 + f) exceeds f by at most 0.0860713 (at f = 1/ln 2 - 1), here in units of 2^-16,
// rounded up.
constexpr std::int64_t kChordGap = 5641;
// More than the rounded-down constant can lose over the whole exponent range (16446 ×
// 5.9 × 10^-10 decades, under 10^-5), in units of 2^-42 decades.
constexpr std::int64_t kRoundingMargin = std::int64_t{1} << 26;

// The decade of a: floor(log10 a), or one more when log10 a lies less than 0.03 below a whole
// number. It comes from an upper bound of log2 a, read from the binary exponent and the
// leading bits of the significand, times log10(2).
int DecadeEstimate(const ExtendedParts& a) {
    const int zeros = std::countl_zero(a.significand);
    const int log2 = a.exponent + 63 - zeros; // 2^log2 <= a < 2^(log2 + 1)
    const std::uint64_t fraction =
        ((a.significand << zeros) >> (63 - kFractionBits)) & ((1U << kFractionBits) - 1);
    // log2 a = log2 + log2(1 + f) <= log2 + f + gap, with f below (fraction + 1) / 2^16.
    const std::int64_t log2Above =
        (std::int64_t{log2} << kFractionBits) + static_cast<std::int64_t>(fraction) + 1 + kChordGap;
    return static_cast<int>((log2Above * kLog10Of2Times2To26 + kRoundingMargin) >>
                            (26 + kFractionBits));
}

// The first power k to try: the right one, or one below it (never above), so that the power
// only ever steps up.
int FirstPower(const ExtendedParts& a) {
    return 17 - DecadeEstimate(a);
}

// ---------------------------------------------------------------------------------------------
// The exact way: the exact x = a × 10^k as a whole number of 2^-kGuardBits and what lies below.

// Between 10^17 and 10^18, x has 57 to 60 bits before the point, so its 64-bit significand
// keeps at most 7 bits below the point: floor(x × 2^7) holds them all, and the rest below
// decides the ties.
constexpr int kGuardBits = 7;

// Where the part of x × 2^kGuardBits below its whole number lies.
enum class Rest { Zero, BelowHalf, Half, AboveHalf };

struct Scaled {
    u128 whole; // floor(x × 2^kGuardBits)
    Rest rest;
};

constexpr u128 kLowest = u128{100'000'000'000'000'000ULL} << kGuardBits; // 10^17
[[maybe_unused]] constexpr u128 kBeyond = kLowest * 10;                  // 10^18

// floor(a × 10^k × 2^kGuardBits) exactly, with what lies below it.
Scaled ScaleExactly(const ExtendedParts& a, int k) {
    if (k >= 0) {
        BigUnsigned n = BigUnsigned::PowerOfFive(k);
        n.MultiplyBy(a.significand);
        const int shift = a.exponent + k + kGuardBits;
        if (shift >= 0) {
            return {n.BitsFrom(0) << shift, Rest::Zero};
        }
        const int s = -shift;
        const bool half = n.Bit(s - 1);
        const bool below = n.AnyBitBelow(s - 1);
        const Rest rest =
            half ? (below ? Rest::AboveHalf : Rest::Half) : (below ? Rest::BelowHalf : Rest::Zero);
        return {n.BitsFrom(s), rest};
    }
    // a / 10^j = significand × 2^(exponent - j) / 5^j
    const int j = -k;
    BigUnsigned numerator(a.significand);
    BigUnsigned divisor = BigUnsigned::PowerOfFive(j);
    const int shift = a.exponent - j + kGuardBits;
    if (shift >= 0) {
        numerator.ShiftLeft(shift);
    } else {
        divisor.ShiftLeft(-shift);
    }
    const BigUnsigned::Division d = BigUnsigned::Divide(numerator, divisor);
    if (d.remainder.IsZero()) {
        return {d.quotient.BitsFrom(0), Rest::Zero};
    }
    BigUnsigned twice = d.remainder;
    twice.ShiftLeft(1);
    const int order = Compare(twice, divisor);
    return {d.quotient.BitsFrom(0), order < 0    ? Rest::BelowHalf
                                    : order == 0 ? Rest::Half
                                                 : Rest::AboveHalf};
}

// x between 10^17 and 10^18: round x to a 64-bit significand (ties to even), then that to a
// whole number (ties to even).
u64 RoundTwice(const Scaled& t) {
    const int drop = BitLength(t.whole) - 64; // 0 to 3: x × 2^7 lies below 2^67
    u128 kept = t.whole >> drop;
    const bool odd = (kept & 1) != 0;
    bool up = false;
    if (drop == 0) {
        up = t.rest == Rest::AboveHalf || (t.rest == Rest::Half && odd);
    } else {
        const u128 dropped = t.whole & ((u128{1} << drop) - 1);
        const u128 half = u128{1} << (drop - 1);
        up = dropped > half || (dropped == half && (t.rest != Rest::Zero || odd));
    }
    kept += up ? 1 : 0;
    const u128 rounded = kept << drop; // the extended value × 2^7
    u128 whole = rounded >> kGuardBits;
    constexpr unsigned kFraction = (1U << kGuardBits) - 1;
    const auto fraction = static_cast<unsigned>(rounded & kFraction);
    const unsigned half = 1U << (kGuardBits - 1);
    if (fraction > half || (fraction == half && (whole & 1) != 0)) {
        ++whole;
    }
    return static_cast<u64>(whole);
}

// ---------------------------------------------------------------------------------------------
// The fast way: 10^k for |k| <= 27 is exact in extended (5^27 < 2^64), so one multiplication
// or division by it rounds once, as the rule asks.

constexpr int kExactPowers = 27;
constexpr std::array<Extended, kExactPowers + 1> kPowersOfTen = [] {
    std::array<Extended, kExactPowers + 1> powers{};
    u64 fivePower = 1;
    for (int k = 0; k <= kExactPowers; ++k) {
        powers[static_cast<std::size_t>(k)] = MakeExtended(false, fivePower, k); // 5^k × 2^k
        fivePower *= 5;
    }
    return powers;
}();
constexpr Extended kTenTo17 = kPowersOfTen[17];

Extended ScaleByExactPower(Extended a, int k) {
    return k >= 0 ? a * kPowersOfTen[static_cast<std::size_t>(k)]
                  : a / kPowersOfTen[static_cast<std::size_t>(-k)];
}

} // namespace

Digits18 EighteenDigitsExact(Extended a) {
    const ExtendedParts parts = PartsOf(a);
    int k = FirstPower(parts);
    Scaled scaled = ScaleExactly(parts, k);
    while (scaled.whole < kLowest) {
        scaled = ScaleExactly(parts, ++k);
    }
    assert(scaled.whole < kBeyond);
    return {RoundTwice(scaled), k};
}

Digits18 EighteenDigits(Extended a) {
    int k = FirstPower(PartsOf(a));
    if (k < -kExactPowers || k > kExactPowers) {
        return EighteenDigitsExact(a);
    }
    Extended scaled = ScaleByExactPower(a, k);
    while (scaled < kTenTo17) {
        if (++k > kExactPowers) {
            return EighteenDigitsExact(a);
        }
        scaled = ScaleByExactPower(a, k);
    }
    // Rounded to a whole number, to nearest with ties to even. (A scaled value that rounded to
    // 10^18 exactly counts as the next decade's 1; the caller carries it.)
    return {RoundToWhole(scaled), k};
}

} // namespace calc::detail
