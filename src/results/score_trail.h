#pragma once
// The derivation trail of the scoring: which pictures gave each code its raw score and how much, and which
// row of a norm or GCR table a figure was read from. Beside CountProfile, AssignTScores and GcrTScore, and
// following their rules, so that a trail always adds up to the figures they give.

#include <array>
#include <optional>
#include <vector>

#include "model/mark_code.h"
#include "model/marking_grid.h"

namespace fkt {

// One picture's share in a code's raw score: its MarkWeight, 1 or 0.5.
struct PictureWeight {
    int picture;
    double weight;
    bool operator==(const PictureWeight&) const = default;
};

// Index k - 1 holds the pictures, in order, that credit the code of MarkCodeNumber k, as CountProfile counts
// them: the first two codes of a cell in the code's own column, a code twice in one cell once. Raw NE and NI
// of the profile add EE and II to these.
using CodeTrail = std::array<std::vector<PictureWeight>, kMarkCodes.size()>;
CodeTrail CodeContributions(const MarkingGrid& grid);

// The codes that credit the profile on one picture, by MarkCodeNumber (1..11), in increasing order: the
// picture's code set.
std::vector<int> CountedCodes(const MarkingGrid& grid, int picture);

// The 1-based row LookUpRawNorm reads for a raw score (raw score r: row 2r + 1; clamped to 1..38).
int RawNormRow(double raw);
// The 1-based row LookUpPercentNorm reads for a percentage (0-2 %: row 1, then two percentages a row).
int PercentNormRow(int percent);
// The 1-based row of the GCR tables that holds the total (0: row 1, 0.5: row 2, ...); empty when none does.
std::optional<int> GcrTableRow(double total);

}  // namespace fkt
