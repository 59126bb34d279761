// Result lines that several tests expect, kept in one place (plain C++: the calculation's
// tests use it too).
#pragma once

#include <cctype>
#include <string>
#include <vector>

#include "calc/Cp1251.h"

namespace testsupport {

// The six lines after start-up ("Chip", 150, 60, 25) with "," as the decimal separator.
inline const std::vector<std::string> kChipStartLines = {
    "Рост = 6,985 см",
    "Отношение размеров = 21,4745884037223",
    "Масса = 6,05866171777778 гр",
    "Масса груза (сила) = 54,2113611111111 гр",
    "Отнош. к массе груза = 11,176 %",
    "(то есть в 8,94774516821761 раз)",
};

// The result box text for lines written with "," as the separator: the separator given in its
// place inside the numbers, code page 1251, CR LF after each line.
inline std::string BoxText(const std::vector<std::string>& lines, char separator) {
    std::string text;
    for (std::string line : lines) {
        for (std::size_t i = 1; i + 1 < line.size(); ++i) {
            if (line[i] == ',' && std::isdigit(static_cast<unsigned char>(line[i - 1])) &&
                std::isdigit(static_cast<unsigned char>(line[i + 1]))) {
                line[i] = separator;
            }
        }
        text += calc::Utf8ToCp1251(line) + "\r\n";
    }
    return text;
}

} // namespace testsupport
