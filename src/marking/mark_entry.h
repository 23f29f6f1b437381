#pragma once
// The rules of mark entry and of the deletion dialog on one picture's row of the marking grid.

#include <array>
#include <functional>
#include <string>

#include "model/mark_code.h"
#include "model/marking_grid.h"

namespace fkt {

// Two main marks while the parenthesis mode is off: a further main mark needs room first.
bool IsRowFull(const MarkingGrid& grid, int picture, bool parenthesisMode);

enum class MarkEntryOutcome {
    Duplicate,      // the code is already a main mark: nothing changed
    Appended,       // added at the end of its column's cell
    Parenthesised,  // written into the parenthesised column
    Dropped,        // the row stayed full after makeRoom
};

// Enters one code on a picture. makeRoom runs when the row is full (the deletion dialog) and may change the
// row; the code is appended only when that left room. The caller owns the parenthesis mode and ends it after
// any outcome but Duplicate.
MarkEntryOutcome EnterMark(MarkingGrid& grid, int picture, const MarkCode& code, bool parenthesisMode,
                           const std::function<void()>& makeRoom);

// The seven marks of the deletion dialog: first and second code of columns 1, 2 and 3, then the whole cell of
// column 4.
using DeletionMarks = std::array<std::string, 7>;

DeletionMarks DeletionCaptions(const MarkingGrid& grid, int picture);
// Rebuilds columns 1..4 from the marks that stay (an empty text for a deleted one): each mark cut to four
// characters, each of columns 1..3 made of its pair and cut to eight.
void RebuildMarkRow(MarkingGrid& grid, int picture, const DeletionMarks& kept);

}  // namespace fkt
