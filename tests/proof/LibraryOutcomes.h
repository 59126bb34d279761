// The outcome of an input as the program computes it: calc::ComputeScaling, then
// calc::FormatResultLines once with each decimal separator, for the character's height as
// applying its preset sets it.
#pragma once

#include <array>

#include "Domain.h"

namespace proof {

class LibraryOutcomes {
public:
    LibraryOutcomes();

    // The outcome of `in`; valid until the next call.
    const Outcome& Of(const Input& in);

    // The character's height in centimetres as the library's presets give it.
    static double RescuerHeightCm(int character);

private:
    std::array<double, kCharacters> heights_{};
    Outcome outcome_;
};

} // namespace proof
