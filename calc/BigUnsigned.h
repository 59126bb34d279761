// An unsigned integer of up to kCapacity 32-bit limbs (least significant first), for the exact
// way to the eighteen digits of the number text. The largest number that takes is
// 2^64 × 5^4968 shifted by up to 2^7 (the smallest denormal scaled up), under 11,700 bits.
// No allocation: every number lives in its fixed array.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "calc/BitOperations.h"

namespace calc {

class BigUnsigned {
public:
    static constexpr int kCapacity = 400;

    BigUnsigned() = default; // 0
    explicit BigUnsigned(std::uint64_t value);
    BigUnsigned(const BigUnsigned& other);
    BigUnsigned& operator=(const BigUnsigned& other);

    // Decimal digits only, at least one; anything else gives 0.
    static BigUnsigned FromDecimal(std::string_view digits);
    std::string ToDecimal() const;

    // 5^k: from a table of 5^(13 i) made on the first call, the rest multiplied in.
    static BigUnsigned PowerOfFive(int k);

    int Size() const { return size_; } // limbs, without leading zero limbs
    std::uint32_t Limb(int i) const { return limbs_[static_cast<std::size_t>(i)]; }
    bool IsZero() const { return size_ == 0; }

    // this × factor + addend.
    void MultiplyAdd(std::uint64_t factor, std::uint32_t addend);
    void MultiplyBy(std::uint64_t factor) { MultiplyAdd(factor, 0); }
    // this / divisor (divisor not 0); returns the remainder.
    std::uint32_t DivideBy(std::uint32_t divisor);

    void ShiftLeft(int bits);
    void ShiftRight(int bits);

    int BitLength() const;
    bool Bit(int i) const;
    bool AnyBitBelow(int i) const;
    // The bits from `from` upward as a number; the caller knows that there are at most 128.
    u128 BitsFrom(int from) const;

    // Negative, zero or positive as a is below, equal to or above b.
    friend int Compare(const BigUnsigned& a, const BigUnsigned& b);
    friend bool operator==(const BigUnsigned& a, const BigUnsigned& b) {
        return Compare(a, b) == 0;
    }

    struct Division;
    // u = quotient × v + remainder with remainder < v (v not 0): long division with 32-bit
    // digits, each quotient digit estimated from the top two digits and corrected (Knuth's
    // algorithm D).
    static Division Divide(const BigUnsigned& u, const BigUnsigned& v);

private:
    void Set(int i, std::uint32_t value) { limbs_[static_cast<std::size_t>(i)] = value; }
    void Trim();

    std::array<std::uint32_t, kCapacity> limbs_; // only limbs below size_ are meaningful
    int size_ = 0;
};

struct BigUnsigned::Division {
    BigUnsigned quotient;
    BigUnsigned remainder;
};

} // namespace calc
