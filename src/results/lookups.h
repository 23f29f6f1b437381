#pragma once
// What explains each figure of the results sheet: the button and the chart marker that ask for it, the
// cells it highlights, the interpretation text chosen by its band, and the five texts of the short
// information window.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "marking/gcr.h"
#include "model/score_profile.h"

namespace fkt {

enum class SheetTable { None, StringGrid2, StringGrid3, StringGrid4 };

// Cells fromColumn..toColumn of one row of one table of the sheet.
struct CellSpan {
    SheetTable table = SheetTable::None;
    int fromColumn = 0;
    int toColumn = 0;
    int row = 0;
};

struct Figure {
    std::string_view button;  // "ev_gomb"
    std::string_view marker;  // "E1"; empty for the GCR, which has none
    std::array<CellSpan, 2> highlight;
    // Minus, norm and plus files in the help folder; a figure with one text has only the first.
    std::array<std::string_view, 3> files;
    std::string_view mutato;             // UTF-8 literal
    std::uint8_t ScoreProfile::*tScore;  // null for the GCR, whose T-score is GcrTScore
    bool qualified;                      // kieg shows the Qualifier, otherwise "**"

    bool highlights() const { return highlight[0].table != SheetTable::None; }
};

namespace detail {
constexpr CellSpan Cell(int column, int row) {
    return {SheetTable::StringGrid2, column, column, row};
}
constexpr CellSpan Row(SheetTable table, int row) {
    return {table, 1, 4, row};
}
}  // namespace detail

inline constexpr std::array<Figure, 19> kFigures{{
    {"ev_gomb",
     "E1",
     {detail::Cell(1, 1), detail::Row(SheetTable::StringGrid4, 1)},
     {"egy_EV.txt"},
     "EV",
     &ScoreProfile::T_EV,
     true},
    {"ne_gomb",
     "E2",
     {detail::Cell(2, 1), detail::Row(SheetTable::StringGrid4, 2)},
     {"egy_NE.txt"},
     "NE",
     &ScoreProfile::T_NE,
     true},
    {"ke_gomb",
     "E3",
     {detail::Cell(3, 1), detail::Row(SheetTable::StringGrid4, 3)},
     {"egy_KE.txt"},
     "KE",
     &ScoreProfile::T_KE,
     true},
    {"iv_gomb",
     "I1",
     {detail::Cell(1, 2), detail::Row(SheetTable::StringGrid4, 4)},
     {"egy_IV.txt"},
     "IV",
     &ScoreProfile::T_IV,
     true},
    {"ni_gomb",
     "I2",
     {detail::Cell(2, 2), detail::Row(SheetTable::StringGrid4, 5)},
     {"egy_NI.txt"},
     "NI",
     &ScoreProfile::T_NI,
     true},
    {"ki_gomb",
     "I3",
     {detail::Cell(3, 2), detail::Row(SheetTable::StringGrid4, 6)},
     {"egy_KI.txt"},
     "KI",
     &ScoreProfile::T_KI,
     true},
    {"mv_gomb",
     "M1",
     {detail::Cell(1, 3), detail::Row(SheetTable::StringGrid4, 7)},
     {"egy_MV.txt"},
     "MV",
     &ScoreProfile::T_MV,
     true},
    {"nm_gomb",
     "M2",
     {detail::Cell(2, 3), detail::Row(SheetTable::StringGrid4, 8)},
     {"egy_NM.txt"},
     "NM",
     &ScoreProfile::T_NM,
     true},
    {"km_gomb",
     "M3",
     {detail::Cell(3, 3), detail::Row(SheetTable::StringGrid4, 9)},
     {"egy_KM.txt"},
     "KM",
     &ScoreProfile::T_KM,
     true},
    {"e_gomb",
     "E4",
     {detail::Cell(6, 1)},
     {"EXPminu.txt", "EXPnorm.txt", "EXPplusz.txt"},
     "E-összes",
     &ScoreProfile::T_EXP,
     false},
    {"i_gomb",
     "I4",
     {detail::Cell(6, 2)},
     {"INPminu.txt", "INPnorm.txt", "INPplusz.txt"},
     "I-összes",
     &ScoreProfile::T_INP,
     false},
    {"m_gomb",
     "M4",
     {detail::Cell(6, 3)},
     {"IMPminu.txt", "IMPnorm.txt", "IMPplusz.txt"},
     "M-összes",
     &ScoreProfile::T_IMP,
     false},
    {"od_gomb",
     "Pont8",
     {detail::Cell(1, 6)},
     {"ODminusz.txt", "ODnorm.txt", "ODplusz.txt"},
     "O-D",
     &ScoreProfile::T_OD,
     false},
    {"ed_gomb",
     "Pont9",
     {detail::Cell(2, 6)},
     {"EDminusz.txt", "EDnorm.txt", "EDplusz.txt"},
     "E-D",
     &ScoreProfile::T_ED,
     false},
    {"np_gomb",
     "Pont10",
     {detail::Cell(3, 6)},
     {"NPminusz.txt", "NPnorm.txt", "NPplusz.txt"},
     "N-P",
     &ScoreProfile::T_NP,
     false},
    {"ee_gomb",
     "Pont5",
     {detail::Row(SheetTable::StringGrid3, 1)},
     {"ee.txt"},
     "EE",
     &ScoreProfile::T_EE,
     true},
    {"ii_gomb",
     "Pont6",
     {detail::Row(SheetTable::StringGrid3, 2)},
     {"ii.txt"},
     "II",
     &ScoreProfile::T_II,
     true},
    {"ee_ii_gomb",
     "Pont7",
     {detail::Row(SheetTable::StringGrid3, 3)},
     {"ee_ii.txt"},
     "EE+II",
     &ScoreProfile::T_EE_II,
     true},
    {"GCR_gomb", "", {}, {"GCRminus.txt", "GCRnorm.txt", "GCRplusz.txt"}, "GCR", nullptr, false},
}};

// The figure of a button or of a chart marker; throws std::out_of_range for a name that has none.
const Figure& FigureByButton(std::string_view button);
const Figure& FigureByMarker(std::string_view marker);

// What the short information window is given, code page 1250.
struct ShortInfo {
    std::string HelpFile;  // full path of the interpretation text
    std::string mutato;
    std::string Tertek;
    std::string mertek;
    std::string kieg;

    bool operator==(const ShortInfo&) const = default;
};

// The figure's T-score from the profile (the GCR's from its figures), its band word, its qualifier or "**",
// and its text: a three-file figure takes the minus file for "alacsony", the norm file for "norm." and the
// plus file for "emelkedett" and "magas". A GCR above every band (T-score above 100, or a total above 18
// that has no T-score, shown "--") takes the plus file with an empty band word.
ShortInfo LookUpFigure(const Figure& figure, const ScoreProfile& profile, const GcrFigures& gcr);

}  // namespace fkt
