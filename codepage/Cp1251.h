// Code page 1251, the program's 8-bit text. Literals are written as UTF-8 in the source and
// converted once; the window converts the other way only to display. The conversion is a
// constant table: it loads nothing and cannot fail.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace codepage {

// The byte of one Unicode character, or nothing when code page 1251 cannot hold it.
std::optional<char> UnicodeToCp1251(char32_t code);

// The Unicode character of one byte, or nothing for 0x98, the one byte the code page leaves
// undefined.
std::optional<char32_t> Cp1251ToUnicode(char byte);

// Whole texts. A character that the other side cannot hold (and a broken UTF-8 sequence)
// becomes one '?'.
std::string Utf8ToCp1251(std::string_view utf8);
std::string Cp1251ToUtf8(std::string_view cp1251);

} // namespace codepage
