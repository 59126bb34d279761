// The outcome of an input as the program computes it: calc::ComputeScaling, then
// calc::FormatResultLines once with each decimal separator, for the character's height as
// applying its preset sets it.
//
// With `everyState` each input is computed from a floating-point state of its own, in turn the
// one the process started with and each that other code in a process may leave behind
// (tests/support/FloatingPointStates.h), chosen by the input's index; a state that is not the
// same after the calculation is an error of the outcome.
#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "Domain.h"
#include "tests/support/FloatingPointStates.h"

namespace proof {

class LibraryOutcomes {
public:
    explicit LibraryOutcomes(bool everyState = false);

    // The outcome of `in`; valid until the next call.
    const Outcome& Of(const Input& in);

    // The character's height in centimetres as the library's presets give it.
    static double RescuerHeightCm(int character);

private:
    void Calculate(const Input& in);

    std::array<double, kCharacters> heights_{};
    std::vector<std::pair<std::string, testsupport::FloatingPointState>> states_;
    Outcome outcome_;
};

} // namespace proof
