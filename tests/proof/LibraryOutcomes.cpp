#include "LibraryOutcomes.h"

#include <exception>

#include "calc/Presets.h"
#include "calc/Scaling.h"

namespace proof {

double LibraryOutcomes::RescuerHeightCm(int character) {
    return calc::InchesToCentimetres(
        calc::RescuerPresets.at(static_cast<std::size_t>(character)).HeightInches);
}

LibraryOutcomes::LibraryOutcomes() {
    for (int c = 0; c < kCharacters; ++c) {
        heights_[static_cast<std::size_t>(c)] = RescuerHeightCm(c);
    }
}

const Outcome& LibraryOutcomes::Of(const Input& in) {
    const double height = heights_.at(static_cast<std::size_t>(in.character));
    outcome_.stored = {};
    outcome_.error.clear();
    for (auto& lines : outcome_.lines) {
        lines.clear();
    }
    try {
        const calc::TScalingResult r = calc::ComputeScaling(height, in.h, in.m, in.l);
        outcome_.stored = {r.SizeRatio, r.RescuerMassG, r.RescuerLoadG, r.MassToLoadPercent};
        for (std::size_t s = 0; s < kSeparators.size(); ++s) {
            auto& lines = outcome_.lines[s];
            calc::FormatResultLines(height, r, kSeparators[s],
                                    [&lines](std::string_view line) { lines.emplace_back(line); });
        }
    } catch (const std::exception& error) {
        outcome_.error = error.what();
    }
    return outcome_;
}

} // namespace proof
