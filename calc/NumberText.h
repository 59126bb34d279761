// The number-to-text rule of the result lines: general notation with 15 significant digits.
#pragma once

#include <string>

#include "calc/Presets.h"

namespace calc {

// decimalSeparator is one 8-bit character (code page 1251); the caller decides it, so this
// library reads no locale. A double argument widens exactly.
std::string NumberText(Extended value, char decimalSeparator);

} // namespace calc
