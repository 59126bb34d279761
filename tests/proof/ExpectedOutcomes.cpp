/*
 * Builds the reference's outcome for one input at a time. EnterBlock fixes the height and ratio
 * for a character and h and empties the mass and load tables; Of fills a table slot on first use
 * and works out the percentage and the last line afresh. Because Of changes these tables and the
 * one outcome it returns, an object cannot serve two threads at once.
 */
#include "ExpectedOutcomes.h"

namespace proof {

// The domain's characters are the program's (calc/Presets.h); the reference knows them from its
// own table, which must have a row for each.
static_assert(exact::kCharacters == kCharacters,
              "the program's table of characters (calc/Presets.h RescuerPresets) and the exact "
              "reference's (tests/proof/ExactReference.h kHeightInches) have different numbers "
              "of rows: write each character's height in inches into both, in the same order");

ExpectedOutcomes::ExpectedOutcomes() {
    for (std::size_t i = 0; i < 6; ++i) {
        prefix_[i] = exact::ToCp1251(exact::kLinePrefix[i]);
        suffix_[i] = exact::ToCp1251(exact::kLineSuffix[i]);
    }
    // Sized once here, so that Of can assign the lines by index.
    for (auto& lines : outcome_.lines) {
        lines.resize(6);
    }
}

std::string ExpectedOutcomes::LineText(int line, const exact::Decimal& number,
                                       std::size_t separator) const {
    const auto i = static_cast<std::size_t>(line);
    return prefix_[i] + exact::NumberText(number, kSeparators[separator]) + suffix_[i];
}

ExpectedOutcomes::Shared ExpectedOutcomes::Make(int line, double value) const {
    Shared shared;
    shared.value = value;
    const exact::Decimal number = exact::NumberDigits(mpq_class(value));
    for (std::size_t s = 0; s < kSeparators.size(); ++s) {
        shared.line[s] = LineText(line, number, s);
    }
    return shared;
}

void ExpectedOutcomes::EnterBlock(int character, std::int32_t h) {
    character_ = character;
    h_ = h;
    const double height = exact::RescuerHeightCm(character);
    height_ = Make(0, height);
    ratio_ = Make(1, exact::SizeRatio(height, h));
    // Each mass and load depends on the block's ratio, so results from the previous block must go.
    mass_.assign(static_cast<std::size_t>(kMasses), std::nullopt);
    load_.assign(static_cast<std::size_t>(kLoads), std::nullopt);
}

const Outcome& ExpectedOutcomes::Of(const Input& in) {
    // Going back to an earlier block computes it again; inputs grouped by character and height
    // keep the tables useful.
    if (in.character != character_ || in.h != h_) {
        EnterBlock(in.character, in.h);
    }
    // Slot 0 is the mass kMassMin; at throws for a mass outside the table instead of reading past
    // its end.
    auto& mass = mass_.at(static_cast<std::size_t>(in.m - kMassMin));
    if (!mass) {
        mass = Make(2, exact::RescuerMassG(ratio_.value, in.m));
    }
    auto& load = load_.at(static_cast<std::size_t>(in.l - kLoadMin));
    if (!load) {
        load = Make(3, exact::RescuerLoadG(ratio_.value, in.l));
    }
    const double percent = exact::MassToLoadPercent(mass->value, load->value);
    const exact::Decimal percentText = exact::NumberDigits(mpq_class(percent));
    // Made from the extended quotient directly, since this value is not stored as a double.
    const exact::Decimal times =
        exact::NumberDigits(exact::LoadToMassTimes(load->value, mass->value));
    outcome_.stored = {ratio_.value, mass->value, load->value, percent};
    for (std::size_t s = 0; s < kSeparators.size(); ++s) {
        auto& lines = outcome_.lines[s];
        lines[0] = height_.line[s];
        lines[1] = ratio_.line[s];
        lines[2] = mass->line[s];
        lines[3] = load->line[s];
        lines[4] = LineText(4, percentText, s);
        lines[5] = LineText(5, times, s);
    }
    return outcome_;
}

} // namespace proof
