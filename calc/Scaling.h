// The square–cube calculation and the six result lines.
//
// Every operation runs in 80-bit extended (calc/Extended.h) and is rounded once to extended;
// a stored result is then rounded to double, and later steps use that double. Those two
// roundings fix the last printed digits, so the order of the steps below is part of the result.
// Both functions compute in the floating-point state the calculation sets for itself, whatever
// the caller's (calc/FloatingPointScope.h), and give the caller's back.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "calc/Extended.h"

namespace calc {

struct TScalingResult {
    double SizeRatio = 0;         // human height ÷ character height
    double RescuerMassG = 0;      // body mass scaled down, in grams
    double RescuerLoadG = 0;      // maximum load scaled down, in grams
    double MassToLoadPercent = 0; // body mass as a percentage of the load
};

// h, m, l: human height (cm), mass (kg) and maximum load (kg). Throws IntOverflowError,
// ZeroDivideError or InvalidOpError at the step that fails.
TScalingResult ComputeScaling(double RescuerHeightCm, std::int32_t h, std::int32_t m,
                              std::int32_t l);

// Receives one finished line (code page 1251 bytes, no line end).
using LineReceiver = std::function<void(std::string_view line)>;

// Builds the six lines in order and hands each to the receiver before building the next.
// The sixth number is computed only after five lines were handed over, so a zero mass
// fails there (ZeroDivideError) with five lines delivered.
void FormatResultLines(double RescuerHeightCm, const TScalingResult& result, char decimalSeparator,
                       const LineReceiver& receiver);

} // namespace calc
