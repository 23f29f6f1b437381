#pragma once

#include <string>
#include <vector>

namespace fkt {

// A grid of texts addressed as (column, row), both from 0; the data behind every grid the program shows.
class TextGrid {
public:
    TextGrid(int columns, int rows) : columns_(columns), rows_(rows), cells_(std::size_t(columns) * rows) {}

    int columnCount() const { return columns_; }
    int rowCount() const { return rows_; }

    const std::string& cell(int column, int row) const { return cells_[index(column, row)]; }
    void setCell(int column, int row, const std::string& text) { cells_[index(column, row)] = text; }
    void setCell(int column, int row, std::string&& text) { cells_[index(column, row)] = std::move(text); }

    bool operator==(const TextGrid&) const = default;

private:
    std::size_t index(int column, int row) const { return std::size_t(row) * columns_ + column; }

    int columns_;
    int rows_;
    std::vector<std::string> cells_;
};

}  // namespace fkt
