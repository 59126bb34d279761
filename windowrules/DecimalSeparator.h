// The decimal separator as the program holds it: one code page 1251 character.
#pragma once

#include <string_view>

namespace windowrules {

// The first character of the regional settings' decimal symbol (UTF-16) in code page 1251, or
// '.' when the symbol is empty or its first character is not in the code page.
char DecimalSeparatorOf(std::u16string_view symbol);

} // namespace windowrules
