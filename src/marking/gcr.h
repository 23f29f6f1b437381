#pragma once
// Group conformity rating: each picture's marks earn 0, 0.5 or 1 point against the picture's key in
// magyar.gcr; the points add up to the total, which a men's or a women's table turns into a T-score.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/marking_grid.h"
#include "model/personal_data.h"
#include "platform/drive.h"
#include "platform/text_file.h"

namespace fkt {

// The two parts of one key line "first,second;".
struct GcrKey {
    std::string first;
    std::string second;
    bool operator==(const GcrKey&) const = default;
};

using GcrKeys = std::array<GcrKey, kPictureCount>;

enum class KeyForm { None, Single, Double, SecondOnly };

// The figures of the last RecomputeGcr. The T-score is empty for a total that no table row holds (above 18).
struct GcrFigures {
    double GcrTotal = 0;
    std::optional<std::uint8_t> GcrTScore = 0;
    bool operator==(const GcrFigures&) const = default;
};

// Line 1 a heading; lines 2..25 the keys of pictures 1..24. Missing lines give empty keys. The first part
// ends at the first comma, the second at the next semicolon or the end of the line; a line without a comma
// is all first part, up to a semicolon if it has one.
GcrKeys ParseGcrKeys(const platform::Lines& lines);
// Reads c:\kelmar\fkt\magyar.gcr; throws FileError.
GcrKeys ReadGcrKeys(const platform::Drive& drive);

// By which parts are empty; a part that is not a code still counts as present, it just never matches.
KeyForm KeyFormOf(const GcrKey& key);
// A key as its points are reckoned: its form and the MarkCodeNumbers of the parts that count, the first of a
// Single or Double key and the second of a Double key (0 for a part that is no code or does not count).
struct CountedKey {
    KeyForm form = KeyForm::None;
    std::uint8_t first = 0, second = 0;
};
using CountedKeys = std::array<CountedKey, kPictureCount>;
CountedKey CountKey(const GcrKey& key);
CountedKeys CountKeys(const GcrKeys& keys);

// Equalities of the first and second codes of the cells in columns 1..3 with the key's parts.
int KeyMatchCount(const CountedPicture& picture, const CountedKey& key);
int KeyMatchCount(const MarkingGrid& grid, int picture, const GcrKey& key);
// "0.0", "0.5" or "1".
std::string_view GcrPoints(const CountedPicture& picture, const CountedKey& key);
std::string_view GcrPoints(const MarkingGrid& grid, int picture, const GcrKey& key);
// The table row whose total equals exactly; empty for a total the tables lack (above 18).
std::optional<std::uint8_t> GcrTScore(double total, Sex sex);

// Column 5 of rows 1..24: first part, a space, second part.
void LabelGcrKeys(MarkingGrid& grid, const GcrKeys& keys);
// The points of pictures 1..24 (GcrPoints; index 0 is picture 1), their total and its T-score for the sex.
struct GcrScore {
    std::array<std::string_view, kPictureCount> points;
    GcrFigures figures;
};
GcrScore ScoreGcr(const CountedMarks& marks, const CountedKeys& keys, Sex sex);
// Writes the score's points into column 6 of rows 1..24.
void WriteGcrPoints(MarkingGrid& grid, const GcrScore& score);
// ScoreGcr of the grid's marks: writes the points into column 6 of rows 1..24 and returns the figures.
GcrFigures RecomputeGcr(MarkingGrid& grid, const GcrKeys& keys, Sex sex);

// The marking window's two fields: "GCR érték összesen:  9.5" and "T= 50" ("T= --" without a T-score).
std::string GcrTotalText(const GcrFigures& figures);
std::string GcrTScoreText(const GcrFigures& figures);

}  // namespace fkt
