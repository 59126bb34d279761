// The emulated extended type: known results that hold on every processor, and, where long
// double is the x87 format, a sample of every operation held against the processor (the long
// run of 10^7 cases per operation is bench/extended/extended_soak).
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "tests/calc/ExtendedCheck.h"

namespace {

using calc::SoftExtended;

SoftExtended Bits(bool negative, int biased, std::uint64_t significand) {
    return SoftExtended::FromBits(negative, biased, significand);
}

struct Known {
    const char* what;
    SoftExtended result;
    bool negative;
    int biased;
    std::uint64_t significand;
};

// Results read off an x86-64 processor, so that a machine without the x87 format checks the
// rounding, the ties, both ends of the exponent range and the conversions too.
TEST(SoftExtended, GivesTheProcessorsBitsInKnownCases) {
    const SoftExtended zero;
    const SoftExtended smallestNormal = Bits(false, 1, std::uint64_t{1} << 63);
    const Known cases[] = {
        {"2 / 3", SoftExtended(2) / SoftExtended(3), false, 0x3FFE, 0xAAAAAAAAAAAAAAABULL},
        {"3 x (1 + 2^-63): a tie, to even",
         SoftExtended(3) * Bits(false, 16383, 0x8000000000000001ULL), false, 0x4000,
         0xC000000000000002ULL},
        {"3 x (1 + 3 x 2^-63): a tie, up to even",
         SoftExtended(3) * Bits(false, 16383, 0x8000000000000003ULL), false, 0x4000,
         0xC000000000000004ULL},
        {"3 x 2^-16445 / 2: a tie among denormals", Bits(false, 0, 3) / SoftExtended(2), false, 0,
         2},
        {"largest x 2: overflow", Bits(false, 0x7FFE, ~std::uint64_t{0}) * SoftExtended(2), false,
         0x7FFF, 0x8000000000000000ULL},
        {"smallest normal / 3: a denormal", smallestNormal / SoftExtended(3), false, 0,
         0x2AAAAAAAAAAAAAABULL},
        {"smallest normal x 2^-70: underflow to zero",
         smallestNormal * SoftExtended::FromParts(false, 1, -70), false, 0, 0},
        {"1 / 0", SoftExtended(1) / zero, false, 0x7FFF, 0x8000000000000000ULL},
        {"-1 / 0", SoftExtended(-1) / zero, true, 0x7FFF, 0x8000000000000000ULL},
        {"the smallest denormal double", SoftExtended(std::numeric_limits<double>::denorm_min()),
         false, 0x3BCD, 0x8000000000000000ULL},
        {"the smallest int32", SoftExtended(std::numeric_limits<std::int32_t>::min()), true, 0x401E,
         0x8000000000000000ULL},
        {"the double 2.54", SoftExtended(2.54), false, 0x4000, 0xA28F5C28F5C29000ULL},
        {"150 / 6.985", SoftExtended(150) / SoftExtended(6.985), false, 0x4003,
         0xABCBF50148623698ULL},
    };
    for (const Known& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.result.Negative(), c.negative);
        EXPECT_EQ(c.result.Biased(), c.biased);
        EXPECT_EQ(c.result.Significand(), c.significand);
    }
    EXPECT_TRUE((zero / zero).IsNaN());
    EXPECT_TRUE((Bits(false, 0x7FFF, std::uint64_t{1} << 63) * zero).IsNaN());
}

TEST(SoftExtended, RoundsToDoubleToNearestWithTiesToEven) {
    const struct {
        SoftExtended value;
        double want;
    } cases[] = {
        {Bits(false, 16383, 0x8000000000000400ULL), 1.0},                  // a tie, down to even
        {Bits(false, 16383, 0x8000000000000C00ULL), 0x1.0000000000002p+0}, // a tie, up to even
        {Bits(false, 16383, 0x8000000000000401ULL), 0x1.0000000000001p+0}, // above the tie
        {Bits(false, 16383, 0xFFFFFFFFFFFFFC00ULL), 2.0},                  // carries to 2
        {Bits(true, 16383 + 1024, 0x8000000000000000ULL), -std::numeric_limits<double>::infinity()},
        {Bits(false, 16383 - 1074, 0xC000000000000000ULL), 0x1p-1073}, // a denormal tie
        {Bits(false, 16383 - 1075, 0x8000000000000000ULL), 0.0},       // half the smallest
        {Bits(false, 16383 - 1075, 0x8000000000000001ULL), 0x1p-1074},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(static_cast<double>(c.value), c.want) << extended_check::Describe(c.value);
    }
    EXPECT_EQ(calc::RoundToWhole(SoftExtended(2.5)), 2U);
    EXPECT_EQ(calc::RoundToWhole(SoftExtended(3.5)), 4U);
    EXPECT_EQ(calc::RoundToWhole(SoftExtended(1e17)), 100000000000000000U);
}

// A bounded sample of every operation, from the same generator as the long run.
class AgainstTheProcessor : public testing::TestWithParam<int> {};

TEST_P(AgainstTheProcessor, EveryCaseGivesTheSameBits) {
    if (!extended_check::kCanCompare) {
        GTEST_SKIP() << "long double is not the x87 format here";
    }
    const auto op = static_cast<extended_check::Op>(GetParam());
    extended_check::Cases cases(20241215 + static_cast<std::uint64_t>(GetParam()));
    int mismatches = 0;
    std::string why;
    for (int n = 0; n < 200000; ++n) {
        if (!extended_check::Agrees(op, cases.Next(), why) && ++mismatches <= 10) {
            ADD_FAILURE() << extended_check::Name(op) << ": " << why;
        }
    }
    EXPECT_EQ(mismatches, 0);
}

INSTANTIATE_TEST_SUITE_P(Operations, AgainstTheProcessor, testing::Range(0, extended_check::kOps),
                         [](const testing::TestParamInfo<int>& param) {
                             std::string name =
                                 extended_check::Name(static_cast<extended_check::Op>(param.param));
                             for (char& c : name) {
                                 c = c == ' ' ? '_' : c;
                             }
                             return name;
                         });

} // namespace
