#include "calc/Scaling.h"

#include <cstdint>
#include <string>

#include "calc/Errors.h"
#include "calc/FloatingPointScope.h"
#include "calc/NumberText.h"
#include "codepage/Cp1251.h"

namespace calc {
namespace {

using codepage::Utf8ToCp1251;

// m × 1000 as a signed 32-bit product; a product outside the 32-bit range is an error.
std::int32_t TimesThousand(std::int32_t value) {
    const std::int64_t product = static_cast<std::int64_t>(value) * 1000;
    if (product < INT32_MIN || product > INT32_MAX) {
        throw IntOverflowError();
    }
    return static_cast<std::int32_t>(product);
}

// The quotient in extended, with the two failures a zero divisor gives.
Extended Divide(Extended dividend, Extended divisor) {
    if (divisor == 0) {
        if (dividend == 0) {
            throw InvalidOpError();
        }
        throw ZeroDivideError();
    }
    return dividend / divisor;
}

double Stored(Extended value) {
    return static_cast<double>(value);
}

struct Literals {
    std::string height = Utf8ToCp1251("Рост = ");
    std::string centimetres = Utf8ToCp1251(" см");
    std::string ratio = Utf8ToCp1251("Отношение размеров = ");
    std::string mass = Utf8ToCp1251("Масса = ");
    std::string grams = Utf8ToCp1251(" гр");
    std::string load = Utf8ToCp1251("Масса груза (сила) = ");
    std::string percentOfLoad = Utf8ToCp1251("Отнош. к массе груза = ");
    std::string percent = Utf8ToCp1251(" %");
    std::string timesOpen = Utf8ToCp1251("(то есть в ");
    std::string timesClose = Utf8ToCp1251(" раз)");
};

const Literals& Texts() {
    static const Literals literals;
    return literals;
}

RESCUERS_NOT_INLINED TScalingResult Scale(double RescuerHeightCm, std::int32_t h, std::int32_t m,
                                          std::int32_t l) {
    TScalingResult r;
    r.SizeRatio = Stored(Divide(h, RescuerHeightCm));
    const Extended S = r.SizeRatio;

    // The cube as (S × S) × S, each product rounded to extended: not a power function.
    const std::int32_t M = TimesThousand(m);
    const Extended square = S * S;
    const Extended cube = square * S;
    r.RescuerMassG = Stored(Divide(M, cube));

    const std::int32_t L = TimesThousand(l);
    r.RescuerLoadG = Stored(Divide(L, square));

    // × 100 is exact in extended; the quotient uses the two stored doubles.
    r.MassToLoadPercent =
        Stored(Divide(static_cast<Extended>(r.RescuerMassG) * 100, r.RescuerLoadG));
    return r;
}

// How many times its own mass the character carries: kept in extended, never stored.
RESCUERS_NOT_INLINED Extended LoadToMassTimes(const TScalingResult& result) {
    return Divide(result.RescuerLoadG, result.RescuerMassG);
}

} // namespace

TScalingResult ComputeScaling(double RescuerHeightCm, std::int32_t h, std::int32_t m,
                              std::int32_t l) {
    const FloatingPointScope scope;
    return Scale(RescuerHeightCm, h, m, l);
}

void FormatResultLines(double RescuerHeightCm, const TScalingResult& result, char decimalSeparator,
                       const LineReceiver& receiver) {
    // Each number is made in the calculation's floating-point state (NumberText sets it), and
    // each line handed over in the caller's: whatever the receiver does to the state cannot
    // reach the next line.
    const Literals& t = Texts();
    const auto number = [decimalSeparator](Extended v) {
        return NumberText(v, decimalSeparator);
    };

    receiver(t.height + number(RescuerHeightCm) + t.centimetres);
    receiver(t.ratio + number(result.SizeRatio));
    receiver(t.mass + number(result.RescuerMassG) + t.grams);
    receiver(t.load + number(result.RescuerLoadG) + t.grams);
    receiver(t.percentOfLoad + number(result.MassToLoadPercent) + t.percent);

    const Extended times = [&result] {
        const FloatingPointScope scope;
        return LoadToMassTimes(result);
    }();
    receiver(t.timesOpen + number(times) + t.timesClose);
}

} // namespace calc
