#pragma once
// Marking grids for the scoring tests, written picture by picture.

#include <initializer_list>

#include "model/marking_grid.h"

namespace fkt::test {

struct PictureMarks {
    int picture;
    const char* od;
    const char* ed = "";
    const char* np = "";
};

inline MarkingGrid Marks(std::initializer_list<PictureMarks> pictures) {
    MarkingGrid grid;
    for (const auto& p : pictures) {
        grid.setCell(MarkColumn::OD, p.picture, p.od);
        grid.setCell(MarkColumn::ED, p.picture, p.ed);
        grid.setCell(MarkColumn::NP, p.picture, p.np);
    }
    return grid;
}

// Twenty marked pictures covering every code, single and double marks; pictures 21 to 24 unmarked.
inline MarkingGrid WorkedExample() {
    return Marks({
        {1, "EV"},
        {2, "EV"},
        {3, "IV"},
        {4, "MV"},
        {5, "", "NE"},
        {6, "", "EE"},
        {7, "", "NI"},
        {8, "", "II"},
        {9, "", "NM"},
        {10, "", "", "KE"},
        {11, "", "", "KI"},
        {12, "", "", "KM"},
        {13, "EV", "NE"},
        {14, "IV", "", "KI"},
        {15, "MV", "NM"},
        {16, "", "EE", "KE"},
        {17, "EVIV"},
        {18, "", "NINM"},
        {19, "", "", "KEKM"},
        {20, "EV"},
    });
}

}  // namespace fkt::test
