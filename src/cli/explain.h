#pragma once
// fktscore --explain: where every figure of one scored file comes from. The pictures behind each code's raw
// score, the sums, the percentages with their rounding, the norm table, row, T-score, band word and
// qualifier of the 18 figures, and the GCR points of the 24 pictures against the key; as Hungarian text or as
// one JSON object. Every number is the one the scoring gave (Scorer), never computed a second way.

#include <array>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "cli/score_file.h"
#include "model/score_profile.h"

namespace fkt::cli {

// One of the 18 T-score figures and where its T-score was read.
struct FigureTrail {
    std::string_view figure;   // the --json T-score's name without "T_": "EV", "EE_II", "EXP", "OD"
    std::string_view label;    // as the results sheet names it: "EV", "EE+II", "E", "O-D"
    std::string_view normKey;  // the column of the norm table: "EV" or "OD", "SumEE"
    bool percent;              // from the percent table (value is a percentage), otherwise the raw table
    double value;              // the raw score or the percentage
    int row;                   // 1-based row of the table
    unsigned t;
};

// In the order of the export line: EV NE KE IV NI KI MV NM KM, EE II EE+II, E I M, O-D E-D N-P.
std::array<FigureTrail, 18> FigureTrails(const ScoreProfile& profile);

// The explanation of the file the scorer scored last. file is the argument as given (UTF-8).
nlohmann::ordered_json ExplainJson(std::string_view file, const Scorer& scorer);
// ExplainJson on one line and LF.
void AppendExplainJson(std::string& out, std::string_view file, const Scorer& scorer);
// The same in Hungarian, UTF-8, LF line ends, ended by an empty line.
void AppendExplainText(std::string& out, std::string_view file, const Scorer& scorer);

// Helpers shared with --agree.
// "male" or "female".
std::string_view SexName(Sex sex);
// A code page 1250 text from a file for UTF-8 output, without control characters.
std::string ShownText(std::string_view cp1250);
// A multiple of 0.5 with one decimal and no padding: "3.5", "12.0".
std::string ScoreText(double value);
// The number of characters of a UTF-8 text.
std::size_t TextWidth(std::string_view utf8);
// text, then spaces up to width characters (UTF-8 aware).
std::string Padded(std::string_view text, std::size_t width);
// JSON text of one object, on one line, with no control character left unescaped.
std::string JsonLine(const nlohmann::ordered_json& json);

}  // namespace fkt::cli
