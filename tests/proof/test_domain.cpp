// The proof's own machinery: the numbering of the domain, the comparison that decides what
// counts as a difference, and the records that carry a build's outcomes to the reference.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "Domain.h"
#include "LibraryOutcomes.h"
#include "Records.h"

namespace {

using namespace proof;

TEST(ProofDomain, NumbersEveryInputOfTheFieldsOnce) {
    // The fields' ranges are the window's: 91 heights, 141 masses and 181 loads.
    EXPECT_EQ(kInputs, kCharacters * 91 * 141 * 181);
    EXPECT_EQ(kCharacters, static_cast<std::int64_t>(calc::RescuerPresets.size()));
    const Input first = InputAt(0);
    EXPECT_EQ(Describe(first), "character 0, h 140, m 30, l 20");
    const Input last = InputAt(kInputs - 1);
    EXPECT_EQ(Describe(last),
              "character " + std::to_string(kCharacters - 1) + ", h 230, m 170, l 200");
    for (std::int64_t i = 0; i < kInputs; i += 9973) {
        const Input in = InputAt(i);
        ASSERT_EQ(IndexOf(in), i);
        ASSERT_TRUE(in.h >= kHeightMin && in.h <= kHeightMax && in.m >= kMassMin &&
                    in.m <= kMassMax && in.l >= kLoadMin && in.l <= kLoadMax);
    }
    EXPECT_EQ(InputsOfStride(1), kInputs);
    // Every 11th input: the last one taken is the last below the domain's end.
    const std::int64_t taken = InputsOfStride(11);
    EXPECT_LT((taken - 1) * 11, kInputs);
    EXPECT_GE(taken * 11, kInputs);
}

class ProofDifferences : public ::testing::Test {
protected:
    const Input in{2, 200, 130, 25};
    Outcome expected = LibraryOutcomes().Of(in);
};

TEST_F(ProofDifferences, NoneForTheSameOutcome) {
    ASSERT_EQ(expected.lines[0].size(), 6U);
    EXPECT_TRUE(Differences(in, expected, expected).empty());
}

TEST_F(ProofDifferences, OneUlpOfAStoredResultIsOneEvenWhenNoLineShowsIt) {
    Outcome library = expected;
    library.stored[1] = std::nextafter(library.stored[1], 0.0);
    const auto d = Differences(in, library, expected);
    ASSERT_EQ(d.size(), 1U);
    EXPECT_FALSE(d[0].inLine);
    EXPECT_EQ(d[0].text.rfind("character 2, h 200, m 130, l 25: RescuerMassG is ", 0), 0U)
        << d[0].text;
}

TEST_F(ProofDifferences, ALineIsComparedByteForByteWithEachSeparator) {
    Outcome library = expected;
    library.lines[1][5].back() = ' '; // "... раз " in place of "... раз)" with '.'
    library.lines[0].pop_back();      // no sixth line with ','
    const auto d = Differences(in, library, expected);
    ASSERT_EQ(d.size(), 2U);
    EXPECT_TRUE(d[0].inLine && d[1].inLine);
    EXPECT_EQ(d[0].text, "character 2, h 200, m 130, l 25, separator ',': line 6 none, exactly "
                         "\"(то есть в 3,98482578341675 раз)\"");
    EXPECT_EQ(d[1].text, "character 2, h 200, m 130, l 25, separator '.': line 6 \"(то есть в "
                         "3.98482578341675 раз \", exactly \"(то есть в 3.98482578341675 раз)\"");
}

TEST_F(ProofDifferences, RecordsCarryAnOutcomeWhole) {
    char* text = nullptr;
    std::size_t size = 0;
    std::FILE* out = open_memstream(&text, &size);
    ASSERT_NE(out, nullptr);
    WriteRecord(out, IndexOf(in), expected);
    std::fclose(out);
    std::string line(text, size);
    std::free(text);
    ASSERT_EQ(line.back(), '\n');
    line.pop_back();
    const auto record = ReadRecord(line);
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->index, IndexOf(in));
    EXPECT_TRUE(Differences(in, record->outcome, expected).empty());
    // A cell too many or too few, or results that are not 16 hexadecimal digits, are no record.
    EXPECT_FALSE(ReadRecord(line + "\tx").has_value());
    EXPECT_FALSE(ReadRecord(line.substr(0, line.rfind('\t'))).has_value());
    EXPECT_FALSE(
        ReadRecord("7" + line.substr(line.find('\t'), 17) + "1" + line.substr(line.find('\t') + 17))
            .has_value());
}

} // namespace
