/*
 * Converts inches to centimetres, with the arithmetic kept in a non-inlined call inside the scope.
 */
#include "calc/Presets.h"

#include "calc/FloatingPointScope.h"

namespace calc {
namespace {

RESCUERS_NOT_INLINED double Product(double inches) {
    // Widening inches is exact, so only the product rounds.
    const Extended product = InchesToCm * static_cast<Extended>(inches);
    return static_cast<double>(product);
}

} // namespace

double InchesToCentimetres(double inches) {
    const FloatingPointScope scope;
    return Product(inches);
}

} // namespace calc
