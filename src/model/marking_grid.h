#pragma once
// The grid of the marking window: 7 columns by 25 rows; row 0 the headers, row N picture N.
// Column 0 "1.", columns 1..3 the codes of O-D, E-D, N-P (one or two run together), column 4 one
// parenthesised mark, column 5 the GCR key, column 6 the GCR points.

#include <string_view>

#include "model/text_grid.h"

namespace fkt {

inline constexpr int kPictureCount = 24;

namespace MarkColumn {
inline constexpr int Picture = 0, OD = 1, ED = 2, NP = 3, Parenthesised = 4, GcrKey = 5, GcrPoints = 6;
}

class MarkingGrid : public TextGrid {
public:
    MarkingGrid() : TextGrid(7, kPictureCount + 1) {}
};

// Characters 1 and 2 of a cell (empty for an empty cell).
constexpr std::string_view FirstCode(std::string_view cell) {
    return cell.substr(0, 2);
}
// Characters 3 and 4 of a cell longer than 2 characters, otherwise empty.
constexpr std::string_view SecondCode(std::string_view cell) {
    return cell.size() > 2 ? cell.substr(2, 2) : std::string_view();
}

// Over columns 1..3: one for each non-empty cell, one more for each cell longer than 2 characters.
int MarkCount(const MarkingGrid& grid, int picture);
// Columns 1..3 all empty (the parenthesised column does not count).
bool IsRowEmpty(const MarkingGrid& grid, int picture);
// The code equals the first or second code of one of the cells in columns 1..3 (exact comparison).
bool HasCode(const MarkingGrid& grid, int picture, std::string_view code);
// The number of pictures 1..24 for which IsRowEmpty does not hold.
int MarkedCount(const MarkingGrid& grid);

// Empties columns 1..4 of rows 1..24.
void ClearMarks(MarkingGrid& grid);

}  // namespace fkt
