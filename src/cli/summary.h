#pragma once
// fktscore --summary: the figures of a group of examination files. The T-scores and the raw scores count only
// the files with at least one marked picture (a file without a mark has no profile); the group's size counts
// every file scored.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "cli/profile_fields.h"
#include "cli/score_file.h"

namespace fkt::cli {

// The statistics of one figure over the files that have it.
struct FigureStatistics {
    std::size_t n = 0;
    double mean = 0;
    std::optional<double> sd;  // the sample standard deviation (n - 1 in the divisor); none below 2 files
    double median = 0;         // the middle value, or the mean of the two middle ones
    double min = 0, max = 0;
    std::array<std::size_t, 4> bands{};  // "alacsony", "norm.", "emelkedett", "magas" (BandWord)
};

FigureStatistics StatisticsOf(std::vector<double> values, bool withBands);

class Summary {
public:
    // Adds the file the scorer has just scored.
    void Add(const Scorer& scorer);

    // The group in Hungarian (UTF-8): its size by sex, a table of the 18 T-scores and the GCR T-score (n,
    // mean, standard deviation, median, range, the share of each band), the mean raw score of each code.
    void AppendText(std::string& out) const;
    // The same as one JSON object and LF.
    void AppendJson(std::string& out) const;

private:
    std::size_t male_ = 0, female_ = 0, unmarked_ = 0;
    std::array<std::vector<double>, kTScores.size()> tScores_;
    std::vector<double> gcrTScores_;
    std::array<std::vector<double>, kRawScores.size()> rawScores_;
};

}  // namespace fkt::cli
