#pragma once
// fktscore --sav: the research records as an SPSS data file (.sav), written through ReadStat, which is
// loaded when the first such file is written (platform::LoadedLibrary). One case an examination; the
// variables are named as the CSV's columns, each with a Hungarian label; sex and the band of each T-score
// (a variable of its own, Band_<figure>) have value labels; each variable has its measurement level; dates
// are SPSS dates; a figure that is undefined holds a declared missing value with a label that says why.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/research.h"

namespace fkt::cli {

// The value of an undefined T-score (no marked picture; a GCR total above 18) and of its band, declared
// missing in the file.
inline constexpr double kNoTScore = 999, kNoBand = 9;

// The band of a T-score as the file codes it: 1 "alacsony", 2 "norm.", 3 "emelkedett", 4 "magas", 5 above
// 100.
int BandCode(int t);

// "2024.03.05." (the calendar's form; a one-digit month or day, spaces after the points and a missing last
// point are taken too) as the days since 1582-10-14, SPSS's day 0; empty for any other text or a day that
// does not exist.
std::optional<long> SpssDay(std::string_view date);

// The .sav file's bytes for the records. pseudonymised: the birth date, and the examination date unless
// kept, are years (numbers), not dates. Throws std::runtime_error (Hungarian, UTF-8) when ReadStat cannot
// be loaded or refuses the data.
std::string SavBytes(const std::vector<ResearchRecord>& records, bool pseudonymised, bool keepExamDate);

}  // namespace fkt::cli
