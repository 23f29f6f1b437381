/*
 * Works on one picture's row of a marking grid that the caller passes in. Entry checks for a
 * duplicate, then for a full row, then writes; for deletion, DeletionCaptions splits the row into
 * seven texts and RebuildMarkRow joins the kept ones back.
 */
#include "marking/mark_entry.h"

namespace fkt {

bool IsRowFull(const MarkingGrid& grid, int picture, bool parenthesisMode) {
    return !parenthesisMode && MarkCount(grid, picture) == 2;
}

MarkEntryOutcome EnterMark(MarkingGrid& grid, int picture, const MarkCode& code, bool parenthesisMode,
                           const std::function<void()>& makeRoom) {
    // Tested before the full row, so that a repeated code does not run makeRoom.
    if (HasCode(grid, picture, code.code)) return MarkEntryOutcome::Duplicate;
    if (IsRowFull(grid, picture, parenthesisMode)) {
        makeRoom();
        if (IsRowFull(grid, picture, parenthesisMode)) return MarkEntryOutcome::Dropped;
    } else if (parenthesisMode) {
        // Replaces what the cell held, where a main mark is appended.
        grid.setCell(MarkColumn::Parenthesised, picture, std::string(code.parenthesised));
        return MarkEntryOutcome::Parenthesised;
    }
    grid.setCell(code.column, picture, grid.cell(code.column, picture) + std::string(code.code));
    return MarkEntryOutcome::Appended;
}

DeletionMarks DeletionCaptions(const MarkingGrid& grid, int picture) {
    DeletionMarks marks;
    for (int c = MarkColumn::OD; c <= MarkColumn::NP; ++c) {
        const std::string& cell = grid.cell(c, picture);
        // Column 2 fills marks[2] and marks[3]; RebuildMarkRow reads the same positions.
        marks[2 * (c - 1)] = std::string(FirstCode(cell));
        marks[2 * (c - 1) + 1] = std::string(SecondCode(cell));
    }
    marks[6] = grid.cell(MarkColumn::Parenthesised, picture);
    return marks;
}

void RebuildMarkRow(MarkingGrid& grid, int picture, const DeletionMarks& kept) {
    auto cut = [](const std::string& text, std::size_t length) { return text.substr(0, length); };
    // When the first text of a pair is empty, the second moves to the front: "" and "MV" give
    // "MV".
    for (int c = MarkColumn::OD; c <= MarkColumn::NP; ++c)
        grid.setCell(c, picture, cut(cut(kept[2 * (c - 1)], 4) + cut(kept[2 * (c - 1) + 1], 4), 8));
    grid.setCell(MarkColumn::Parenthesised, picture, cut(kept[6], 4));
}

}  // namespace fkt
