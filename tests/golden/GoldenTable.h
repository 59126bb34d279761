// The reader of the golden tables of this folder, for the calculation's tests and for the proof's
// check of its exact reference (plain C++: the proof links no code of the calculation).
#pragma once

#include <cstddef>
#include <fstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#ifndef GOLDEN_DIR
#error "GOLDEN_DIR must name the folder tests/golden"
#endif

namespace golden {

// One row of a table: its cells, as text.
using Row = std::vector<std::string>;

// The cells of a line between its tabs.
inline Row Split(const std::string& line) {
    Row cells;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        cells.push_back(line.substr(start, tab - start));
        if (tab == std::string::npos) {
            return cells;
        }
        start = tab + 1;
    }
}

// The rows of a table of this folder ("number_text.tsv"), each of `columns` cells: '#' lines
// are comments, the first other line names the columns. Throws when the table cannot be read or
// a row has another number of cells.
inline std::vector<Row> ReadTable(const std::string& name, std::size_t columns) {
    const std::string path = std::string(GOLDEN_DIR) + "/" + name;
    std::ifstream in(path);
    if (!in) {
        throw std::runtime_error("cannot read " + path);
    }
    std::vector<Row> rows;
    std::string line;
    bool header = true;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        if (header) {
            header = false;
            continue;
        }
        Row row = Split(line);
        if (row.size() != columns) {
            throw std::runtime_error(path + ": " + std::to_string(row.size()) + " cells, not " +
                                     std::to_string(columns) + ", in the row " + line);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace golden
