// The result lines of whole calculations that tests of every layer expect. They live in one
// file, tests/data/example_lines.txt, which the end-to-end scripts read as well (plain C++:
// the calculation's tests use it too).
#pragma once

#include <cctype>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "codepage/Cp1251.h"

#ifndef RESCUERS_EXAMPLE_LINES
#error "RESCUERS_EXAMPLE_LINES must name tests/data/example_lines.txt"
#endif

namespace testsupport {

// One example: the character's entry in the list, the three fields, and the six lines written
// with "," as the decimal separator.
struct Example {
    std::string character;
    std::int32_t h = 0;
    std::int32_t m = 0;
    std::int32_t l = 0;
    std::vector<std::string> lines;

    // The header of the example in the file: "Chip 150 60 25".
    std::string Name() const {
        return character + " " + std::to_string(h) + " " + std::to_string(m) + " " +
               std::to_string(l);
    }
};

// Every example of the file, in its order.
inline const std::vector<Example>& Examples() {
    static const std::vector<Example> examples = [] {
        std::ifstream in(RESCUERS_EXAMPLE_LINES);
        if (!in) {
            throw std::runtime_error("cannot read " RESCUERS_EXAMPLE_LINES);
        }
        std::vector<Example> read;
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#') {
                continue;
            }
            if (line.front() == '[' && line.back() == ']') {
                // The character's entry may hold spaces; the three fields are the last words.
                std::string header = line.substr(1, line.size() - 2);
                Example example;
                for (std::int32_t* field : {&example.l, &example.m, &example.h}) {
                    const std::size_t space = header.rfind(' ');
                    *field = std::stoi(header.substr(space + 1));
                    header.erase(space);
                }
                example.character = header;
                read.push_back(example);
            } else if (!read.empty()) {
                read.back().lines.push_back(line);
            }
        }
        return read;
    }();
    return examples;
}

// The six lines of the example with this header ("Chip 150 60 25").
inline const std::vector<std::string>& ExampleLines(const std::string& name) {
    for (const Example& example : Examples()) {
        if (example.Name() == name) {
            return example.lines;
        }
    }
    throw std::out_of_range("no example \"" + name + "\" in " RESCUERS_EXAMPLE_LINES);
}

// The lines with the given separator in place of "," between digits.
inline std::vector<std::string> WithSeparator(std::vector<std::string> lines, char separator) {
    for (std::string& line : lines) {
        for (std::size_t i = 1; i + 1 < line.size(); ++i) {
            if (line[i] == ',' && std::isdigit(static_cast<unsigned char>(line[i - 1])) &&
                std::isdigit(static_cast<unsigned char>(line[i + 1]))) {
                line[i] = separator;
            }
        }
    }
    return lines;
}

// The result box text for lines written with "," as the separator: the separator given in its
// place inside the numbers, code page 1251, CR LF after each line.
inline std::string BoxText(const std::vector<std::string>& lines, char separator) {
    std::string text;
    for (const std::string& line : WithSeparator(lines, separator)) {
        text += codepage::Utf8ToCp1251(line) + "\r\n";
    }
    return text;
}

} // namespace testsupport
