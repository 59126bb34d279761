// The result box's text as the report holds it: code page 1251, every line followed by
// carriage return and line feed, nothing before the first line; empty before the first
// calculation.
#pragma once

#include <string>
#include <string_view>

namespace windowrules {

// Adds one line (code page 1251, without a line end) to the box's text.
inline void AddResultLine(std::string& text, std::string_view line) {
    text.append(line);
    text.append("\r\n");
}

} // namespace windowrules
