#include "calc/Presets.h"

namespace calc {

double InchesToCentimetres(double inches) {
    const Extended product = InchesToCm * static_cast<Extended>(inches);
    return static_cast<double>(product);
}

} // namespace calc
