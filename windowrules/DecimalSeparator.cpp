/*
 * Tests for emptiness first because front() on an empty view is undefined; later units are
 * ignored.
 */
#include "windowrules/DecimalSeparator.h"

#include "codepage/Cp1251.h"

namespace windowrules {

char DecimalSeparatorOf(std::u16string_view symbol) {
    if (symbol.empty()) {
        return '.';
    }
    return codepage::UnicodeToCp1251(symbol.front()).value_or('.');
}

} // namespace windowrules
