// The calculation and the number text against tables computed with exact rational arithmetic
// (tests/golden/make_golden.py writes them; their first lines say how), each row computed from
// the floating-point state the process started with and from each state that other code in the
// process may leave behind; the calculation must also give that state back unchanged.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "calc/Errors.h"
#include "calc/NumberText.h"
#include "calc/Presets.h"
#include "calc/Scaling.h"
#include "codepage/Cp1251.h"
#include "tests/golden/GoldenTable.h"
#include "tests/support/FloatingPointStates.h"

namespace {

using testsupport::FloatingPointState;
using testsupport::RunInState;

using golden::ReadTable;
using golden::Row;

// "-0xC8AD9BD03A375E81p-16175": a hexadecimal significand of at most 64 bits and a binary
// exponent, read into the extended number exactly, whatever the extended type is.
calc::Extended ParseExact(const std::string& text) {
    std::size_t at = 0;
    const bool negative = text[at] == '-';
    at += negative ? 1 : 0;
    EXPECT_EQ(text.compare(at, 2, "0x"), 0) << text;
    at += 2;
    const std::size_t p = text.find('p', at);
    EXPECT_NE(p, std::string::npos) << text;
    EXPECT_LE(p - at, 16U) << text;
    const std::uint64_t significand = std::stoull(text.substr(at, p - at), nullptr, 16);
    const int exponent = std::stoi(text.substr(p + 1));
    const calc::Extended value = calc::MakeExtended(negative, significand, exponent);
    const calc::ExtendedParts parts = calc::PartsOf(value);
    if (significand != 0) { // held exactly: the same bits, moved up to the top
        const int shift = std::countl_zero(significand) - std::countl_zero(parts.significand);
        EXPECT_TRUE(shift >= 0 && parts.significand == significand << shift &&
                    parts.exponent == exponent - shift)
            << text;
    }
    return value;
}

double ParseDouble(const std::string& text) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    EXPECT_EQ(*end, '\0') << text;
    return value;
}

std::string WithSeparator(std::string text, char from, char to) {
    for (char& c : text) {
        if (c == from) {
            c = to;
        }
    }
    return text;
}

class GoldenTables : public testing::TestWithParam<std::pair<std::string, FloatingPointState>> {
protected:
    // Runs `work` in the state of this test and counts it a failure when the state is not the
    // same afterwards.
    template <class Work> void InState(Work&& work) {
        const FloatingPointState& state = GetParam().second;
        const FloatingPointState after = RunInState(state, work);
        if (after != state && ++changedStates_ <= 5) {
            ADD_FAILURE() << "the state was " << state.ToString() << ", afterwards "
                          << after.ToString();
        }
    }
    void TearDown() override { EXPECT_EQ(changedStates_, 0) << "calculations changed the state"; }

private:
    int changedStates_ = 0;
};

TEST_P(GoldenTables, NumberTextMatchesEveryRowInBothSeparators) {
    const std::vector<Row> rows = ReadTable("number_text.tsv", 5);
    ASSERT_GE(rows.size(), 10'000U);
    int mismatches = 0;
    for (const Row& row : rows) {
        const calc::Extended value = ParseExact(row[0]);
        if (row[1] == "double") {
            ASSERT_EQ(static_cast<calc::Extended>(static_cast<double>(value)), value) << row[0];
        }
        ASSERT_EQ(row[2].size(), 1U);
        const char sep = row[2][0];
        const char other = sep == '.' ? ',' : '.';
        std::string got;
        std::string gotOther;
        InState([&] {
            got = calc::NumberText(value, sep);
            gotOther = calc::NumberText(value, other);
        });
        const std::string wantOther = WithSeparator(row[3], sep, other);
        if (got != row[3] || gotOther != wantOther) {
            if (++mismatches <= 20) {
                ADD_FAILURE() << row[0] << " (" << row[4] << "): got " << got << ", want "
                              << row[3];
            }
        }
    }
    EXPECT_EQ(mismatches, 0) << "of " << rows.size() << " rows";
}

// The tables are made from the generator's copy of the preset table; a character added to the
// program's table without the tables made again would go unchecked.
TEST(GoldenTableCoverage, CalculationsCoverEveryCharacterOfThePresetTable) {
    const std::vector<Row> rows = ReadTable("calculations.tsv", 16);
    std::vector<int> rowsOf(calc::RescuerPresets.size());
    for (const Row& row : rows) {
        const auto index = static_cast<std::size_t>(std::stoul(row[0]));
        ASSERT_LT(index, calc::RescuerPresets.size())
            << "calculations.tsv has a character " << index
            << " that calc/Presets.h RescuerPresets lacks: copy the table into PRESETS of "
               "tests/golden/make_golden.py and run it again";
        ++rowsOf[index];
    }
    for (std::size_t c = 0; c < rowsOf.size(); ++c) {
        EXPECT_GT(rowsOf[c], 400) << "character " << c << " (" << calc::RescuerPresets[c].ListText
                                  << ") has " << rowsOf[c]
                                  << " calculations in tests/golden/calculations.tsv: copy its row "
                                     "into PRESETS of tests/golden/make_golden.py and run it again";
    }
}

TEST_P(GoldenTables, WholeCalculationsMatchEveryRow) {
    const std::vector<Row> rows = ReadTable("calculations.tsv", 16);
    ASSERT_GE(rows.size(), 2'000U);
    int mismatches = 0;
    for (const Row& row : rows) {
        std::ostringstream trace;
        trace << "character " << row[0] << ", h " << row[1] << ", m " << row[2] << ", l " << row[3]
              << ", separator " << row[4];
        SCOPED_TRACE(trace.str());
        const double inches =
            calc::RescuerPresets.at(static_cast<std::size_t>(std::stoi(row[0]))).HeightInches;
        const auto h = static_cast<std::int32_t>(std::stol(row[1]));
        const auto m = static_cast<std::int32_t>(std::stol(row[2]));
        const auto l = static_cast<std::int32_t>(std::stol(row[3]));
        const char sep = row[4][0];
        const std::string& wantError = row[9];

        std::string error;
        std::vector<std::string> lines;
        calc::TScalingResult result;
        bool computed = false;
        InState([&] {
            try {
                const double height = calc::InchesToCentimetres(inches);
                result = calc::ComputeScaling(height, h, m, l);
                computed = true;
                calc::FormatResultLines(height, result, sep, [&lines](std::string_view line) {
                    lines.emplace_back(line);
                });
            } catch (const calc::ArithmeticError& e) {
                error = e.what();
            }
        });
        for (std::string& line : lines) {
            line = codepage::Cp1251ToUtf8(line);
        }

        bool same = error == wantError;
        if (computed) {
            const double stored[4] = {result.SizeRatio, result.RescuerMassG, result.RescuerLoadG,
                                      result.MassToLoadPercent};
            for (std::size_t i = 0; i < 4; ++i) {
                same = same && row[5 + i] != "-" && stored[i] == ParseDouble(row[5 + i]);
            }
        } else {
            // The calculation stopped: the table names the step by the results it lacks.
            same = same && row[8] == "-";
        }
        for (std::size_t i = 0; i < 6; ++i) {
            const std::string got = i < lines.size() ? lines[i] : "";
            same = same && got == row[10 + i];
        }
        if (!same && ++mismatches <= 20) {
            ADD_FAILURE() << "error '" << error << "' (want '" << wantError << "'), "
                          << lines.size() << " lines"
                          << (lines.empty() ? std::string() : ", first: " + lines.front());
        }
    }
    EXPECT_EQ(mismatches, 0) << "of " << rows.size() << " rows";
}

INSTANTIATE_TEST_SUITE_P(FloatingPointStates, GoldenTables,
                         testing::ValuesIn(testsupport::FloatingPointStates()),
                         [](const testing::TestParamInfo<GoldenTables::ParamType>& state) {
                             return state.param.first;
                         });

} // namespace
