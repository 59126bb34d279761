// The emulated extended type held against the processor's, one operation at a time. Shared by
// the bounded test, the long run (extended_soak) and the fuzz target. Where long double is not
// the x87 format there is nothing to hold it against: kCanCompare is false.
#pragma once

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "calc/Extended.h"

namespace extended_check {

using calc::SoftExtended;

inline constexpr bool kCanCompare = calc::kLongDoubleIsX87;

enum class Op { FromInt32, FromDouble, ToDouble, Multiply, Divide, RoundToWhole, Compare };
inline constexpr int kOps = 7;
inline const char* Name(Op op) {
    static const char* const names[kOps] = {"from int32", "from double",    "to double", "multiply",
                                            "divide",     "round to whole", "compare"};
    return names[static_cast<int>(op)];
}

inline bool SameBits(const SoftExtended& a, const SoftExtended& b) {
    return (a.IsNaN() && b.IsNaN()) || (a.Negative() == b.Negative() && a.Biased() == b.Biased() &&
                                        a.Significand() == b.Significand());
}

inline bool SameBits(double a, double b) {
    return (a != a && b != b) ||
           std::memcmp(&a, &b, sizeof a) == 0; // NaN payloads may differ; signs of zero may not
}

inline std::string Describe(const SoftExtended& x) {
    char text[64];
    std::snprintf(text, sizeof text, "%c0x%04X:%016" PRIX64, x.Negative() ? '-' : '+', x.Biased(),
                  x.Significand());
    return text;
}

inline std::string Describe(double d) {
    char text[64];
    std::snprintf(text, sizeof text, "%a", d);
    return text;
}

// One case: the operands of every operation, made from the same random bits.
struct Case {
    SoftExtended a, b;
    double d;
    std::int32_t i;
};

// Checks `op` on the case; on a disagreement writes what differed into `why`.
inline bool Agrees(Op op, const Case& c, std::string& why) {
    if constexpr (!kCanCompare) {
        (void)op, (void)c, (void)why;
        return true;
    } else {
        const long double na = calc::ToLongDouble(c.a);
        const long double nb = calc::ToLongDouble(c.b);
        const auto mismatch = [&why](const std::string& operands, const std::string& soft,
                                     const std::string& native) {
            why = operands + ": emulated " + soft + ", processor " + native;
            return false;
        };
        switch (op) {
        case Op::FromInt32: {
            const SoftExtended soft = c.i;
            const SoftExtended hard = calc::ToSoftExtended(static_cast<long double>(c.i));
            return SameBits(soft, hard) ||
                   mismatch(std::to_string(c.i), Describe(soft), Describe(hard));
        }
        case Op::FromDouble: {
            const SoftExtended soft = c.d;
            const SoftExtended hard = calc::ToSoftExtended(static_cast<long double>(c.d));
            return SameBits(soft, hard) || mismatch(Describe(c.d), Describe(soft), Describe(hard));
        }
        case Op::ToDouble: {
            const auto soft = static_cast<double>(c.a);
            const auto hard = static_cast<double>(na);
            return SameBits(soft, hard) || mismatch(Describe(c.a), Describe(soft), Describe(hard));
        }
        case Op::Multiply: {
            const SoftExtended soft = c.a * c.b;
            const SoftExtended hard = calc::ToSoftExtended(na * nb);
            return SameBits(soft, hard) ||
                   mismatch(Describe(c.a) + " × " + Describe(c.b), Describe(soft), Describe(hard));
        }
        case Op::Divide: {
            const SoftExtended soft = c.a / c.b;
            const SoftExtended hard = calc::ToSoftExtended(na / nb);
            return SameBits(soft, hard) ||
                   mismatch(Describe(c.a) + " / " + Describe(c.b), Describe(soft), Describe(hard));
        }
        case Op::RoundToWhole: {
            // Defined for 0 <= x < 2^63, where the number text uses it.
            const SoftExtended a = calc::Abs(c.a);
            if (!(a < SoftExtended::FromParts(false, 1, 63))) {
                return true;
            }
            const std::uint64_t soft = calc::RoundToWhole(a);
            const std::uint64_t hard = calc::RoundToWhole(calc::ToLongDouble(a));
            return soft == hard ||
                   mismatch(Describe(a), std::to_string(soft), std::to_string(hard));
        }
        case Op::Compare: {
            const int soft = (c.a < c.b ? 1 : 0) | (c.a == c.b ? 2 : 0) | (c.a > c.b ? 4 : 0) |
                             (c.a <= c.b ? 8 : 0) | (c.a >= c.b ? 16 : 0);
            const int hard = (na < nb ? 1 : 0) | (na == nb ? 2 : 0) | (na > nb ? 4 : 0) |
                             (na <= nb ? 8 : 0) | (na >= nb ? 16 : 0);
            return soft == hard || mismatch(Describe(c.a) + " ? " + Describe(c.b),
                                            std::to_string(soft), std::to_string(hard));
        }
        }
        return true;
    }
}

// The number with these fields. A normal number has its integer bit set, a denormal or zero has
// it clear; the other patterns are not numbers the processor computes with.
inline SoftExtended Number(bool negative, int biased, std::uint64_t significand) {
    const std::uint64_t integerBit = std::uint64_t{1} << 63;
    biased &= 0x7FFF;
    significand = biased == 0 ? significand & ~integerBit : significand | integerBit;
    return SoftExtended::FromBits(negative, biased, significand);
}

// Random cases that reach every corner: whole random bit patterns (NaNs, infinities, denormals
// of both formats), both ends of the exponent ranges, small odd factors and significands with
// a tie below their last kept bit, 32-bit integers at their bounds, and the values of the
// calculation's own magnitude.
class Cases {
public:
    explicit Cases(std::uint64_t seed)
        : random_(seed) {}

    Case Next() {
        Case c{Extended(), Extended(), Double(), Int()};
        // b is often made from a so that the pair shares a magnitude or a relation.
        switch (random_() % 4) {
        case 0:
            c.b = Extended();
            break;
        case 1:
            c.b = SoftExtended(c.d);
            break;
        case 2:
            c.b = SoftExtended(static_cast<std::int32_t>((random_() % 64) * 2 + 1)); // small odd
            break;
        default:
            c.b = SoftExtended::FromBits((random_() & 1) != 0, c.a.Biased(),
                                         c.a.Significand() ^ (random_() & 0xFFFF));
            break;
        }
        if ((random_() & 1) != 0) {
            std::swap(c.a, c.b);
        }
        return c;
    }

    double Double() {
        std::uint64_t bits = random_();
        switch (random_() % 8) {
        case 0: // any pattern at all
            break;
        case 1: // denormal
            bits &= 0x800FFFFFFFFFFFFFULL;
            break;
        case 2: // near the top or the bottom of the normal range
            bits = (bits & 0x800FFFFFFFFFFFFFULL) |
                   (static_cast<std::uint64_t>((random_() & 1) != 0 ? 0x7FE - random_() % 4
                                                                    : 1 + random_() % 4)
                    << 52);
            break;
        case 3: // the calculation's magnitudes: 10^-6 to 10^12
            bits = (bits & 0x800FFFFFFFFFFFFFULL) |
                   (static_cast<std::uint64_t>(1023 - 20 + static_cast<int>(random_() % 60)) << 52);
            break;
        default: // whole numbers and short fractions
            return static_cast<double>(Int()) / static_cast<double>(1 + random_() % 1000);
        }
        double d = 0;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }

    std::int32_t Int() {
        static constexpr std::int32_t bounds[] = {std::numeric_limits<std::int32_t>::min(),
                                                  std::numeric_limits<std::int32_t>::max(),
                                                  std::numeric_limits<std::int32_t>::min() + 1,
                                                  std::numeric_limits<std::int32_t>::max() - 1,
                                                  0,
                                                  1,
                                                  -1,
                                                  1000,
                                                  2147483,
                                                  -2147483,
                                                  2147484};
        if (random_() % 4 == 0) {
            return bounds[random_() % std::size(bounds)];
        }
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(random_()));
    }

    SoftExtended Extended() {
        const bool negative = (random_() & 1) != 0;
        std::uint64_t significand = random_();
        switch (random_() % 8) {
        case 0: { // any exponent, with the integer bit as the format wants it
            const int biased = static_cast<int>(random_() % 0x8000);
            return WithBits(negative, biased, significand);
        }
        case 1: // either end of the exponent range, denormals included
            return WithBits(negative,
                            (random_() & 1) != 0 ? static_cast<int>(random_() % 70)
                                                 : 0x7FFF - 1 - static_cast<int>(random_() % 70),
                            significand);
        case 2: // a tie or a near tie below the 53rd bit (for the conversion to double)
            significand =
                (significand & ~std::uint64_t{0x7FF}) | 0x400 | (random_() % 3 == 0 ? 1 : 0);
            return WithBits(negative, 16383 - 100 + static_cast<int>(random_() % 200), significand);
        case 3: // a double
            return SoftExtended(Double());
        case 4: // an integer
            return SoftExtended(Int());
        default: // the calculation's magnitudes
            return WithBits(negative, 16383 - 40 + static_cast<int>(random_() % 100), significand);
        }
    }

private:
    static SoftExtended WithBits(bool negative, int biased, std::uint64_t significand) {
        return Number(negative, biased, significand);
    }

    std::mt19937_64 random_;
};

} // namespace extended_check
