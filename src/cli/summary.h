#pragma once
// fktscore --summary: the figures of a group of examination files. As the program gives results only for an
// examination with at least 18 marked pictures, only those files enter a figure; the others are counted by
// why they are left out (no mark, fewer than 18 marked pictures, not readable). Every figure is given for
// the whole group and for each sex.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "cli/profile_fields.h"
#include "cli/score_file.h"

namespace fkt::cli {

// The shares of a T-score: its four band words ("alacsony", "norm.", "emelkedett", "magas"), a T-score
// above 100 (which has no band word), and a file without the T-score (the GCR T-score of a total above 18).
inline constexpr std::size_t kShareColumns = 6;

// The statistics of one figure over the files that have it.
struct FigureStatistics {
    std::size_t n = 0;  // the files with a value
    double mean = 0;
    std::optional<double> sd;  // the sample standard deviation (n - 1 in the divisor); none below 2 files
    double median = 0;         // the middle value, or the mean of the two middle ones
    double q1 = 0, q3 = 0;     // the quartiles, interpolated linearly at (n - 1) p between the sorted values
    double min = 0, max = 0;
    // For a T-score, the files in each share column; they add up to n plus the files without a value.
    std::array<std::size_t, kShareColumns> shares{};
    std::size_t without = 0;  // files of the group without a value
};

// The statistics of values; with bands, the share columns of T-scores too, and without files that lack it.
FigureStatistics StatisticsOf(std::vector<double> values, bool withBands, std::size_t without = 0);

// The values of the files of one group that have results.
struct SummaryGroup {
    std::size_t n = 0;
    std::array<std::vector<double>, kTScores.size()> tScores;
    std::vector<double> gcrTScores, gcrTotals;
    std::size_t withoutGcrTScore = 0;  // a GCR total above 18 has no T-score
    std::array<std::vector<double>, kRawScores.size()> rawScores;
    std::array<std::vector<double>, kPercentages.size()> percentages;
    void Add(const FileScore& score);
};

class Summary {
public:
    // Adds the file the scorer has just scored.
    void Add(const Scorer& scorer);
    // Counts a file that could not be read or was refused as damaged.
    void AddUnreadable() { ++unreadable_; }

    // The group in Hungarian (UTF-8): its size by sex and what was left out, then for the whole group and
    // for each sex a table of the 18 T-scores and the GCR T-score (n, mean, standard deviation, median,
    // quartiles, range, the share of each band), the raw scores, the raw GCR total and the percentages.
    void AppendText(std::string& out) const;
    // The same as one JSON object and LF.
    void AppendJson(std::string& out) const;

private:
    std::size_t male_ = 0, female_ = 0, unmarked_ = 0, fewMarks_ = 0, unreadable_ = 0;
    SummaryGroup all_, men_, women_;
};

}  // namespace fkt::cli
