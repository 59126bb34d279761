// Code page 1251, the program's 8-bit text. Literals are written as UTF-8 in the source and
// converted once; the window converts the other way only to display.
#pragma once

#include <string>
#include <string_view>

namespace calc {

// Characters that code page 1251 cannot hold become '?'.
std::string Utf8ToCp1251(std::string_view utf8);
std::string Cp1251ToUtf8(std::string_view cp1251);

} // namespace calc
