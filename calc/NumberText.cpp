#include "calc/NumberText.h"

// The first step of the rule, a × 10^k rounded once to a 64-bit significand, takes one of two
// roads, both giving the same bits:
//   - 10^|k| <= 10^27 is exact in extended: one multiplication or division by it, in the
//     extended type itself (every number of the calculation goes this way);
//   - exact big-integer arithmetic, for any other extended number.

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstring>

namespace calc {
namespace {

using u32 = std::uint32_t;
using u64 = std::uint64_t;
__extension__ typedef unsigned __int128 u128;

// The parts of a finite extended number: magnitude = significand × 2^exponent (the
// significand's top bit is set unless the number is denormal).
struct Parts {
    u64 significand;
    int exponent;
};

Parts Decompose(Extended a) {
    const ExtendedParts parts = PartsOf(a);
    return {parts.significand, parts.exponent};
}

// floor(log10(2^e)), exact for |e| < 16500.
int FloorLog10OfPowerOfTwo(int e) {
    return static_cast<int>((static_cast<std::int64_t>(e) * 20201781) >> 26);
}

// ---------------------------------------------------------------------------------------------
// Exact scaling with a small unsigned big integer (32-bit limbs, least significant first).
// The largest number met is 2^64 × 5^4968 (the smallest denormal), under 11,700 bits.

class Big {
public:
    static constexpr int kCapacity = 400;

    Big() = default;
    explicit Big(u64 value) {
        limbs_[0] = static_cast<u32>(value);
        limbs_[1] = static_cast<u32>(value >> 32);
        size_ = limbs_[1] != 0 ? 2 : limbs_[0] != 0 ? 1 : 0;
    }
    Big(const Big& other)
        : size_(other.size_) {
        std::copy_n(other.limbs_.begin(), size_, limbs_.begin());
    }
    Big& operator=(const Big& other) {
        size_ = other.size_;
        std::copy_n(other.limbs_.begin(), size_, limbs_.begin());
        return *this;
    }

    int Size() const { return size_; }
    u32 Limb(int i) const { return limbs_[static_cast<std::size_t>(i)]; }

    void MultiplyBy(u64 factor) {
        u128 carry = 0;
        for (int i = 0; i < size_; ++i) {
            const u128 product = static_cast<u128>(Limb(i)) * factor + carry;
            Set(i, static_cast<u32>(product));
            carry = product >> 32;
        }
        for (; carry != 0; carry >>= 32) {
            Set(size_++, static_cast<u32>(carry));
        }
    }

    // 5^k: from a table of 5^(13 i) kept from the first use on, the rest multiplied in.
    static Big PowerOfFive(int k);

    void ShiftLeft(int bits) {
        if (size_ == 0 || bits == 0) {
            return;
        }
        const int whole = bits / 32;
        const int part = bits % 32;
        const int oldSize = size_;
        size_ += whole + 1;
        assert(size_ <= kCapacity);
        Set(size_ - 1, 0);
        for (int i = oldSize - 1; i >= 0; --i) {
            const u64 wide = static_cast<u64>(Limb(i)) << part;
            Set(i + whole + 1, Limb(i + whole + 1) | static_cast<u32>(wide >> 32));
            Set(i + whole, static_cast<u32>(wide));
        }
        for (int i = 0; i < whole; ++i) {
            Set(i, 0);
        }
        Trim();
    }

    int BitLength() const {
        return size_ == 0 ? 0 : 32 * size_ - std::countl_zero(Limb(size_ - 1));
    }

    bool Bit(int i) const {
        const int limb = i / 32;
        return limb < size_ && ((Limb(limb) >> (i % 32)) & 1U) != 0;
    }

    bool AnyBitBelow(int i) const {
        const int limb = i / 32;
        for (int j = 0; j < limb && j < size_; ++j) {
            if (Limb(j) != 0) {
                return true;
            }
        }
        return limb < size_ && (Limb(limb) & ((1U << (i % 32)) - 1U)) != 0;
    }

    // Bits from `from` upward as a number; the caller knows that there are at most 128.
    u128 BitsFrom(int from) const {
        const int first = from / 32;
        const int offset = from % 32;
        if (first >= size_) {
            return 0;
        }
        u128 value = 0;
        for (int i = size_ - 1; i > first; --i) {
            value = (value << 32) | Limb(i);
        }
        return (value << (32 - offset)) | (Limb(first) >> offset);
    }

private:
    void Set(int i, u32 value) { limbs_[static_cast<std::size_t>(i)] = value; }
    void Trim() {
        while (size_ > 0 && Limb(size_ - 1) == 0) {
            --size_;
        }
    }

    std::array<u32, kCapacity> limbs_; // only limbs below size_ are meaningful
    int size_ = 0;
};

constexpr u64 kFiveTo13 = 1'220'703'125;
constexpr std::array<u32, 13> kSmallPowersOfFive = {
    1, 5, 25, 125, 625, 3125, 15625, 78125, 390625, 1953125, 9765625, 48828125, 244140625};
// Enough for every power that a double needs (up to 5^363).
constexpr int kTabledPowers = 28;

Big Big::PowerOfFive(int k) {
    static const std::array<Big, kTabledPowers> table = [] {
        std::array<Big, kTabledPowers> powers;
        powers[0] = Big(1);
        for (std::size_t i = 1; i < powers.size(); ++i) {
            powers[i] = powers[i - 1];
            powers[i].MultiplyBy(kFiveTo13);
        }
        return powers;
    }();
    const int index = std::min(k / 13, kTabledPowers - 1);
    Big power = table[static_cast<std::size_t>(index)];
    for (k -= 13 * index; k >= 13; k -= 13) {
        power.MultiplyBy(kFiveTo13);
    }
    power.MultiplyBy(kSmallPowersOfFive[static_cast<std::size_t>(k)]);
    return power;
}

// Where the part of x × 128 below its whole number lies.
enum class Rest { Zero, BelowHalf, Half, AboveHalf };

struct Times128 {
    u128 whole; // floor(x × 128)
    Rest rest;
};

// floor(u / v) (the quotient is known to fit in 128 bits) and how the remainder compares
// with v / 2. Long division with 32-bit digits, each quotient digit estimated from the top
// two digits and corrected (Knuth's algorithm D).
Times128 Divide(const Big& u, const Big& v) {
    const int n = v.Size();
    const int m = u.Size();
    if (n == 0 || m < n) {
        // The quotient is zero and u is the remainder; only a wrong first guess of k gets here.
        return {0, Rest::BelowHalf};
    }
    // Normalise so that the divisor's top digit has its high bit set.
    const int s = std::countl_zero(v.Limb(n - 1));
    std::array<u32, Big::kCapacity + 1> un; // filled up to m below
    std::array<u32, Big::kCapacity> vn;     // filled up to n below
    const auto at = [](auto& digits, int i) -> auto& {
        return digits[static_cast<std::size_t>(i)];
    };
    const auto shifted = [s](const Big& b, int i) -> u32 {
        const u64 high = static_cast<u64>(i < b.Size() ? b.Limb(i) : 0U) << s;
        const u64 low = i > 0 ? static_cast<u64>(b.Limb(i - 1)) << s : 0;
        return static_cast<u32>(high) | static_cast<u32>(low >> 32);
    };
    for (int i = 0; i < n; ++i) {
        at(vn, i) = shifted(v, i);
    }
    for (int i = 0; i <= m; ++i) {
        at(un, i) = shifted(u, i);
    }

    constexpr u64 base = u64{1} << 32;
    std::array<u32, 8> q{};
    assert(m - n < static_cast<int>(q.size()));
    const u64 vTop = shifted(v, n - 1);
    const u64 vNext = n >= 2 ? shifted(v, n - 2) : 0;
    for (int j = m - n; j >= 0; --j) {
        const u64 numerator = (static_cast<u64>(at(un, j + n)) << 32) | at(un, j + n - 1);
        u64 qhat = numerator / vTop;
        u64 rhat = numerator % vTop;
        const u64 third = n >= 2 ? at(un, j + n - 2) : 0;
        while (qhat >= base || qhat * vNext > ((rhat << 32) | third)) {
            --qhat;
            rhat += vTop;
            if (rhat >= base) {
                break;
            }
        }
        // un[j .. j+n] -= qhat × vn
        std::int64_t borrow = 0;
        for (int i = 0; i < n; ++i) {
            const u64 product = qhat * at(vn, i);
            const std::int64_t t = static_cast<std::int64_t>(at(un, i + j)) - borrow -
                                   static_cast<std::int64_t>(product & 0xffffffffU);
            at(un, i + j) = static_cast<u32>(t);
            borrow = static_cast<std::int64_t>(product >> 32) - (t >> 32);
        }
        const std::int64_t top = static_cast<std::int64_t>(at(un, j + n)) - borrow;
        at(un, j + n) = static_cast<u32>(top);
        if (top < 0) {
            // The estimate was one too large: add the divisor back.
            --qhat;
            u64 carry = 0;
            for (int i = 0; i < n; ++i) {
                const u64 sum = static_cast<u64>(at(un, i + j)) + at(vn, i) + carry;
                at(un, i + j) = static_cast<u32>(sum);
                carry = sum >> 32;
            }
            at(un, j + n) = static_cast<u32>(at(un, j + n) + carry);
        }
        at(q, j) = static_cast<u32>(qhat);
    }

    u128 quotient = 0;
    for (int j = m - n; j >= 0; --j) {
        quotient = (quotient << 32) | at(q, j);
    }
    // The remainder, still normalised, is un[0 .. n-1]; compare 2 × remainder with the
    // normalised divisor from the top digit down.
    bool zero = true;
    int order = 0; // sign of 2r - v
    u32 carryIn = 0;
    for (int i = 0; i < n; ++i) {
        zero = zero && at(un, i) == 0;
    }
    // (2r) has digits d_i = (un[i] << 1) | (un[i-1] >> 31), plus a top digit un[n-1] >> 31.
    carryIn = at(un, n - 1) >> 31;
    if (carryIn != 0) {
        order = 1;
    } else {
        for (int i = n - 1; i >= 0 && order == 0; --i) {
            const u32 digit = (at(un, i) << 1) | (i > 0 ? at(un, i - 1) >> 31 : 0U);
            if (digit != at(vn, i)) {
                order = digit > at(vn, i) ? 1 : -1;
            }
        }
    }
    const Rest rest = zero         ? Rest::Zero
                      : order < 0  ? Rest::BelowHalf
                      : order == 0 ? Rest::Half
                                   : Rest::AboveHalf;
    return {quotient, rest};
}

// floor(a × 10^k × 128) for a = significand × 2^exponent, exactly.
Times128 ScaleExactly(const Parts& a, int k) {
    if (k >= 0) {
        Big n = Big::PowerOfFive(k);
        n.MultiplyBy(a.significand);
        const int shift = a.exponent + k + 7;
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
    Big numerator(a.significand);
    Big divisor = Big::PowerOfFive(j);
    const int shift = a.exponent - j + 7;
    if (shift >= 0) {
        numerator.ShiftLeft(shift);
    } else {
        divisor.ShiftLeft(-shift);
    }
    return Divide(numerator, divisor);
}

int BitLength(u128 v) {
    const u64 high = static_cast<u64>(v >> 64);
    return high != 0 ? 128 - std::countl_zero(high) : 64 - std::countl_zero(static_cast<u64>(v));
}

// x × 128 = whole + rest, x between 10^17 and 10^18: round x to a 64-bit significand (ties to
// even), then that to a whole number (ties to even).
u64 RoundTwice(const Times128& t) {
    const int drop = BitLength(t.whole) - 64; // 0 to 3: x × 128 lies below 2^67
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
    const u128 rounded = kept << drop; // the extended value × 128
    u128 whole = rounded >> 7;
    const unsigned fraction = static_cast<unsigned>(rounded & 127);
    if (fraction > 64 || (fraction == 64 && (whole & 1) != 0)) {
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

// Two decimal digits at a time.
constexpr std::array<char, 200> kDigitPairs = [] {
    std::array<char, 200> pairs{};
    for (std::size_t i = 0; i < 100; ++i) {
        pairs[2 * i] = static_cast<char>('0' + i / 10);
        pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

// Writes the n decimal digits of v (v < 10^n) at out, leading zeros included.
void WriteDigits(char* out, u32 v, int n) {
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

// Writes the 15 digits of v (10^14 <= v < 10^15): two independent halves of 7 and 8 digits.
void WriteFifteenDigits(char* out, u64 v) {
    WriteDigits(out, static_cast<u32>(v / 100'000'000), 7);
    WriteDigits(out + 7, static_cast<u32>(v % 100'000'000), 8);
}

std::size_t Copy(char (&out)[NumberTextCapacity], const char* text) {
    const std::size_t length = std::strlen(text);
    std::memcpy(out, text, length);
    return length;
}

} // namespace

namespace detail {

Digits18 EighteenDigitsExact(Extended a) {
    const Parts parts = Decompose(a);
    const int zeros = std::countl_zero(parts.significand);
    const int log2 = parts.exponent + 63 - zeros;
    // The decade from the binary exponent and the leading bits; a guess that lands one off
    // (next to a power of ten) is put right below.
    const double fraction = static_cast<double>(parts.significand << zeros) * 0x1p-63; // [1, 2)
    const double log10 = log2 * 0.301029995663981195 + std::log10(fraction);
    int k = 17 - static_cast<int>(std::floor(log10));
    const u128 low = u128{100'000'000'000'000'000ULL} * 128;
    const u128 high = low * 10;
    Times128 scaled = ScaleExactly(parts, k);
    for (int guard = 0; guard < 4; ++guard) {
        if (scaled.whole >= high) {
            --k;
        } else if (scaled.whole < low) {
            ++k;
        } else {
            break;
        }
        scaled = ScaleExactly(parts, k);
    }
    return {RoundTwice(scaled), k};
}

Digits18 EighteenDigits(Extended a) {
    // A first guess of the decade from the binary exponent: it never lies above the decade, so
    // the power is only ever stepped up.
    const Parts parts = Decompose(a);
    const int log2 = parts.exponent + 63 - std::countl_zero(parts.significand);
    int k = 16 - FloorLog10OfPowerOfTwo(log2);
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

} // namespace detail

std::size_t NumberTextTo(char (&out)[NumberTextCapacity], Extended value, char decimalSeparator) {
    const ExtendedParts parts = PartsOf(value);
    if (parts.kind == ExtendedParts::Kind::Zero) {
        out[0] = '0';
        return 1;
    }
    if (parts.kind != ExtendedParts::Kind::Finite) {
        return Copy(out, parts.kind == ExtendedParts::Kind::NaN ? "NAN"
                         : parts.negative                       ? "-INF"
                                                                : "INF");
    }
    const bool negative = parts.negative;
    const Extended a = Abs(value);
    const detail::Digits18 scaled = detail::EighteenDigits(a);
    int exponent = 18 - scaled.k; // a = 0.d1d2...d18 × 10^exponent

    // From 18 digits to 15 by the sixteenth digit alone. A carry past the first digit (and an
    // 18-digit number that already rounded up to 10^18) leaves the single digit 1 one decade
    // higher.
    constexpr u64 tenTo15 = 1'000'000'000'000'000;
    u64 digits = scaled.digits / 1000;
    if ((scaled.digits / 100) % 10 >= 5) {
        ++digits;
    }
    if (digits >= tenTo15) {
        digits = tenTo15 / 10;
        ++exponent;
    }
    // All fifteen digits, then the trailing zeros dropped.
    char d[15];
    WriteFifteenDigits(d, digits);
    int n = 15;
    while (d[n - 1] == '0') {
        --n;
    }

    char* p = out;
    if (negative) {
        *p++ = '-';
    }
    if (exponent >= -3 && exponent <= 15) {
        if (exponent >= 1) {
            if (n <= exponent) {
                std::memcpy(p, d, static_cast<std::size_t>(n));
                p += n;
                std::memset(p, '0', static_cast<std::size_t>(exponent - n));
                p += exponent - n;
            } else {
                std::memcpy(p, d, static_cast<std::size_t>(exponent));
                p += exponent;
                *p++ = decimalSeparator;
                std::memcpy(p, d + exponent, static_cast<std::size_t>(n - exponent));
                p += n - exponent;
            }
        } else {
            *p++ = '0';
            *p++ = decimalSeparator;
            std::memset(p, '0', static_cast<std::size_t>(-exponent));
            p += -exponent;
            std::memcpy(p, d, static_cast<std::size_t>(n));
            p += n;
        }
    } else {
        *p++ = d[0];
        if (n > 1) {
            *p++ = decimalSeparator;
            std::memcpy(p, d + 1, static_cast<std::size_t>(n - 1));
            p += n - 1;
        }
        *p++ = 'E';
        int shown = exponent - 1;
        if (shown < 0) {
            *p++ = '-';
            shown = -shown;
        }
        const int width = shown >= 1000 ? 4 : shown >= 100 ? 3 : shown >= 10 ? 2 : 1;
        WriteDigits(p, static_cast<u32>(shown), width);
        p += width;
    }
    return static_cast<std::size_t>(p - out);
}

std::string NumberText(Extended value, char decimalSeparator) {
    char buffer[NumberTextCapacity];
    const std::size_t length = NumberTextTo(buffer, value, decimalSeparator);
    return std::string(buffer, length);
}

} // namespace calc
