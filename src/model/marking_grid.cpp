/*
 * Turns the texts of the marking grid into counted marks and answers questions about them. The
 * grid overloads of MarkCount, IsRowEmpty and MarkedCount first count the cells through
 * CountPicture and then use the overloads for counted marks, so both forms follow the same rules.
 * HasCode works on the texts themselves.
 */
#include "model/marking_grid.h"

namespace fkt {

CountedPicture CountPicture(const MarkingGrid& grid, int picture) {
    return {CountCell(grid.cell(MarkColumn::OD, picture)), CountCell(grid.cell(MarkColumn::ED, picture)),
            CountCell(grid.cell(MarkColumn::NP, picture))};
}

CountedMarks CountMarks(const MarkingGrid& grid) {
    CountedMarks marks;
    // Grid row 0 holds the headers, so pictures run from 1 while the result is indexed from 0: row
    // 24 goes to marks[23].
    for (int p = 1; p <= kPictureCount; ++p) marks[p - 1] = CountPicture(grid, p);
    return marks;
}

int MarkCount(const MarkingGrid& grid, int picture) {
    return MarkCount(CountPicture(grid, picture));
}

bool IsRowEmpty(const MarkingGrid& grid, int picture) {
    return IsRowEmpty(CountPicture(grid, picture));
}

bool HasCode(const MarkingGrid& grid, int picture, std::string_view code) {
    for (int c = MarkColumn::OD; c <= MarkColumn::NP; ++c) {
        const std::string& cell = grid.cell(c, picture);
        if (cell.empty()) continue;
        if (FirstCode(cell) == code || SecondCode(cell) == code) return true;
    }
    return false;
}

int MarkedCount(const CountedMarks& marks) {
    int count = 0;
    for (const CountedPicture& picture : marks) count += !IsRowEmpty(picture);
    return count;
}

int MarkedCount(const MarkingGrid& grid) {
    return MarkedCount(CountMarks(grid));
}

void ClearMarks(MarkingGrid& grid) {
    for (int p = 1; p <= kPictureCount; ++p)
        for (int c = MarkColumn::OD; c <= MarkColumn::Parenthesised; ++c) grid.setCell(c, p, {});
}

}  // namespace fkt
