// The 80-bit extended format of the x87 unit in portable C++: a 64-bit significand with an
// explicit integer bit, a 15-bit exponent, every operation rounded once to nearest with ties to
// even, with the processor's results bit for bit. calc/Extended.h chooses between this type
// and the processor's long double.
//
// The emulation knows what the calculation and the number text use: exact conversions from
// 32-bit integers and doubles, multiplication, division, the rounding conversion to double,
// rounding to a whole number, comparison, sign and magnitude. It follows the processor with its
// exceptions masked: a division by zero gives an infinity, 0/0, ∞/∞, 0 × ∞ and any operation on
// a NaN give a NaN, an overflow gives an infinity and an underflow a denormal or zero. The
// calculation checks its divisors itself and raises its own errors before such a value arises.
#pragma once

#include <bit>
#include <cstdint>

#include "calc/BitOperations.h"

namespace calc {

namespace extended_detail {

constexpr int kBias = 16383;
constexpr int kMaxBiased = 0x7fff;
// The weight of a significand's last bit is 2^(biased - kLastBitOffset) for a normal number.
constexpr int kLastBitOffset = kBias + 63;
// The last bit of the smallest denormal: 2^-16445.
constexpr int kLowestLastBit = 1 - kLastBitOffset;
constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;

// An exact magnitude m × 2^e (m not zero) plus whether anything non-zero lies below m's last
// bit, rounded to `precision` bits with the last bit no lower than 2^lowest (to nearest, ties
// to even): s × 2^last with s < 2^precision (0 when it rounded away).
struct Rounded {
    std::uint64_t significand;
    int last;
};

constexpr Rounded Round(u128 m, int e, bool sticky, int precision, int lowest) {
    int last = e + BitLength(m) - precision;
    if (last < lowest) {
        last = lowest;
    }
    const int drop = last - e;
    if (drop <= 0) {
        return {static_cast<std::uint64_t>(m << -drop), last};
    }
    if (drop > 128) {
        return {0, last}; // far below half of the last bit
    }
    const u128 kept = drop == 128 ? 0 : m >> drop;
    const bool half = ((m >> (drop - 1)) & 1) != 0;
    const bool below = sticky || (drop > 1 && (m & ((u128{1} << (drop - 1)) - 1)) != 0);
    const bool up = half && (below || (kept & 1) != 0);
    u128 s = kept + (up ? 1 : 0);
    if ((s >> precision) != 0) { // the carry ran over the top: the next binade
        s >>= 1;
        ++last;
    }
    return {static_cast<std::uint64_t>(s), last};
}
} // namespace extended_detail

// An extended number taken apart: a finite magnitude is significand × 2^exponent (the
// significand's top bit is set unless the number is denormal).
struct ExtendedParts {
    enum class Kind { Zero, Finite, Infinite, NaN };
    Kind kind;
    bool negative;
    std::uint64_t significand;
    int exponent;
};

class SoftExtended {
public:
    constexpr SoftExtended() = default; // +0

    // Exact.
    constexpr SoftExtended(std::int32_t value) { // NOLINT: converts implicitly, as long double does
        if (value != 0) {
            const bool negative = value < 0;
            const std::uint64_t magnitude =
                negative ? std::uint64_t{0} - static_cast<std::uint64_t>(value)
                         : static_cast<std::uint64_t>(value);
            *this = FromParts(negative, magnitude, 0);
        }
    }

    // Exact; denormal doubles are normal numbers here.
    constexpr SoftExtended(double value) { // NOLINT: converts implicitly, as long double does
        const auto bits = calc::bit_cast<std::uint64_t>(value);
        const bool negative = (bits >> 63) != 0;
        const int biased = static_cast<int>((bits >> 52) & 0x7ff);
        const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
        if (biased == 0x7ff) {
            // Infinity, or a NaN whose payload moves to the top as the processor moves it.
            signExponent_ = Top(negative, extended_detail::kMaxBiased);
            significand_ = extended_detail::kIntegerBit |
                           (fraction != 0 ? (std::uint64_t{1} << 62) | (fraction << 11) : 0);
        } else if (biased == 0) {
            *this = FromParts(negative, fraction, -1074);
        } else {
            *this = FromParts(negative, fraction | (std::uint64_t{1} << 52), biased - 1075);
        }
    }

    // ± significand × 2^exponent, rounded once to extended (exact when it fits).
    static constexpr SoftExtended FromParts(bool negative, std::uint64_t significand,
                                            int exponent) {
        return Pack(negative, significand, exponent, false);
    }

    // The raw fields: the sign, the 15-bit biased exponent and the 64-bit significand.
    static constexpr SoftExtended FromBits(bool negative, int biased, std::uint64_t significand) {
        SoftExtended x;
        x.signExponent_ = Top(negative, biased);
        x.significand_ = significand;
        return x;
    }
    constexpr bool Negative() const { return (signExponent_ >> 15) != 0; }
    constexpr int Biased() const { return signExponent_ & 0x7fff; }
    constexpr std::uint64_t Significand() const { return significand_; }

    constexpr bool IsNaN() const {
        return Biased() == extended_detail::kMaxBiased &&
               (significand_ & ~extended_detail::kIntegerBit) != 0;
    }
    constexpr bool IsInfinite() const {
        return Biased() == extended_detail::kMaxBiased &&
               (significand_ & ~extended_detail::kIntegerBit) == 0;
    }
    constexpr bool IsZero() const { return Biased() == 0 && significand_ == 0; }

    constexpr ExtendedParts Parts() const {
        using Kind = ExtendedParts::Kind;
        const Kind kind = IsNaN()        ? Kind::NaN
                          : IsInfinite() ? Kind::Infinite
                          : IsZero()     ? Kind::Zero
                                         : Kind::Finite;
        return {kind, Negative(), significand_, LastBit()};
    }

    // Rounded to a whole number, ties to even, for 0 <= x < 2^64 (0 for what is not finite).
    constexpr std::uint64_t RoundToWhole() const {
        if (Parts().kind != ExtendedParts::Kind::Finite) {
            return 0;
        }
        const extended_detail::Rounded r =
            extended_detail::Round(significand_, LastBit(), false, 64, 0);
        return r.significand << r.last;
    }

    static constexpr SoftExtended Infinity(bool negative) {
        return FromBits(negative, extended_detail::kMaxBiased, extended_detail::kIntegerBit);
    }
    // The processor's default NaN (the "indefinite" value of an invalid operation).
    static constexpr SoftExtended DefaultNaN() {
        return FromBits(true, extended_detail::kMaxBiased, std::uint64_t{3} << 62);
    }

    constexpr SoftExtended operator-() const {
        SoftExtended x = *this;
        x.signExponent_ ^= 0x8000;
        return x;
    }

    friend constexpr SoftExtended operator*(const SoftExtended& a, const SoftExtended& b) {
        const bool negative = a.Negative() != b.Negative();
        if (a.IsNaN() || b.IsNaN()) {
            return PropagateNaN(a, b);
        }
        if (a.IsInfinite() || b.IsInfinite()) {
            return a.IsZero() || b.IsZero() ? DefaultNaN() : Infinity(negative);
        }
        if (a.IsZero() || b.IsZero()) {
            return Zero(negative);
        }
        const u128 product = static_cast<u128>(a.significand_) * b.significand_;
        return Pack(negative, product, a.LastBit() + b.LastBit(), false);
    }

    friend constexpr SoftExtended operator/(const SoftExtended& a, const SoftExtended& b) {
        const bool negative = a.Negative() != b.Negative();
        if (a.IsNaN() || b.IsNaN()) {
            return PropagateNaN(a, b);
        }
        if (a.IsInfinite()) {
            return b.IsInfinite() ? DefaultNaN() : Infinity(negative);
        }
        if (b.IsInfinite()) {
            return Zero(negative);
        }
        if (b.IsZero()) {
            return a.IsZero() ? DefaultNaN() : Infinity(negative);
        }
        if (a.IsZero()) {
            return Zero(negative);
        }
        // Both significands with their top bit set: the quotient of (x << 64 or 63) by y has
        // exactly 64 bits; the remainder gives the next bit and whether anything follows it.
        int ea = a.LastBit();
        int eb = b.LastBit();
        const std::uint64_t x = Normalised(a.significand_, ea);
        const std::uint64_t y = Normalised(b.significand_, eb);
        const int shift = x < y ? 64 : 63;
        const u128 numerator = static_cast<u128>(x) << shift;
        const auto q = static_cast<std::uint64_t>(numerator / y);
        const auto r = static_cast<std::uint64_t>(numerator % y);
        const bool half = r >= y - r; // 2r >= y without overflow
        const bool rest = half ? r != y - r : r != 0;
        const u128 m = (static_cast<u128>(q) << 2) | (half ? 2U : 0U) | (rest ? 1U : 0U);
        return Pack(negative, m, ea - eb - shift - 2, rest);
    }

    // Rounded to the nearest double, ties to even; an overflow gives an infinity.
    constexpr explicit operator double() const {
        const std::uint64_t sign = Negative() ? std::uint64_t{1} << 63 : 0;
        if (IsNaN()) {
            return calc::bit_cast<double>(sign | (std::uint64_t{0x7ff8} << 48) |
                                          ((significand_ >> 11) & ((std::uint64_t{1} << 52) - 1)));
        }
        if (IsInfinite()) {
            return calc::bit_cast<double>(sign | (std::uint64_t{0x7ff} << 52));
        }
        if (IsZero()) {
            return calc::bit_cast<double>(sign);
        }
        const extended_detail::Rounded r =
            extended_detail::Round(significand_, LastBit(), false, 53, -1074);
        const std::uint64_t s = r.significand;
        const int last = r.last;
        if (s == 0) {
            return calc::bit_cast<double>(sign);
        }
        if ((s >> 52) == 0) { // denormal
            return calc::bit_cast<double>(sign | s);
        }
        const int biased = last + 1075;
        if (biased >= 0x7ff) {
            return calc::bit_cast<double>(sign | (std::uint64_t{0x7ff} << 52));
        }
        return calc::bit_cast<double>(sign | (static_cast<std::uint64_t>(biased) << 52) |
                                      (s & ((std::uint64_t{1} << 52) - 1)));
    }

    // IEEE comparison: a NaN is unordered, +0 equals -0.
    friend constexpr bool operator==(const SoftExtended& a, const SoftExtended& b) {
        if (a.IsNaN() || b.IsNaN()) {
            return false;
        }
        return (a.IsZero() && b.IsZero()) ||
               (a.signExponent_ == b.signExponent_ && a.significand_ == b.significand_);
    }
    friend constexpr bool operator<(const SoftExtended& a, const SoftExtended& b) {
        if (a.IsNaN() || b.IsNaN() || (a.IsZero() && b.IsZero())) {
            return false;
        }
        if (a.Negative() != b.Negative()) {
            return a.Negative();
        }
        const bool smaller =
            a.Biased() != b.Biased() ? a.Biased() < b.Biased() : a.significand_ < b.significand_;
        const bool equal = a.Biased() == b.Biased() && a.significand_ == b.significand_;
        return !equal && (smaller != a.Negative());
    }
    friend constexpr bool operator>(const SoftExtended& a, const SoftExtended& b) { return b < a; }
    friend constexpr bool operator<=(const SoftExtended& a, const SoftExtended& b) {
        return a < b || a == b;
    }
    friend constexpr bool operator>=(const SoftExtended& a, const SoftExtended& b) {
        return b < a || a == b;
    }

private:
    static constexpr std::uint16_t Top(bool negative, int biased) {
        return static_cast<std::uint16_t>((negative ? 0x8000 : 0) | biased);
    }
    static constexpr SoftExtended Zero(bool negative) { return FromBits(negative, 0, 0); }

    // The weight of the significand's last bit (a denormal counts as biased exponent 1).
    constexpr int LastBit() const {
        return (Biased() == 0 ? 1 : Biased()) - extended_detail::kLastBitOffset;
    }

    // The significand shifted up until its top bit is set, the exponent stepped down to match.
    static constexpr std::uint64_t Normalised(std::uint64_t significand, int& last) {
        const int zeros = std::countl_zero(significand);
        last -= zeros;
        return significand << zeros;
    }

    // The quiet form of the NaN operand with the larger significand, as the processor chooses.
    static constexpr SoftExtended PropagateNaN(const SoftExtended& a, const SoftExtended& b) {
        const SoftExtended* pick = &a;
        if (a.IsNaN() && b.IsNaN()) {
            const std::uint64_t ma = a.significand_ | (std::uint64_t{1} << 62);
            const std::uint64_t mb = b.significand_ | (std::uint64_t{1} << 62);
            pick = mb > ma || (mb == ma && !b.Negative()) ? &b : &a;
        } else if (b.IsNaN()) {
            pick = &b;
        }
        SoftExtended x = *pick;
        x.significand_ |= extended_detail::kIntegerBit | (std::uint64_t{1} << 62);
        return x;
    }

    // ± m × 2^e (with `sticky` for non-zero bits below m) rounded once to extended.
    static constexpr SoftExtended Pack(bool negative, u128 m, int e, bool sticky) {
        if (m == 0) {
            return Zero(negative);
        }
        const extended_detail::Rounded r =
            extended_detail::Round(m, e, sticky, 64, extended_detail::kLowestLastBit);
        const std::uint64_t s = r.significand;
        const int last = r.last;
        if (s == 0) {
            return Zero(negative);
        }
        if ((s & extended_detail::kIntegerBit) == 0) {
            // Denormal (the last bit is then the lowest one): biased exponent 0.
            return FromBits(negative, 0, s);
        }
        const int biased = last + extended_detail::kLastBitOffset;
        if (biased >= extended_detail::kMaxBiased) {
            return Infinity(negative);
        }
        return FromBits(negative, biased, s);
    }

    std::uint64_t significand_ = 0;
    std::uint16_t signExponent_ = 0;
};

} // namespace calc
