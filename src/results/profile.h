#pragma once
// Factor counting: the raw scores of the eleven codes, the three-by-three profile with its sums, the
// percentages of the answer count and the answer count itself, from the marks of the 24 pictures.

#include <cstdint>

#include "model/marking_grid.h"
#include "model/score_profile.h"

namespace fkt {

// 1 for a picture with exactly one mark, 0.5 otherwise.
constexpr double MarkWeight(const CountedPicture& picture) {
    return MarkCount(picture) == 1 ? 1.0 : 0.5;
}
double MarkWeight(const MarkingGrid& grid, int picture);

// round(100 * part / answerCount) with an exact half going to the even neighbour, whatever the floating-point
// rounding mode. Results above 255 (not reachable from 24 pictures) give 255.
std::uint8_t RoundedPercent(double part, int answerCount);

// Writes every field of the profile except the T-scores. Only the first two codes of cells in columns 1..3
// count, each only in its own column. Pct_NP and Pct_M are the remainders to 100, floored at 0: with more
// than two marks on a picture (never entered by hand, only read from a file) the other two may exceed 100.
void CountProfile(const CountedMarks& marks, ScoreProfile& profile);
void CountProfile(const MarkingGrid& grid, ScoreProfile& profile);

}  // namespace fkt
