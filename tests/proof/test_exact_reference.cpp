// The exact reference against the golden tables, which another exact reference (Python's
// fractions, tests/golden/make_golden.py) wrote: the proof of the whole domain trusts the
// reference only once both agree on every number text and every calculation there.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "ExactReference.h"
#include "calc/Presets.h"
#include "tests/golden/GoldenTable.h"

namespace {

using golden::ReadTable;
using golden::Row;

// "-0xC8AD9BD03A375E81p-16175": a hexadecimal significand and a binary exponent, exactly.
mpq_class ParseHexInput(const std::string& text) {
    const bool negative = text[0] == '-';
    const std::size_t x = text.find('x');
    const std::size_t p = text.find('p');
    mpz_class significand(text.substr(x + 1, p - x - 1), 16);
    const long exponent = std::stol(text.substr(p + 1));
    mpq_class q(significand);
    if (exponent >= 0) {
        mpq_mul_2exp(q.get_mpq_t(), q.get_mpq_t(), static_cast<unsigned long>(exponent));
    } else {
        mpq_div_2exp(q.get_mpq_t(), q.get_mpq_t(), static_cast<unsigned long>(-exponent));
    }
    return negative ? mpq_class(-q) : q;
}

TEST(ExactReference, AgreesWithEveryNumberTextOfTheGoldenTable) {
    const auto rows = ReadTable("number_text.tsv", 5);
    ASSERT_GT(rows.size(), 20000U);
    for (const Row& row : rows) {
        ASSERT_EQ(row[2].size(), 1U);
        EXPECT_EQ(exact::NumberText(ParseHexInput(row[0]), row[2][0]), row[3])
            << row[0] << " (" << row[4] << ")";
    }
}

TEST(ExactReference, AgreesWithEveryCalculationOfTheGoldenTable) {
    const auto rows = ReadTable("calculations.tsv", 16);
    ASSERT_GT(rows.size(), 3000U);
    for (const Row& row : rows) {
        const std::string input =
            row[0] + " " + row[1] + " " + row[2] + " " + row[3] + " '" + row[4] + "'";
        const exact::Calculation c = exact::Calculate(
            std::stoi(row[0]), std::stoi(row[1]), std::stoi(row[2]), std::stoi(row[3]), row[4][0]);
        for (std::size_t i = 0; i < 4; ++i) {
            const std::string& expected = row[5 + i];
            if (expected == "-") {
                EXPECT_LE(c.stored.size(), i) << input << ": result " << i << " stored";
                continue;
            }
            ASSERT_GT(c.stored.size(), i) << input << ": result " << i << " not stored";
            // Compared bit for bit: the sign of a zero counts.
            EXPECT_EQ(std::bit_cast<std::uint64_t>(c.stored[i]),
                      std::bit_cast<std::uint64_t>(std::strtod(expected.c_str(), nullptr)))
                << input << ": result " << i << " " << c.stored[i] << " against " << expected;
        }
        EXPECT_EQ(c.error, row[9]) << input;
        std::vector<std::string> lines(row.begin() + 10, row.end());
        while (!lines.empty() && lines.back().empty()) {
            lines.pop_back();
        }
        EXPECT_EQ(c.lines, lines) << input;
    }
}

// The reference's table of heights is its own, written from the decimal heights; the
// program's is made of doubles. Row for row they name the same double, so that the proof
// checks each character the program has and no other.
TEST(ExactReference, HasTheProgramsCharactersInTheProgramsOrder) {
    ASSERT_EQ(static_cast<std::size_t>(exact::kCharacters), calc::RescuerPresets.size())
        << "calc/Presets.h RescuerPresets and tests/proof/ExactReference.h kHeightInches "
           "differ in their number of rows: write each character's height in inches into "
           "both, in the same order";
    for (std::size_t c = 0; c < calc::RescuerPresets.size(); ++c) {
        EXPECT_EQ(std::bit_cast<std::uint64_t>(exact::HeightInches(static_cast<int>(c))),
                  std::bit_cast<std::uint64_t>(calc::RescuerPresets[c].HeightInches))
            << "row " << c << " (" << calc::RescuerPresets[c].ListText
            << "): its height in inches in tests/proof/ExactReference.h kHeightInches is not "
               "the one in calc/Presets.h RescuerPresets";
    }
}

TEST(ExactReference, CharacterHeightsAreTheNearestDoublesOfTheirCentimetres) {
    // 2.54 in extended times the inches lands on the double nearest to the decimal product.
    for (int character = 0; character < exact::kCharacters; ++character) {
        const auto& [num, den] = exact::kHeightInches.at(static_cast<std::size_t>(character));
        mpq_class cm(254 * num, 100 * den);
        cm.canonicalize();
        EXPECT_EQ(exact::RescuerHeightCm(character), exact::Stored(cm)) << character;
    }
    // Known by their digits: 6.985, 7.62, 9.652 and 7.366 cm.
    EXPECT_EQ(exact::Stored(mpq_class(6985, 1000)), 6.985);
    EXPECT_EQ(exact::RescuerHeightCm(0), 6.9850000000000003);
}

TEST(ExactReference, CodePage1251HasTheCyrillicLettersAndNothingElse) {
    EXPECT_EQ(exact::ToCp1251("Рост = 6,985 см"), "\xD0\xEE\xF1\xF2 = 6,985 \xF1\xEC");
    EXPECT_EQ(exact::ToCp1251("АЯаяЁё"), "\xC0\xDF\xE0\xFF\xA8\xB8");
    EXPECT_THROW(exact::ToCp1251("é"), std::invalid_argument);
}

} // namespace
