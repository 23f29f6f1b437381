/*
 * Retraces the scoring: which pictures credited a code, with what weight, and which table row a
 * figure came from. CodeContributions and CountedCodes share one walk over a picture's cells,
 * which has to accept the same codes as CountProfile. The row functions work on figures alone and
 * need no grid.
 */
#include "results/score_trail.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "marking/gcr.h"
#include "results/norms.h"
#include "results/profile.h"

namespace fkt {
namespace {

// Calls credit(number) for each code that one cell gives the profile, as CountProfile reads the cell.
template <typename Credit>
void ForEachCountedCode(const MarkingGrid& grid, int picture, Credit credit) {
    for (int c = MarkColumn::OD; c <= MarkColumn::NP; ++c) {
        const std::string& cell = grid.cell(c, picture);
        const std::string_view first = FirstCode(cell), second = SecondCode(cell);
        const auto counted = [&](std::string_view code) {
            const int number = MarkCodeNumber(code);
            if (IsCodeOfColumn(number, c)) credit(number);
        };
        counted(first);
        // A code written twice in a cell is credited once.
        if (second != first) counted(second);
    }
}

}  // namespace

CodeTrail CodeContributions(const MarkingGrid& grid) {
    CodeTrail trail;
    for (int p = 1; p <= kPictureCount; ++p) {
        if (IsRowEmpty(grid, p)) continue;
        const double weight = MarkWeight(grid, p);
        ForEachCountedCode(grid, p, [&](int number) { trail[number - 1].push_back({p, weight}); });
    }
    return trail;
}

std::vector<int> CountedCodes(const MarkingGrid& grid, int picture) {
    std::vector<int> codes;
    ForEachCountedCode(grid, picture, [&](int number) { codes.push_back(number); });
    // std::unique drops only neighbouring duplicates, so the sort has to come first.
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    return codes;
}

int RawNormRow(double raw) {
    // Written as a negation so that NaN also ends in row 1.
    if (!(raw > 0)) return 1;
    if (raw >= (kRawNormRows - 1) / 2.0) return kRawNormRows;
    return int(std::floor(raw * 2)) + 1;
}

int PercentNormRow(int percent) {
    const int p = std::clamp(percent, 0, 100);
    // 3 and 4 give row 2, 100 gives row 50.
    return p <= 2 ? 1 : (p + 1) / 2;
}

std::optional<int> GcrTableRow(double total) {
    if (!GcrTScore(total, Sex::Male)) return std::nullopt;
    // A total of 7.5 gives row 16.
    return int(total * 2) + 1;
}

}  // namespace fkt
