/*
 * Exact arithmetic on non-negative integers kept as 32-bit limbs in a fixed array, with size_
 * counting the limbs in use. The operations that can leave zero limbs on top end in Trim, so the
 * top limb is nonzero and zero has size 0; Compare, BitLength and IsZero depend on that. Limbs at
 * or above size_ hold no defined value and must be written before they are read. The scaling code
 * builds a power of five, multiplies or shifts it, divides if needed, then reads the result with
 * BitsFrom and the bit tests. Results must fit in kCapacity limbs.
 */
#include "calc/BigUnsigned.h"

#include <algorithm>
#include <bit>
#include <cassert>

namespace calc {
namespace {

using u32 = std::uint32_t;
using u64 = std::uint64_t;

constexpr u64 kBase = u64{1} << 32;

// The largest power of five that fits in one limb: 5^14 is already above 2^32.
constexpr u64 kFiveTo13 = 1'220'703'125;
constexpr std::array<u32, 13> kSmallPowersOfFive = {
    1, 5, 25, 125, 625, 3125, 15625, 78125, 390625, 1953125, 9765625, 48828125, 244140625};
// Enough for every power that a double needs (up to 5^363).
constexpr int kTabledPowers = 28;

constexpr u32 kTenTo9 = 1'000'000'000;

} // namespace

BigUnsigned::BigUnsigned(u64 value) {
    limbs_[0] = static_cast<u32>(value);
    limbs_[1] = static_cast<u32>(value >> 32);
    // 2^32 has limbs 0 and 1 and so size 2; the zero low limb still counts because a nonzero one
    // lies above it.
    size_ = limbs_[1] != 0 ? 2 : limbs_[0] != 0 ? 1 : 0;
}

BigUnsigned::BigUnsigned(const BigUnsigned& other)
    : size_(other.size_) {
    // Copies just the limbs in use, since those above size_ may never have been written.
    std::copy_n(other.limbs_.begin(), size_, limbs_.begin());
}

BigUnsigned& BigUnsigned::operator=(const BigUnsigned& other) {
    size_ = other.size_;
    std::copy_n(other.limbs_.begin(), size_, limbs_.begin());
    return *this;
}

BigUnsigned BigUnsigned::FromDecimal(std::string_view digits) {
    if (digits.empty() ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return BigUnsigned();
    }
    BigUnsigned n;
    // Only the first group may be short, so each later step multiplies by 10^9. Thirteen digits
    // 1234567890123 split into 1234 and 567890123, giving 1234 × 10^9 + 567890123.
    while (!digits.empty()) {
        // Nine digits at a time, the first group as long as the length leaves it.
        const std::size_t length = digits.size() % 9 == 0 ? 9 : digits.size() % 9;
        u32 group = 0;
        u64 scale = 1;
        for (std::size_t i = 0; i < length; ++i) {
            group = group * 10 + static_cast<u32>(digits[i] - '0');
            scale *= 10;
        }
        n.MultiplyAdd(scale, group);
        digits.remove_prefix(length);
    }
    return n;
}

std::string BigUnsigned::ToDecimal() const {
    if (IsZero()) {
        return "0";
    }
    // Groups of nine digits, least significant first.
    std::array<u32, kCapacity * 32 / 29 + 1> groups; // 10^9 > 2^29
    std::size_t count = 0;
    BigUnsigned rest = *this;
    while (!rest.IsZero()) {
        groups[count++] = rest.DivideBy(kTenTo9);
    }
    std::string text = std::to_string(groups[count - 1]);
    for (std::size_t i = count - 1; i-- > 0;) {
        const std::string group = std::to_string(groups[i]);
        // Inner groups need their leading zeros back: 1000000005 splits into 1 and 5, and the 5
        // gets eight zeros in front. The top group is printed without padding.
        text.append(9 - group.size(), '0');
        text += group;
    }
    return text;
}

BigUnsigned BigUnsigned::PowerOfFive(int k) {
    static const std::array<BigUnsigned, kTabledPowers> table = [] {
        std::array<BigUnsigned, kTabledPowers> powers;
        powers[0] = BigUnsigned(1);
        for (std::size_t i = 1; i < powers.size(); ++i) {
            powers[i] = powers[i - 1];
            powers[i].MultiplyBy(kFiveTo13);
        }
        return powers;
    }();
    // k must not be negative. The last table entry is 5^351, and larger powers go through the
    // loop: k = 400 starts at entry 27 with 49 left, multiplies by 5^13 three times and ends with
    // 5^10.
    const int index = std::min(k / 13, kTabledPowers - 1);
    BigUnsigned power = table[static_cast<std::size_t>(index)];
    for (k -= 13 * index; k >= 13; k -= 13) {
        power.MultiplyBy(kFiveTo13);
    }
    power.MultiplyBy(kSmallPowersOfFive[static_cast<std::size_t>(k)]);
    return power;
}

void BigUnsigned::MultiplyAdd(u64 factor, u32 addend) {
    // The carry stays below 2^64 and the product below 2^96, so 128 bits suffice even for a full
    // 64-bit factor.
    u128 carry = addend;
    for (int i = 0; i < size_; ++i) {
        const u128 product = static_cast<u128>(Limb(i)) * factor + carry;
        Set(i, static_cast<u32>(product));
        carry = product >> 32;
    }
    // The carry can add up to two limbs. For a number that is still 0 the loop above does nothing,
    // and the addend becomes the value here.
    for (; carry != 0; carry >>= 32) {
        assert(size_ < kCapacity);
        Set(size_++, static_cast<u32>(carry));
    }
    Trim(); // a zero factor
}

u32 BigUnsigned::DivideBy(u32 divisor) {
    assert(divisor != 0);
    u64 remainder = 0;
    for (int i = size_ - 1; i >= 0; --i) {
        // The remainder is below the divisor, so this quotient always fits in 32 bits.
        const u64 current = (remainder << 32) | Limb(i);
        Set(i, static_cast<u32>(current / divisor));
        remainder = current % divisor;
    }
    Trim();
    return static_cast<u32>(remainder);
}

void BigUnsigned::ShiftLeft(int bits) {
    if (size_ == 0 || bits == 0) {
        return;
    }
    const int whole = bits / 32;
    const int part = bits % 32;
    const int oldSize = size_;
    size_ += whole + 1;
    assert(size_ <= kCapacity);
    // Only the new top limb needs clearing before the OR below: going down from the top, each pass
    // stores a limb plainly before the next pass ORs its spilled bits into it. That order also
    // reads each source limb before it is overwritten.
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

void BigUnsigned::ShiftRight(int bits) {
    const int whole = bits / 32;
    const int part = bits % 32;
    if (whole >= size_) {
        size_ = 0;
        return;
    }
    const int newSize = size_ - whole;
    // Goes upward because each limb is built from itself or higher ones, which must still hold
    // their old values.
    for (int i = 0; i < newSize; ++i) {
        const u64 high = i + whole + 1 < size_ ? Limb(i + whole + 1) : 0U;
        const u64 wide = (high << 32) | Limb(i + whole);
        Set(i, static_cast<u32>(wide >> part));
    }
    size_ = newSize;
    Trim();
}

int BigUnsigned::BitLength() const {
    return size_ == 0 ? 0 : 32 * size_ - std::countl_zero(Limb(size_ - 1));
}

bool BigUnsigned::Bit(int i) const {
    const int limb = i / 32;
    return limb < size_ && ((Limb(limb) >> (i % 32)) & 1U) != 0;
}

bool BigUnsigned::AnyBitBelow(int i) const {
    const int limb = i / 32;
    for (int j = 0; j < limb && j < size_; ++j) {
        if (Limb(j) != 0) {
            return true;
        }
    }
    // For i a multiple of 32 the mask is 0, so bit i itself and those above it are left out.
    return limb < size_ && (Limb(limb) & ((1U << (i % 32)) - 1U)) != 0;
}

u128 BigUnsigned::BitsFrom(int from) const {
    const int first = from / 32;
    const int offset = from % 32;
    if (first >= size_) {
        return 0;
    }
    u128 value = 0;
    for (int i = size_ - 1; i > first; --i) {
        value = (value << 32) | Limb(i);
    }
    // With from = 40, limb 1 gives its upper 24 bits and the limbs above it move up by 24.
    return (value << (32 - offset)) | (Limb(first) >> offset);
}

int Compare(const BigUnsigned& a, const BigUnsigned& b) {
    if (a.size_ != b.size_) {
        return a.size_ < b.size_ ? -1 : 1;
    }
    for (int i = a.size_ - 1; i >= 0; --i) {
        if (a.Limb(i) != b.Limb(i)) {
            return a.Limb(i) < b.Limb(i) ? -1 : 1;
        }
    }
    return 0;
}

BigUnsigned::Division BigUnsigned::Divide(const BigUnsigned& u, const BigUnsigned& v) {
    const int n = v.Size();
    const int m = u.Size();
    assert(n > 0);
    Division result;
    if (m < n) {
        result.remainder = u;
        return result;
    }
    // The long division below reads the divisor's second digit, so a single limb must be handled
    // here.
    if (n == 1) {
        result.quotient = u;
        result.remainder = BigUnsigned(result.quotient.DivideBy(v.Limb(0)));
        return result;
    }
    // Normalise so that the divisor's top digit has its high bit set.
    const int s = std::countl_zero(v.Limb(n - 1));
    std::array<u32, kCapacity + 1> un; // filled up to m below
    std::array<u32, kCapacity> vn;     // filled up to n below
    const auto at = [](auto& digits, int i) -> auto& {
        return digits[static_cast<std::size_t>(i)];
    };
    // Digit i of b × 2^s, computed without storing the shifted number. At i = b.Size() it gives
    // the bits pushed out of the top, which is why un has m + 1 digits.
    const auto shifted = [s](const BigUnsigned& b, int i) -> u32 {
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

    BigUnsigned& q = result.quotient;
    const u64 vTop = at(vn, n - 1);
    const u64 vNext = at(vn, n - 2);
    for (int j = m - n; j >= 0; --j) {
        const u64 numerator = (static_cast<u64>(at(un, j + n)) << 32) | at(un, j + n - 1);
        u64 qhat = numerator / vTop;
        u64 rhat = numerator % vTop;
        const u64 third = at(un, j + n - 2);
        // The estimate can exceed a digit: if both top digits are 2^31, the quotient is at least
        // 2^32. The second divisor digit removes nearly all other overestimates. Once rhat reaches
        // kBase the test can no longer hold, and rhat << 32 would overflow.
        while (qhat >= kBase || qhat * vNext > ((rhat << 32) | third)) {
            --qhat;
            rhat += vTop;
            if (rhat >= kBase) {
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
            // t >> 32 is negative when the digit went below zero: 0 - 1 stores 0xffffffff and adds
            // 1 to the next borrow.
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
            // The carry out of this digit is dropped on purpose, as it cancels the borrow that
            // made top negative.
            at(un, j + n) = static_cast<u32>(at(un, j + n) + carry);
        }
        q.Set(j, static_cast<u32>(qhat));
    }
    // Set does not change size_, so the size is given once all digits are stored; the top one may
    // be 0.
    q.size_ = m - n + 1;
    q.Trim();

    // The remainder is un[0 .. n-1], still normalised: shifted back down by s.
    BigUnsigned& r = result.remainder;
    for (int i = 0; i < n; ++i) {
        // The remainder is below the shifted divisor, so un[n] is 0 by now and 0 can stand in for
        // it.
        const u64 high = i + 1 < n ? at(un, i + 1) : 0U;
        r.Set(i, static_cast<u32>(((high << 32) | at(un, i)) >> s));
    }
    r.size_ = n;
    r.Trim();
    return result;
}

// Lowers size_ past zero limbs at the top, down to 0 when every limb is zero.
void BigUnsigned::Trim() {
    while (size_ > 0 && Limb(size_ - 1) == 0) {
        --size_;
    }
}

} // namespace calc
