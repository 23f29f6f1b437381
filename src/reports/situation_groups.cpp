/*
 * Holds the fixed table of situation groups and joins the marks given to one group's pictures into
 * a single text.
 */
#include "reports/situation_groups.h"

namespace fkt {

const std::array<SituationGroup, 3> kSituationGroups{{
    {"GroupBox2",
     "Felettesén-fenyegető helyzetek:",
     "TabSet1",
     {2, 4, 5, 10, 16, 17, 19},
     "Szociálisan kívánatos: NI, KI",
     paths::HelpFolder + "Min_1.txt",
     "Felettes"},
    {"GroupBox1",
     "Agresszív helyzetek:",
     "TabSet2",
     {7, 9, 13, 23},
     "Szociálisan kívánatos: NE",
     paths::HelpFolder + "Min_2.txt",
     "Agressziv"},
    {"GroupBox3",
     "Enyhített frusztrációs helyzetek:",
     "TabSet3",
     {1, 11, 15, 24},
     "Szociálisan kívánatos: NM, MV",
     paths::HelpFolder + "Min_3.txt",
     "Enyhitett"},
}};

// Cells run picture by picture, then column by column: pictures 7 and 9 holding "NE" and "KE" give
// "NE,KE,". The last comma stays, and unmarked pictures add nothing.
std::string GroupMarks(const MarkingGrid& marks, const SituationGroup& group) {
    std::string text;
    for (int p : group.pictures)
        for (int c = MarkColumn::OD; c <= MarkColumn::Parenthesised; ++c)
            if (const std::string& cell = marks.cell(c, p); !cell.empty()) text += cell + ",";
    return text;
}

}  // namespace fkt
