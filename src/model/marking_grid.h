#pragma once
// The grid of the marking window: 7 columns by 25 rows; row 0 the headers, row N picture N.
// Column 0 "1.", columns 1..3 the codes of O-D, E-D, N-P (one or two run together), column 4 one
// parenthesised mark, column 5 the GCR key, column 6 the GCR points.

#include <array>
#include <cstdint>
#include <string_view>

#include "model/mark_code.h"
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

// All that the counting rules read in a cell of columns 1..3: its marks (one for a non-empty cell, one more
// for a cell longer than 2 characters) and the MarkCodeNumbers of its first and second codes (0: no code).
// The scoring counts these numbers, not the texts, whether the marks come from the grid or from a file.
struct CountedCell {
    std::uint8_t marks = 0;
    std::uint8_t first = 0, second = 0;
    bool operator==(const CountedCell&) const = default;
};
// Columns 1..3 of one picture.
using CountedPicture = std::array<CountedCell, 3>;
// Pictures 1..24 (index 0 is picture 1).
using CountedMarks = std::array<CountedPicture, kPictureCount>;

constexpr CountedCell CountCell(std::string_view cell) {
    // FirstCode and SecondCode are codes only when they are two characters long.
    const std::size_t size = cell.size();
    return {static_cast<std::uint8_t>(size == 0  ? 0
                                      : size > 2 ? 2
                                                 : 1),
            static_cast<std::uint8_t>(size >= 2 ? MarkCodeNumber(cell[0], cell[1]) : 0),
            static_cast<std::uint8_t>(size >= 4 ? MarkCodeNumber(cell[2], cell[3]) : 0)};
}
CountedPicture CountPicture(const MarkingGrid& grid, int picture);
CountedMarks CountMarks(const MarkingGrid& grid);

// Over columns 1..3: one for each non-empty cell, one more for each cell longer than 2 characters.
constexpr int MarkCount(const CountedPicture& picture) {
    return picture[0].marks + picture[1].marks + picture[2].marks;
}
int MarkCount(const MarkingGrid& grid, int picture);
// Columns 1..3 all empty (the parenthesised column does not count).
constexpr bool IsRowEmpty(const CountedPicture& picture) {
    return MarkCount(picture) == 0;
}
bool IsRowEmpty(const MarkingGrid& grid, int picture);
// The code equals the first or second code of one of the cells in columns 1..3 (exact comparison).
bool HasCode(const MarkingGrid& grid, int picture, std::string_view code);
// The number of pictures 1..24 for which IsRowEmpty does not hold.
int MarkedCount(const CountedMarks& marks);
int MarkedCount(const MarkingGrid& grid);

// Empties columns 1..4 of rows 1..24.
void ClearMarks(MarkingGrid& grid);

}  // namespace fkt
