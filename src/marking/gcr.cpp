/*
 * Scores each picture's marks against its key and turns the sum into a T-score. Key lines are
 * split into two text parts, which CountKey reduces to a form and mark numbers, and HalfPoints
 * compares these with the counted picture. Points are added as whole halves, and the total,
 * doubled again, selects a row of a T table. ScoreGcr computes without touching a grid;
 * WriteGcrPoints and RecomputeGcr put the points into one. The overloads that take a MarkingGrid
 * count the picture and the key first, then follow the same path.
 */
#include "marking/gcr.h"

#include <cmath>

#include "model/mark_code.h"
#include "model/number_text.h"
#include "model/paths.h"
#include "platform/cp1250.h"

namespace fkt {
namespace {

// T-scores by GcrTotal 0, 0.5, ..., 18.
constexpr std::array<std::uint8_t, 37> kWomenT{10, 12, 14, 16, 18, 20, 22, 25, 26, 28, 31, 34, 36,
                                               38, 41, 43, 46, 47, 50, 52, 55, 57, 60, 61, 65, 67,
                                               71, 74, 76, 78, 80, 82, 84, 86, 88, 90, 92};
// Must have as many rows as kWomenT, because GcrTScore checks the range against that table's size
// for both sexes. A total of 9 is row 18: 51 here, 50 for women.
constexpr std::array<std::uint8_t, 37> kMenT{12, 14, 16, 18, 20, 22, 25,  25,  28,  30,  33, 35, 36,
                                             39, 42, 43, 47, 48, 51, 53,  56,  58,  61,  63, 65, 68,
                                             71, 74, 80, 86, 92, 98, 104, 110, 116, 122, 128};

constexpr std::string_view kNoPoint = "0.0", kHalfPoint = "0.5", kOnePoint = "1";

// Splits without trimming, so spaces stay in the parts. "A,B;C" gives "A" and "B", and "A;C" gives
// "A" with an empty second part. A missing semicolon needs no case of its own: find returns npos,
// and substr then runs to the end.
GcrKey ParseKeyLine(std::string_view line) {
    const std::size_t comma = line.find(',');
    if (comma == std::string_view::npos) return {std::string(line.substr(0, line.find(';'))), {}};
    const std::string_view rest = line.substr(comma + 1);
    return {std::string(line.substr(0, comma)), std::string(rest.substr(0, rest.find(';')))};
}

// The points of a picture in halves: 0, 1 or 2.
int HalfPoints(const CountedPicture& picture, const CountedKey& key) {
    const int matches = KeyMatchCount(picture, key);
    // Two matches are worth a full point only when the key has two parts.
    if (key.form == KeyForm::Double && matches == 2) return 2;
    // One match is a full point if it is the picture's only mark, and half a point if other marks
    // stand beside it.
    if (matches == 1) return MarkCount(picture) == 1 ? 2 : 1;
    return 0;  // also every picture of a key without a first part
}

// Indexed by the result of HalfPoints, so the order must stay 0, 1, 2 halves.
constexpr std::array<std::string_view, 3> kPointsByHalves{kNoPoint, kHalfPoint, kOnePoint};

}  // namespace

GcrKeys ParseGcrKeys(const platform::Lines& lines) {
    GcrKeys keys;
    // Starting at 1 skips the heading, lines[0]. A short file ends the loop early and leaves the
    // remaining keys empty; lines after the last picture's are ignored.
    for (int p = 1; p <= kPictureCount && std::size_t(p) < lines.size(); ++p)
        keys[p - 1] = ParseKeyLine(lines[p]);
    return keys;
}

GcrKeys ReadGcrKeys(const platform::Drive& drive) {
    return ParseGcrKeys(platform::readLines(drive, paths::GcrKeyFile));
}

KeyForm KeyFormOf(const GcrKey& key) {
    if (key.first.empty()) return key.second.empty() ? KeyForm::None : KeyForm::SecondOnly;
    return key.second.empty() ? KeyForm::Single : KeyForm::Double;
}

CountedKey CountKey(const GcrKey& key) {
    // A part that is none of the eleven codes has number 0 and matches nothing, whatever a cell read from a
    // file holds: codes are compared by their numbers.
    const KeyForm form = KeyFormOf(key);
    // A SecondOnly key keeps its form but gets 0 for both parts, so it can match nothing and its
    // picture earns no points.
    const bool firstCounts = form == KeyForm::Single || form == KeyForm::Double;
    return {form, static_cast<std::uint8_t>(firstCounts ? MarkCodeNumber(key.first) : 0),
            static_cast<std::uint8_t>(form == KeyForm::Double ? MarkCodeNumber(key.second) : 0)};
}

CountedKeys CountKeys(const GcrKeys& keys) {
    CountedKeys counted;
    for (std::size_t i = 0; i < keys.size(); ++i) counted[i] = CountKey(keys[i]);
    return counted;
}

int KeyMatchCount(const CountedPicture& picture, const CountedKey& key) {
    // Six codes of a picture, each compared with each part; a part of number 0 (none) matches nothing.
    const auto matches = [&picture](int number) {
        // Each equality adds 0 or 1, so one part can count up to six matches. If both parts of a
        // key are the same code, a single mark counts twice.
        return number == 0 ? 0
                           : (picture[0].first == number) + (picture[0].second == number) +
                                 (picture[1].first == number) + (picture[1].second == number) +
                                 (picture[2].first == number) + (picture[2].second == number);
    };
    return matches(key.first) + matches(key.second);
}

int KeyMatchCount(const MarkingGrid& grid, int picture, const GcrKey& key) {
    return KeyMatchCount(CountPicture(grid, picture), CountKey(key));
}

std::string_view GcrPoints(const CountedPicture& picture, const CountedKey& key) {
    return kPointsByHalves[HalfPoints(picture, key)];
}

std::string_view GcrPoints(const MarkingGrid& grid, int picture, const GcrKey& key) {
    return GcrPoints(CountPicture(grid, picture), CountKey(key));
}

std::optional<std::uint8_t> GcrTScore(double total, Sex sex) {
    const double halves = total * 2;
    // Written as a negated range test so that NaN is rejected too. It must precede the cast, since
    // converting a double outside the range of size_t is undefined. The floor test refuses totals
    // between rows: 9.25 gives 18.5 and no T-score.
    if (!(halves >= 0 && halves < double(kWomenT.size())) || halves != std::floor(halves))
        return std::nullopt;
    const auto row = static_cast<std::size_t>(halves);
    return sex == Sex::Male ? kMenT[row] : kWomenT[row];
}

void LabelGcrKeys(MarkingGrid& grid, const GcrKeys& keys) {
    for (int p = 1; p <= kPictureCount; ++p)
        grid.setCell(MarkColumn::GcrKey, p, keys[p - 1].first + " " + keys[p - 1].second);
}

GcrScore ScoreGcr(const CountedMarks& marks, const CountedKeys& keys, Sex sex) {
    GcrScore score;
    int halves = 0;
    // marks, keys and points share one index, where 0 is picture 1.
    for (std::size_t i = 0; i < marks.size(); ++i) {
        const int points = HalfPoints(marks[i], keys[i]);
        // The stored view refers to a string literal, so a GcrScore can be copied and kept without
        // owning its texts.
        score.points[i] = kPointsByHalves[points];
        halves += points;
    }
    // Halves are summed as an int and divided once: 19 halves become 9.5, which GcrTScore doubles
    // back to row 19 exactly.
    score.figures.GcrTotal = halves / 2.0;
    score.figures.GcrTScore = GcrTScore(score.figures.GcrTotal, sex);
    return score;
}

void WriteGcrPoints(MarkingGrid& grid, const GcrScore& score) {
    for (int p = 1; p <= kPictureCount; ++p)
        grid.setCell(MarkColumn::GcrPoints, p, std::string(score.points[p - 1]));
}

GcrFigures RecomputeGcr(MarkingGrid& grid, const GcrKeys& keys, Sex sex) {
    // The marks are counted before the points are written into the same grid.
    const GcrScore score = ScoreGcr(CountMarks(grid), CountKeys(keys), sex);
    WriteGcrPoints(grid, score);
    return score.figures;
}

std::string GcrTotalText(const GcrFigures& figures) {
    return hu("GCR érték összesen: ") + OneDecimal(figures.GcrTotal);
}

std::string GcrTScoreText(const GcrFigures& figures) {
    // Only an empty optional gives "--"; a T-score of 0 counts as present and is printed as a
    // number.
    return "T= " + (figures.GcrTScore ? Digits(*figures.GcrTScore) : std::string("--"));
}

}  // namespace fkt
