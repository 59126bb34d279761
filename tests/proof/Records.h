// The library's outcomes as text, one line per input, so that a build for another processor
// can hand them to the exact reference on this one:
//   index TAB four results (their bits in hexadecimal) TAB error TAB six lines with ',' TAB six
//   lines with '.'
// ending with the line "end TAB count". Lines are code page 1251; none holds a tab or a line end.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Domain.h"

namespace proof {

inline void WriteRecord(std::FILE* out, std::int64_t index, const Outcome& outcome) {
    std::string record = std::to_string(index);
    for (const double v : outcome.stored) {
        record += '\t';
        record += HexBits(v);
    }
    record += '\t';
    record += outcome.error;
    for (const auto& lines : outcome.lines) {
        for (std::size_t i = 0; i < 6; ++i) {
            record += '\t';
            record += i < lines.size() ? lines[i] : std::string();
        }
    }
    record += '\n';
    std::fwrite(record.data(), 1, record.size(), out);
}

struct Record {
    std::int64_t index = 0;
    Outcome outcome;
};

// A record read back; nothing when the line is not one.
inline std::optional<Record> ReadRecord(std::string_view line) {
    std::vector<std::string_view> cells;
    for (std::size_t start = 0;;) {
        const std::size_t tab = line.find('\t', start);
        cells.push_back(line.substr(start, tab - start));
        if (tab == std::string_view::npos) {
            break;
        }
        start = tab + 1;
    }
    if (cells.size() != 18) {
        return std::nullopt;
    }
    Record r;
    char* end = nullptr;
    const std::string index(cells[0]);
    r.index = std::strtoll(index.c_str(), &end, 10);
    if (index.empty() || *end != '\0') {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < 4; ++i) {
        const std::string bits(cells[1 + i]);
        const std::uint64_t value = std::strtoull(bits.c_str(), &end, 16);
        if (bits.size() != 16 || *end != '\0') {
            return std::nullopt;
        }
        r.outcome.stored[i] = std::bit_cast<double>(value);
    }
    r.outcome.error = std::string(cells[5]);
    for (std::size_t s = 0; s < 2; ++s) {
        for (std::size_t i = 0; i < 6; ++i) {
            const std::string_view text = cells[6 + s * 6 + i];
            if (!text.empty()) {
                r.outcome.lines[s].emplace_back(text);
            }
        }
    }
    return r;
}

} // namespace proof
