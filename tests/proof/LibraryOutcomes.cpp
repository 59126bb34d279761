/*
 * Runs the program's calculation and formatting and collects the results as an Outcome. Heights
 * are computed once in the constructor; Of then calls Calculate, either directly or, when states_
 * holds any, inside one of those floating-point states. Calculate refills the one outcome_ that Of
 * returns, so an object cannot serve two threads at once.
 */
#include "LibraryOutcomes.h"

#include <exception>

#include "calc/Presets.h"
#include "calc/Scaling.h"

namespace proof {

double LibraryOutcomes::RescuerHeightCm(int character) {
    return calc::InchesToCentimetres(
        calc::RescuerPresets.at(static_cast<std::size_t>(character)).HeightInches);
}

LibraryOutcomes::LibraryOutcomes(bool everyState) {
    for (int c = 0; c < kCharacters; ++c) {
        heights_[static_cast<std::size_t>(c)] = RescuerHeightCm(c);
    }
    if (everyState) {
        states_ = testsupport::FloatingPointStates();
    }
}

const Outcome& LibraryOutcomes::Of(const Input& in) {
    if (states_.empty()) {
        Calculate(in);
        return outcome_;
    }
    // A stride prime to the number of states meets each of them in turn.
    const auto& [name, state] = states_[static_cast<std::size_t>(IndexOf(in)) % states_.size()];
    const testsupport::FloatingPointState after = RunInState(state, [&] { Calculate(in); });
    // Appended after Calculate, which clears the error first, so a calculation error keeps its
    // text and this follows it.
    if (after != state) {
        outcome_.error += " (the state " + name + " was " + state.ToString() + " afterwards)";
    }
    return outcome_;
}

void LibraryOutcomes::Calculate(const Input& in) {
    const double height = heights_.at(static_cast<std::size_t>(in.character));
    outcome_.stored = {};
    outcome_.error.clear();
    for (auto& lines : outcome_.lines) {
        lines.clear();
    }
    try {
        const calc::TScalingResult r = calc::ComputeScaling(height, in.h, in.m, in.l);
        // Reached only when ComputeScaling returns; if it throws, the four results stay at the
        // zeros set above.
        outcome_.stored = {r.SizeRatio, r.RescuerMassG, r.RescuerLoadG, r.MassToLoadPercent};
        for (std::size_t s = 0; s < kSeparators.size(); ++s) {
            auto& lines = outcome_.lines[s];
            calc::FormatResultLines(height, r, kSeparators[s],
                                    [&lines](std::string_view line) { lines.emplace_back(line); });
        }
    } catch (const std::exception& error) {
        outcome_.error = error.what();
    }
}

} // namespace proof
