/*
 * Sorts scored examination files into a whole group and one group for each sex, and writes their
 * statistics as a Hungarian text or as JSON. Adding a file only stores its raw values;
 * StatisticsOf works out the figures anew when an output is asked for, so files can still be added
 * between two outputs. Values are matched to their names by index alone: a group's arrays run
 * parallel to the field tables, and the share counts run parallel to the key, heading and width
 * tables. Both outputs append to the caller's string and leave the totals unchanged.
 */
#include "cli/summary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <numeric>

#include "results/bands.h"

namespace fkt::cli {
namespace {

using Json = nlohmann::ordered_json;

// The share columns' names in JSON and their headings in the text.
constexpr std::array<const char*, kShareColumns> kShareKeys = {"alacsony", "norm.",    "emelkedett",
                                                               "magas",    "above100", "noTScore"};
// Same order as kShareKeys: an index into either is also the index into FigureStatistics::shares.
constexpr std::array<const char*, kShareColumns> kShareHeadings = {"alacsony", "norm.",      "emelkedett",
                                                                   "magas",    "100 fölött", "nincs T"};
// The position of a word here is its share column, so the order must stay that of the first four
// kShareKeys, and the spelling must match what BandWord returns.
constexpr std::array<const char*, 4> kBandWords = {"alacsony", "norm.", "emelkedett", "magas"};

std::string Fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// The characters of a UTF-8 text.
std::size_t Characters(std::string_view text) {
    // Counts every byte except UTF-8 continuation bytes (10xxxxxx). "átlag" has 6 bytes but counts
    // as 5, so accented headings stay in line with the numbers below them.
    return std::size_t(std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// Right-aligned in width characters.
std::string Right(const std::string& text, std::size_t width) {
    // A text that is too long is never cut; it pushes the rest of its row to the right.
    const std::size_t size = Characters(text);
    return size >= width ? text : std::string(width - size, ' ') + text;
}

// Takes a count and its total: 1 of 3 gives "33.3%". An empty total gives "-" instead of a
// division by zero.
std::string Percent(std::size_t count, std::size_t n) {
    return n == 0 ? "-" : Fixed(100.0 * double(count) / double(n), 1) + "%";
}

// The value at p (0..1) of sorted values, interpolated linearly at (n - 1) p.
double Quantile(const std::vector<double>& sorted, double p) {
    // The values must not be empty, or size() - 1 would wrap around. For 1, 2, 3, 4 and p = 0.25,
    // at is 0.75, so the result lies three quarters of the way from 1 to 2: 1.75.
    const double at = double(sorted.size() - 1) * p;
    const auto below = static_cast<std::size_t>(std::floor(at));
    // The last value has no neighbour above it to interpolate with. A single value ends here for
    // every p.
    if (below + 1 >= sorted.size()) return sorted.back();
    return sorted[below] + (at - double(below)) * (sorted[below + 1] - sorted[below]);
}

Json StatisticsJson(const FigureStatistics& s, bool withBands) {
    Json j;
    j["n"] = s.n;
    if (s.n == 0) {
        // The keys stay, with null, so that an empty figure has the same shape as a filled one and
        // its zeros are not taken for results.
        for (const char* key : {"mean", "sd", "median", "q1", "q3", "min", "max"}) j[key] = nullptr;
    } else {
        j["mean"] = s.mean;
        j["sd"] = s.sd ? Json(*s.sd) : Json(nullptr);
        j["median"] = s.median;
        j["q1"] = s.q1;
        j["q3"] = s.q3;
        j["min"] = s.min;
        j["max"] = s.max;
    }
    if (withBands) {
        // Shares are fractions of all files of the group, those without a value included, so they
        // add up to 1 across the six columns.
        const std::size_t files = s.n + s.without;
        Json bands;
        for (std::size_t b = 0; b < kShareColumns; ++b)
            bands[kShareKeys[b]] = {
                {"count", s.shares[b]},
                {"share", files == 0 ? Json(nullptr) : Json(double(s.shares[b]) / double(files))}};
        j["bands"] = bands;
    }
    return j;
}

// The values array takes its length from the field table, so a table and an array of different
// sizes do not compile.
template <class Fields>
Json FiguresJson(const Fields& fields,
                 const std::array<std::vector<double>, std::tuple_size_v<Fields>>& values) {
    Json j;
    for (std::size_t i = 0; i < fields.size(); ++i)
        j[std::string(fields[i].name)] = StatisticsJson(StatisticsOf(values[i], false), false);
    return j;
}

// ordered_json keeps the order of insertion, so the order of these assignments is the order of the
// keys in the output.
Json GroupJson(const SummaryGroup& g) {
    Json j;
    j["n"] = g.n;
    Json t;
    for (std::size_t i = 0; i < kTScores.size(); ++i)
        t[std::string(kTScores[i].name)] = StatisticsJson(StatisticsOf(g.tScores[i], true), true);
    // The one T-score a file may lack, hence the one call that passes a count of files without a
    // value.
    t["GcrTScore"] = StatisticsJson(StatisticsOf(g.gcrTScores, true, g.withoutGcrTScore), true);
    j["TScores"] = t;
    j["RawScores"] = FiguresJson(kRawScores, g.rawScores);
    j["GcrTotal"] = StatisticsJson(StatisticsOf(g.gcrTotals, false), false);
    j["Percentages"] = FiguresJson(kPercentages, g.percentages);
    return j;
}

// Widths in characters, each wider than its heading so that neighbouring columns stay apart: "100
// fölött" has 10 characters in a column of 12.
constexpr std::size_t kShareWidths[kShareColumns] = {10, 9, 12, 9, 12, 9};

// The first two columns: the name in 10 characters (or more), n in 4.
std::string Lead(std::string_view name, const std::string& n) {
    // A name of 10 characters or more still gets one space, so that it never runs into n.
    const std::size_t size = Characters(name);
    return std::string(name) + std::string(size < 10 ? 10 - size : 1, ' ') + Right(n, 4);
}

// The heading of a table: name, n, mean, standard deviation, median, quartiles and range, and for
// T-scores the share columns.
void AppendHeading(std::string& out, std::string_view name, bool withBands) {
    // The widths here (five columns of 8, two of 7, then kShareWidths) must match those in
    // AppendRow, or headings and figures drift apart.
    out += Lead(name, "n");
    for (const char* column : {"átlag", "szórás", "medián", "Q1", "Q3"}) out += Right(column, 8);
    out += Right("min", 7) + Right("max", 7);
    if (withBands)
        for (std::size_t b = 0; b < kShareColumns; ++b) out += Right(kShareHeadings[b], kShareWidths[b]);
    out += '\n';
}

// One row of a table, under its heading.
void AppendRow(std::string& out, std::string_view name, const FigureStatistics& s, bool withBands,
               int decimals) {
    out += Lead(name, std::to_string(s.n));
    if (s.n == 0) {
        for (int i = 0; i < 5; ++i) out += Right("-", 8);
        out += Right("-", 7) + Right("-", 7);
    } else {
        // decimals applies to the minimum and maximum alone. The mean and deviation have two
        // places, and the median and quartiles one, as interpolation can fall between whole
        // values.
        out += Right(Fixed(s.mean, 2), 8) + Right(s.sd ? Fixed(*s.sd, 2) : "-", 8) +
               Right(Fixed(s.median, 1), 8) + Right(Fixed(s.q1, 1), 8) + Right(Fixed(s.q3, 1), 8) +
               Right(Fixed(s.min, decimals), 7) + Right(Fixed(s.max, decimals), 7);
    }
    if (withBands)
        for (std::size_t b = 0; b < kShareColumns; ++b)
            out += Right(Percent(s.shares[b], s.n + s.without), kShareWidths[b]);
    out += '\n';
}

void AppendGroupText(std::string& out, const std::string& title, const SummaryGroup& g) {
    out += "\n" + title + " (" + std::to_string(g.n) + " fájl)\n";
    AppendHeading(out, "T-érték", true);
    for (std::size_t i = 0; i < kTScores.size(); ++i)
        AppendRow(out, kTScores[i].name, StatisticsOf(g.tScores[i], true), true, 0);
    AppendRow(out, "GcrTScore", StatisticsOf(g.gcrTScores, true, g.withoutGcrTScore), true, 0);
    out += '\n';
    AppendHeading(out, "Nyers pont", false);
    for (std::size_t i = 0; i < kRawScores.size(); ++i)
        AppendRow(out, kRawScores[i].name, StatisticsOf(g.rawScores[i], false), false, 1);
    AppendRow(out, "GcrTotal", StatisticsOf(g.gcrTotals, false), false, 1);
    out += '\n';
    AppendHeading(out, "Százalék", false);
    for (std::size_t i = 0; i < kPercentages.size(); ++i)
        AppendRow(out, kPercentages[i].name, StatisticsOf(g.percentages[i], false), false, 0);
}

}  // namespace

// Takes the values by copy because it sorts them; the group's own vectors keep the order in which
// files were added.
FigureStatistics StatisticsOf(std::vector<double> values, bool withBands, std::size_t without) {
    FigureStatistics s;
    s.n = values.size();
    s.without = without;
    // Set before the return for empty values, so that a group in which no file has the T-score
    // still shows its files in the last column.
    if (withBands) s.shares[kShareColumns - 1] = without;
    if (values.empty()) return s;
    std::sort(values.begin(), values.end());
    s.min = values.front();
    s.max = values.back();
    s.median = Quantile(values, 0.5);
    s.q1 = Quantile(values, 0.25);
    s.q3 = Quantile(values, 0.75);
    s.mean = std::accumulate(values.begin(), values.end(), 0.0) / double(s.n);
    // A single value would make the divisor 0, so sd stays empty. For 2 and 4 the mean is 3, the
    // squares add up to 2, and sd is √2, about 1.41.
    if (s.n >= 2) {
        double squares = 0;
        for (const double v : values) squares += (v - s.mean) * (v - s.mean);
        s.sd = std::sqrt(squares / double(s.n - 1));
    }
    if (withBands)
        for (const double v : values) {
            const std::string word = BandWord(static_cast<int>(v));
            const auto band = std::find(kBandWords.begin(), kBandWords.end(), word);
            // Each value raises exactly one column: "magas" is at position 3, and a word not in
            // kBandWords goes to column 4.
            ++s.shares[band == kBandWords.end() ? 4 : std::size_t(band - kBandWords.begin())];  // above 100
        }
    return s;
}

// Each file adds one value to every vector except gcrTScores, where a missing score is counted
// instead. So gcrTScores.size() + withoutGcrTScore equals n.
void SummaryGroup::Add(const FileScore& score) {
    ++n;
    if (score.gcr.GcrTScore)
        gcrTScores.push_back(*score.gcr.GcrTScore);
    else
        ++withoutGcrTScore;
    gcrTotals.push_back(score.gcr.GcrTotal);
    const ScoreProfile& p = score.profile;
    for (std::size_t i = 0; i < kTScores.size(); ++i) tScores[i].push_back(p.*kTScores[i].field);
    for (std::size_t i = 0; i < kRawScores.size(); ++i) rawScores[i].push_back(p.*kRawScores[i].field);
    for (std::size_t i = 0; i < kPercentages.size(); ++i) percentages[i].push_back(p.*kPercentages[i].field);
}

// The sex is counted before any file is left out, so male_ + female_ equals all_.n + unmarked_ +
// fewMarks_.
void Summary::Add(const Scorer& scorer) {
    const FileScore& score = scorer.score();
    ++(score.sex == Sex::Male ? male_ : female_);
    // Tested before the threshold, which would otherwise count a file without marks among those
    // with too few.
    if (score.markedPictures == 0) {
        ++unmarked_;
        return;
    }
    if (score.markedPictures < kPicturesForResults) {
        ++fewMarks_;
        return;
    }
    all_.Add(score);
    (score.sex == Sex::Male ? men_ : women_).Add(score);
}

void Summary::AppendText(std::string& out) const {
    // Unreadable files have no known sex, so they are outside this total and are named separately.
    out += "Csoport: " + std::to_string(male_ + female_) + " fájl (férfi " + std::to_string(male_) + ", nő " +
           std::to_string(female_) + ")";
    if (unreadable_ != 0) out += ", és " + std::to_string(unreadable_) + " nem olvasható fájl";
    out += "\nEredménye csak a legalább 18 jelölt képű vizsgálatnak van: a számítás " +
           std::to_string(all_.n) + " fájl alapján készült (férfi " + std::to_string(men_.n) + ", nő " +
           std::to_string(women_.n) + ").\n";
    out += "Kimaradt: " + std::to_string(unmarked_) + " jelölés nélküli, " + std::to_string(fewMarks_) +
           " kevesebb mint 18 jelölt képpel, " + std::to_string(unreadable_) + " nem olvasható.\n";
    out +=
        "A szórás a minta szórása (n − 1 osztóval); Q1 és Q3 a kvartilisek (lineáris interpoláció a "
        "rendezett\n"
        "értékek között). A sávok a T-értékek szavai; a 100 fölötti T-érték külön oszlopban áll, és a GCR\n"
        "összeg 18 fölött nincs T-érték („nincs T”), így egy sor arányai együtt 100%-ot adnak.\n";
    AppendGroupText(out, "Mindenki", all_);
    AppendGroupText(out, "Férfiak", men_);
    AppendGroupText(out, "Nők", women_);
}

void Summary::AppendJson(std::string& out) const {
    Json j;
    j["files"] = male_ + female_;
    // These two count every file read, while the n of each group under bySex counts only the files
    // with results.
    j["male"] = male_;
    j["female"] = female_;
    j["unmarked"] = unmarked_;
    j["fewerThan18"] = fewMarks_;
    j["unreadable"] = unreadable_;
    j["included"] = all_.n;
    // Built once and then taken apart: the whole group's tables stand at the top level, and its n
    // is already there as "included".
    const Json all = GroupJson(all_);
    j["TScores"] = all["TScores"];
    Json means;
    for (std::size_t i = 0; i < kRawScores.size(); ++i) {
        const FigureStatistics s = StatisticsOf(all_.rawScores[i], false);
        means[std::string(kRawScores[i].name)] = {{"n", s.n},
                                                  {"mean", s.n == 0 ? Json(nullptr) : Json(s.mean)}};
    }
    j["RawScoreMeans"] = means;
    j["RawScores"] = all["RawScores"];
    j["GcrTotal"] = all["GcrTotal"];
    j["Percentages"] = all["Percentages"];
    j["bySex"] = {{"male", GroupJson(men_)}, {"female", GroupJson(women_)}};
    // dump() without an indent writes no line breaks, so the object takes exactly one line.
    out += j.dump() + "\n";
}

}  // namespace fkt::cli
