// The big unsigned integer of the number text's exact way. Expected values are decimal
// literals worked out by hand with Python's integers, and for the sizes the number text
// reaches (up to 2^64 × 5^4968, 11,600 bits) a plain schoolbook on decimal digit strings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "calc/BigUnsigned.h"

namespace {

using calc::BigUnsigned;

// The operand must be in the form ToDecimal writes, without leading zeros. Text that is not a
// number reads as zero, so the round trip reports a mistyped literal instead of letting a case run
// on 0. The failure is only recorded: n is still returned.
BigUnsigned Big(const std::string& decimal) {
    const BigUnsigned n = BigUnsigned::FromDecimal(decimal);
    EXPECT_EQ(n.ToDecimal(), decimal) << "a test operand that does not read back";
    return n;
}

// ---- Decimal strings, most significant digit first: the reference arithmetic. ----

std::string Trimmed(std::string s) {
    // Results are compared as text, so each number needs a single spelling. A string of zeros, or
    // an empty one, becomes "0".
    const std::size_t first = s.find_first_not_of('0');
    return first == std::string::npos ? "0" : s.substr(first);
}

// Long multiplication: digits i and j add into cell i + j + 1, and the result is never longer than
// both lengths together. For "12" × "34" the row of 2 leaves 0068, the row of 1 makes it 0408, and
// trimming gives "408".
std::string Times(const std::string& a, const std::string& b) {
    std::string product(a.size() + b.size(), 0); // digit values, least significant last
    for (std::size_t i = a.size(); i-- > 0;) {
        int carry = 0;
        for (std::size_t j = b.size(); j-- > 0;) {
            // At most 9 + 81 + 9 = 99, so the cell keeps one digit and the carry stays at 9 or
            // below.
            const int sum = product[i + j + 1] + (a[i] - '0') * (b[j] - '0') + carry;
            product[i + j + 1] = static_cast<char>(sum % 10);
            carry = sum / 10;
        }
        // No earlier row has reached this cell, so it still holds 0 and the row's last carry fits
        // as one digit.
        product[i] = static_cast<char>(product[i] + carry);
    }
    // The cells hold plain values 0 to 9 until every row is added; only now do they become
    // characters.
    for (char& digit : product) {
        digit = static_cast<char>(digit + '0');
    }
    return Trimmed(product);
}

// Both strings are taken by value because they are swapped and padded here. "95" + "7" becomes 95
// + 07: 5 + 7 writes 2 and carries 1, 9 + 0 + 1 writes 0 and carries 1, giving "102".
std::string Plus(std::string a, std::string b) {
    if (a.size() < b.size()) {
        std::swap(a, b);
    }
    b.insert(0, a.size() - b.size(), '0');
    int carry = 0;
    for (std::size_t i = a.size(); i-- > 0;) {
        const int sum = (a[i] - '0') + (b[i] - '0') + carry;
        a[i] = static_cast<char>('0' + sum % 10);
        carry = sum / 10;
    }
    // The largest column is 9 + 9 + 1 = 19, so a carry left over is exactly 1.
    return carry != 0 ? "1" + a : a;
}

// a × m for a small m, in one pass.
std::string TimesSmall(std::string a, std::uint64_t m) {
    // The carry may have many digits, and what remains is written in front as a whole: "12" × 34
    // gives 68, write 8 carry 6, then 34 + 6 = 40, write 0 carry 4, so "408". The carry stays
    // below m, so 10 × m must fit in 64 bits. A zero m would leave a row of zeros, untrimmed.
    std::uint64_t carry = 0;
    for (std::size_t i = a.size(); i-- > 0;) {
        const std::uint64_t product = static_cast<std::uint64_t>(a[i] - '0') * m + carry;
        a[i] = static_cast<char>('0' + product % 10);
        carry = product / 10;
    }
    return carry != 0 ? std::to_string(carry) + a : a;
}

// base^exponent, eight factors at a time.
std::string Power(std::uint64_t base, int exponent) {
    // The eighth power must itself be a valid factor for TimesSmall; 5^8 is 390625. Exponent 13
    // takes one pass of eight and five single ones, 4968 takes 621 passes of eight, and 0 leaves
    // "1".
    const std::uint64_t eight = base * base * base * base * base * base * base * base;
    std::string result = "1";
    for (; exponent >= 8; exponent -= 8) {
        result = TimesSmall(result, eight);
    }
    for (; exponent > 0; --exponent) {
        result = TimesSmall(result, base);
    }
    return result;
}

// Borrows through the trailing zeros: "1000" turns into "0999" and is trimmed to "999". The number
// must not be zero, since the loop stops only at a nonzero digit.
std::string MinusOne(std::string a) {
    std::size_t i = a.size() - 1;
    while (a[i] == '0') {
        a[i--] = '9';
    }
    --a[i];
    return Trimmed(a);
}

// ---- Known cases. ----

TEST(BigUnsigned, MultiplyAddCarriesAcrossLimbs) {
    // The rows with the largest factor and addend give the widest carries, for example (2^64 -
    // 1)^2 + 2^32 - 1 in the fourth.
    const struct {
        const char* a;
        std::uint64_t factor;
        std::uint32_t addend;
        const char* expected;
    } cases[] = {
        {"0", 5u, 0u, "0"},
        {"0", 0u, 7u, "7"},
        {"4294967295", 4294967295u, 0u, "18446744065119617025"},
        {"18446744073709551615", 18446744073709551615u, 4294967295u,
         "340282366920938463426481119288644075520"},
        {"79228162514264337593543950335", 18446744073709551615u, 4294967295u,
         "1461501637330902918124456670183571937992974008320"},
        {"123456789012345678901234567890", 0u, 0u, "0"}, // a zero factor leaves no limbs
        {"340282366920938463463374607431768211455", 1u, 1u,
         "340282366920938463463374607431768211456"}, // the carry runs through every limb
        {"10000000000000000000000000000000000000001", 10000000000000000000u, 999999999u,
         "100000000000000000000000000000000000000010000000000999999999"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " × " + std::to_string(c.factor));
        BigUnsigned n = Big(c.a);
        n.MultiplyAdd(c.factor, c.addend);
        EXPECT_EQ(n.ToDecimal(), c.expected);
        // Asked separately from the text, so that a zero product must also be recognised as zero
        // and not merely print as "0".
        EXPECT_EQ(n.IsZero(), std::string(c.expected) == "0");
    }
}

TEST(BigUnsigned, ShiftsMoveBitsAcrossLimbs) {
    // Counts of 31, 32 and 33 lie on both sides of a 32-bit limb. The operand
    // 79228162514264337597838917633 is 2^96 + 2^32 + 1, with set bits in separate limbs, so a bit
    // that lands in the wrong place shows.
    const struct {
        const char* a;
        int bits;
        const char* expected;
    } left[] = {
        {"1", 0, "1"},
        {"1", 31, "2147483648"},
        {"1", 32, "4294967296"},
        {"1", 33, "8589934592"},
        {"0", 100, "0"},
        {"4294967295", 1, "8589934590"},
        {"18446744073709551615", 63, "170141183460469231722463931679029329920"},
        {"79228162514264337597838917633", 95,
         "3138550867693340382088035895103916521039997194744673337344"},
        {"12345678901234567890", 200,
         "19838741108599356490725135706022501490229062556203801518037478493151537282416640"},
    };
    for (const auto& c : left) {
        SCOPED_TRACE(std::string(c.a) + " << " + std::to_string(c.bits));
        BigUnsigned n = Big(c.a);
        n.ShiftLeft(c.bits);
        EXPECT_EQ(n.ToDecimal(), c.expected);
    }
    // Bits shifted out are dropped without rounding: 2^96 + 2^32 + 1 shifted by 33 leaves 2^63.
    // Shifting 2^128 by 129 must give a proper zero. The last row undoes all but one of the 200
    // places above, leaving twice the operand.
    const struct {
        const char* a;
        int bits;
        const char* expected;
    } right[] = {
        {"340282366920938463463374607431768211456", 1, "170141183460469231731687303715884105728"},
        {"340282366920938463463374607431768211456", 127, "2"},
        {"340282366920938463463374607431768211456", 128, "1"},
        {"340282366920938463463374607431768211456", 129, "0"},
        {"79228162514264337597838917633", 0, "79228162514264337597838917633"},
        {"79228162514264337597838917633", 32, "18446744073709551617"},
        {"79228162514264337597838917633", 33, "9223372036854775808"},
        {"19838741108599356490725135706022501490229062556203801518037478493151537282416640", 199,
         "24691357802469135780"},
    };
    for (const auto& c : right) {
        SCOPED_TRACE(std::string(c.a) + " >> " + std::to_string(c.bits));
        BigUnsigned n = Big(c.a);
        n.ShiftRight(c.bits);
        EXPECT_EQ(n.ToDecimal(), c.expected);
    }
}

TEST(BigUnsigned, DividesWithRemainder) {
    // In the row with quotient 3 and dividend 2^95 + 3, the divisor is 2^93 + 1. The leading parts
    // suggest 4, but 4 × (2^93 + 1) = 2^95 + 4 is one too many, so the digit falls to 3 and the
    // remainder is 2^93.
    const struct {
        const char* u;
        const char* v;
        const char* quotient;
        const char* remainder;
    } cases[] = {
        {"10", "3", "3", "1"},
        {"12345", "123456789012345678901", "0", "12345"}, // dividend below the divisor
        {"123456789012345678901", "123456789012345678901", "1", "0"},
        {"18446744073709551616", "4294967297", "4294967295", "1"},
        {"340282366920938463463374607431768211455", "18446744073709551615", "18446744073709551617",
         "0"},
        {"1000000000000000000000000000000000000000000000000000000000007",
         "10000000000000000000000003", "99999999999999999999999970000000000", "90000000007"},
        // Where the estimated quotient digit is one too large and the divisor is added back,
        // and where the product subtracted has its top bit set (the classic cases of the
        // algorithm, in 32-bit digits).
        {"39614081257132168796771975171", "9903520314283042199192993793", "3",
         "9903520314283042199192993792"},
        {"604462909807314587353091", "151115727451828646838273", "3", "151115727451828646838272"},
        {"2596069201709362459734969208012800", "604462909807314587353089", "4294836224",
         "604462909807310292516864"},
        {"2596148429267413814546714551386112", "604462909807314587418623", "4294967295",
         "604462909807310292451327"},
        {"170141183460469231750134047781003722752", "39614081257132168796772040703", "4294967296",
         "18446462594437873664"},
        {"170141183460469231750134047781003722752", "39614081257132168801066942463", "4294967295",
         "39614081257132168796771975167"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.u) + " / " + c.v);
        const BigUnsigned::Division d = BigUnsigned::Divide(Big(c.u), Big(c.v));
        EXPECT_EQ(d.quotient.ToDecimal(), c.quotient);
        EXPECT_EQ(d.remainder.ToDecimal(), c.remainder);
    }
}

TEST(BigUnsigned, ComparesBySizeThenFromTheTopLimbDown) {
    const struct {
        const char* a;
        const char* b;
        int order;
    } cases[] = {
        {"0", "0", 0},
        {"1", "0", 1},
        {"4294967296", "4294967295", 1},                      // more limbs
        {"18446744073709551616", "18446744073709551617", -1}, // the lowest limb decides
        {"79228162514264337593543950336", "79228162514264337593543950336", 0},
        {"79228162514264337593543950335", "79228162514264337593543950336", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " ? " + c.b);
        const int order = Compare(Big(c.a), Big(c.b));
        // Reduces the result to -1, 0 or 1, so only the sign of Compare matters, not its size.
        EXPECT_EQ((order > 0) - (order < 0), c.order);
        EXPECT_EQ(Big(c.a) == Big(c.b), c.order == 0);
    }
}

TEST(BigUnsigned, DecimalTextReadsAndWritesEveryGroupOfNineDigits) {
    // A group that is not the leading one must keep its zeros: 1000000000000000001 splits into 1,
    // 000000000 and 000000001.
    for (const char* text :
         {"0", "1", "999999999", "1000000000", "4294967295", "4294967296", "1000000000000000000",
          "1000000000000000001", "100000000000000000000000000000000000000000000000000000000000"}) {
        EXPECT_EQ(BigUnsigned::FromDecimal(text).ToDecimal(), text);
    }
    EXPECT_EQ(BigUnsigned::FromDecimal("000123").ToDecimal(), "123");
    EXPECT_EQ(BigUnsigned(18446744073709551615u).ToDecimal(), "18446744073709551615");
    // Empty text or any character that is not a digit makes the whole number zero; "12a" does not
    // read as 12.
    EXPECT_TRUE(BigUnsigned::FromDecimal("").IsZero());
    EXPECT_TRUE(BigUnsigned::FromDecimal("12a").IsZero());
    EXPECT_TRUE(BigUnsigned::FromDecimal("-1").IsZero());
}

TEST(BigUnsigned, BitQueriesOfTheExactScaling) {
    // 2^100 + 2^40 + 5
    BigUnsigned n(1);
    // Built in steps: 2^60, then 2^60 + 1, then 2^100 + 2^40, then the 5, which sets bits 0 and 2.
    n.ShiftLeft(60);
    n.MultiplyAdd(1, 1);
    n.ShiftLeft(40);
    n.MultiplyAdd(1, 5);
    ASSERT_EQ(n.ToDecimal(), "1267650600228229402596214833157");
    EXPECT_EQ(n.BitLength(), 101);
    EXPECT_TRUE(n.Bit(100));
    EXPECT_FALSE(n.Bit(99));
    EXPECT_TRUE(n.Bit(40));
    EXPECT_TRUE(n.Bit(2));
    EXPECT_FALSE(n.Bit(1));
    EXPECT_FALSE(n.Bit(500)); // beyond the last limb
    // The bound is exclusive: nothing lies below bit 0, while a bound of 1 takes in bit 0, which
    // is set.
    EXPECT_FALSE(n.AnyBitBelow(0));
    EXPECT_TRUE(n.AnyBitBelow(1));
    EXPECT_TRUE(n.AnyBitBelow(40));
    EXPECT_EQ(n.BitsFrom(40), (calc::u128{1} << 60) + 1);
    // The 5 vanishes when three bits are dropped, and 2^100 + 2^40 becomes 2^97 + 2^37.
    EXPECT_EQ(n.BitsFrom(3), (calc::u128{1} << 97) + (calc::u128{1} << 37));
    EXPECT_EQ(n.BitsFrom(101), 0U);
    EXPECT_EQ(BigUnsigned().BitLength(), 0);
}

// ---- The sizes the number text reaches. ----

TEST(BigUnsigned, PowersOfFiveUpToTheSmallestDenormal) {
    // Both sides of the table of 5^(13 i), its end (5^351) and the largest power (the smallest
    // extended denormal, 2^-16445, scaled to 18 digits).
    for (const int k : {0, 1, 12, 13, 14, 26, 27, 28, 350, 351, 352, 363, 364, 4951, 4968}) {
        SCOPED_TRACE(k);
        EXPECT_EQ(BigUnsigned::PowerOfFive(k).ToDecimal(), Power(5, k));
    }
    BigUnsigned largest = BigUnsigned::PowerOfFive(4968);
    // 4968 × log2(5) is about 11535.3, hence 11536 bits; the 64-bit factor below brings it to
    // 11600.
    EXPECT_EQ(largest.BitLength(), 11536);
    largest.MultiplyBy(UINT64_MAX);
    EXPECT_EQ(largest.BitLength(), 11600);
    EXPECT_EQ(largest.ToDecimal(), Times(Power(5, 4968), "18446744073709551615"));
    largest.ShiftLeft(7); // and the guard bits still fit
    EXPECT_EQ(largest.BitLength(), 11607);
}

TEST(BigUnsigned, DividesAtTheSizesOfTheExactScaling) {
    // A significand over 5^j × 2^s, as the number text divides a tiny number: u = q v + r.
    const struct {
        int j, shift;
        const char* quotient;
        int remainder; // 0: none, 1: a small one, 2: the divisor less one
    } cases[] = {
        {28, 0, "18446744073709551615", 1},
        {340, 60, "12345678901234567890123456789", 2},
        {4951, 7, "147573952589676412927", 2}, // the quotient has 67 bits
        {4951, 0, "340282366920938463463374607431768211455", 0},
        {2000, 5, "1", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.j) + ", " + std::to_string(c.shift));
        const std::string v = Times(Power(5, c.j), Power(2, c.shift));
        // A remainder must be below the divisor, so the divisor less one is the largest possible;
        // one more would raise the quotient.
        const std::string r = c.remainder == 0 ? "0" : c.remainder == 1 ? "123456789" : MinusOne(v);
        // The dividend is put together from the chosen quotient and remainder, so the expected
        // answers are known without a reference division.
        const std::string u = Plus(Times(v, c.quotient), r);

        BigUnsigned divisor = BigUnsigned::PowerOfFive(c.j);
        divisor.ShiftLeft(c.shift);
        // Stops the test here if the divisor is wrong, so that a bad power or shift is not
        // mistaken for a division error.
        ASSERT_EQ(divisor.ToDecimal(), v);
        const BigUnsigned::Division d = BigUnsigned::Divide(Big(u), divisor);
        EXPECT_EQ(d.quotient.ToDecimal(), c.quotient);
        EXPECT_EQ(d.remainder.ToDecimal(), r);
    }
}

} // namespace
