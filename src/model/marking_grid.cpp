#include "model/marking_grid.h"

namespace fkt {

int MarkCount(const MarkingGrid& grid, int picture) {
    int count = 0;
    for (int c = MarkColumn::OD; c <= MarkColumn::NP; ++c) {
        const std::string& cell = grid.cell(c, picture);
        count += !cell.empty();
        count += cell.size() > 2;
    }
    return count;
}

bool IsRowEmpty(const MarkingGrid& grid, int picture) {
    for (int c = MarkColumn::OD; c <= MarkColumn::NP; ++c)
        if (!grid.cell(c, picture).empty()) return false;
    return true;
}

bool HasCode(const MarkingGrid& grid, int picture, std::string_view code) {
    for (int c = MarkColumn::OD; c <= MarkColumn::NP; ++c) {
        const std::string& cell = grid.cell(c, picture);
        if (cell.empty()) continue;
        if (FirstCode(cell) == code || SecondCode(cell) == code) return true;
    }
    return false;
}

int MarkedCount(const MarkingGrid& grid) {
    int count = 0;
    for (int p = 1; p <= kPictureCount; ++p) count += !IsRowEmpty(grid, p);
    return count;
}

void ClearMarks(MarkingGrid& grid) {
    for (int p = 1; p <= kPictureCount; ++p)
        for (int c = MarkColumn::OD; c <= MarkColumn::Parenthesised; ++c) grid.setCell(c, p, {});
}

}  // namespace fkt
