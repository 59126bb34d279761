// Each entry of the calculation computes the same bits whatever floating-point state its caller
// left, and gives that state back; the lines' receiver runs in the caller's state, and what it
// changes there reaches no later line. (The golden tables run from the same states.)
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "calc/Errors.h"
#include "calc/NumberText.h"
#include "calc/Presets.h"
#include "calc/Scaling.h"
#include "tests/support/FloatingPointStates.h"

namespace {

using testsupport::FloatingPointState;
using testsupport::RunInState;

std::string Bits(double v) {
    return std::to_string(std::bit_cast<std::uint64_t>(v));
}

std::string Results(const calc::TScalingResult& r) {
    return Bits(r.SizeRatio) + " " + Bits(r.RescuerMassG) + " " + Bits(r.RescuerLoadG) + " " +
           Bits(r.MassToLoadPercent);
}

// Inputs whose digits change when the state is not the calculation's: found with the state of
// 53-bit precision and with rounding toward zero.
struct Input {
    int character;
    std::int32_t h, m, l;
};
constexpr Input kInputs[] = {
    {0, 150, 60, 25},   {2, 200, 130, 25}, {1, 160, 70, 25},  {3, 157, 69, 25},
    {0, 230, 170, 200}, {3, 140, 30, 20},  {2, 141, 31, 199}, {1, 229, 169, 21},
};

double HeightOf(int character) {
    return calc::InchesToCentimetres(
        calc::RescuerPresets[static_cast<std::size_t>(character)].HeightInches);
}

// One entry of the calculation on every input, its outcome as text.
struct Entry {
    const char* name;
    std::function<std::string()> run;
};

std::vector<Entry> Entries() {
    std::vector<Entry> entries;
    entries.push_back({"InchesToCentimetres", [] {
                           std::string out;
                           for (const calc::TRescuerPreset& p : calc::RescuerPresets) {
                               out += Bits(calc::InchesToCentimetres(p.HeightInches)) + " ";
                           }
                           return out;
                       }});
    // The heights are made before the state is changed, so that each entry is tried alone.
    std::vector<double> heights;
    std::vector<calc::TScalingResult> results;
    for (const Input& in : kInputs) {
        heights.push_back(HeightOf(in.character));
        results.push_back(calc::ComputeScaling(heights.back(), in.h, in.m, in.l));
    }
    entries.push_back({"ComputeScaling", [heights] {
                           std::string out;
                           for (std::size_t i = 0; i < std::size(kInputs); ++i) {
                               const Input& in = kInputs[i];
                               out += Results(calc::ComputeScaling(heights[i], in.h, in.m, in.l));
                           }
                           try {
                               calc::ComputeScaling(heights[0], 0, 0, 20);
                           } catch (const calc::ArithmeticError& e) {
                               out += e.what();
                           }
                           return out;
                       }});
    entries.push_back({"FormatResultLines", [heights, results] {
                           std::string out;
                           for (std::size_t i = 0; i < results.size(); ++i) {
                               calc::FormatResultLines(
                                   heights[i], results[i], ',',
                                   [&out](std::string_view line) { out += line; });
                           }
                           return out;
                       }});
    std::vector<double> numbers;
    for (const calc::TScalingResult& r : results) {
        numbers.insert(numbers.end(), {r.SizeRatio, r.RescuerMassG, r.RescuerLoadG,
                                       r.MassToLoadPercent, r.RescuerLoadG / r.RescuerMassG});
    }
    entries.push_back({"NumberText", [numbers] {
                           std::string out;
                           for (const double v : numbers) {
                               out += calc::NumberText(v, '.') + " ";
                           }
                           return out;
                       }});
    entries.push_back({"NumberTextTo", [numbers] {
                           std::string out;
                           char buffer[calc::NumberTextCapacity];
                           for (const double v : numbers) {
                               out.append(buffer, calc::NumberTextTo(buffer, v, '.'));
                               out += ' ';
                           }
                           return out;
                       }});
    return entries;
}

class EveryEntry : public testing::TestWithParam<std::pair<std::string, FloatingPointState>> {};

TEST_P(EveryEntry, GivesTheSameBitsAndLeavesTheStateAsFound) {
    const FloatingPointState& state = GetParam().second;
    for (const Entry& entry : Entries()) {
        SCOPED_TRACE(entry.name);
        const std::string want = entry.run();
        std::string got;
        const FloatingPointState after = RunInState(state, [&] { got = entry.run(); });
        EXPECT_EQ(got, want);
        EXPECT_EQ(after, state) << "before: " << state.ToString()
                                << "\nafter:  " << after.ToString();
    }
}

// The receiver is the caller's code: it runs in the state the caller had, and a state it leaves
// behind (a library it calls may change it) is the caller's, kept, and no later line's.
TEST_P(EveryEntry, TheReceiverRunsInTheCallersStateAndItsChangesReachNoLine) {
    const FloatingPointState& state = GetParam().second;
    const auto hostile = testsupport::HostileFloatingPointStates();
    for (const Input& in : kInputs) {
        const double height = HeightOf(in.character);
        const calc::TScalingResult result = calc::ComputeScaling(height, in.h, in.m, in.l);
        std::vector<std::string> want;
        calc::FormatResultLines(height, result, ',',
                                [&want](std::string_view line) { want.emplace_back(line); });

        std::vector<std::string> got;
        std::vector<FloatingPointState> seen;
        std::vector<FloatingPointState> left;
        const FloatingPointState after = RunInState(state, [&] {
            calc::FormatResultLines(height, result, ',', [&](std::string_view line) {
                seen.push_back(testsupport::CurrentFloatingPointState());
                got.emplace_back(line);
                left.push_back(hostile[got.size() % hostile.size()].second);
                testsupport::SetFloatingPointState(left.back());
            });
        });
        EXPECT_EQ(got, want);
        ASSERT_EQ(seen.size(), 6U);
        EXPECT_EQ(seen[0], state) << seen[0].ToString();
        for (std::size_t i = 1; i < seen.size(); ++i) {
            EXPECT_EQ(seen[i], left[i - 1]) << "line " << i + 1 << ": " << seen[i].ToString();
        }
        EXPECT_EQ(after, left.back()) << after.ToString();
    }
}

INSTANTIATE_TEST_SUITE_P(FloatingPointStates, EveryEntry,
                         testing::ValuesIn(testsupport::FloatingPointStates()),
                         [](const testing::TestParamInfo<EveryEntry::ParamType>& state) {
                             return state.param.first;
                         });

} // namespace
