/*
 * Checks how marks are deleted from one picture's row of a marking grid. DeletionCaptions splits
 * the four cells into seven captions, a test clears those whose buttons are pressed, and
 * RebuildMarkRow writes the row again from the rest. The captions have to be read before the
 * rebuild, which overwrites the cells they come from.
 */
#include "marking/mark_entry.h"

#include <gtest/gtest.h>

namespace fkt {
namespace {

constexpr int kPicture = 9;

struct Row {
    const char* od;
    const char* ed;
    const char* np;
    const char* paren;
};

MarkingGrid GridWith(const Row& r) {
    MarkingGrid g;
    g.setCell(MarkColumn::OD, kPicture, r.od);
    g.setCell(MarkColumn::ED, kPicture, r.ed);
    g.setCell(MarkColumn::NP, kPicture, r.np);
    g.setCell(MarkColumn::Parenthesised, kPicture, r.paren);
    return g;
}

std::string RowText(const MarkingGrid& g) {
    std::string out;
    // The slash stands before each column but the first, so empty cells still show their place: an
    // empty row reads "///".
    for (int c = MarkColumn::OD; c <= MarkColumn::Parenthesised; ++c)
        out += (c > 1 ? "/" : "") + g.cell(c, kPicture);
    return out;
}

TEST(DeletionDialog, CaptionsAndTheRowRebuiltFromTheMarksThatStay) {
    struct Case {
        Row before;
        // Two captions each for OD, ED and NP, then one for the parenthesised column.
        DeletionMarks captions;
        const char* pressed;  // the buttons pressed, "1".."7"
        const char* after;
    } cases[] = {
        {{"EVMV", "", "KE", "(NI)"}, {"EV", "MV", "", "", "KE", "", "(NI)"}, "", "EVMV//KE/(NI)"},
        {{"EVMV", "", "KE", "(NI)"}, {"EV", "MV", "", "", "KE", "", "(NI)"}, "17", "MV//KE/"},
        {{"EV", "NEII", "KM", ""}, {"EV", "", "NE", "II", "KM", "", ""}, "3", "EV/II/KM/"},
        {{"", "", "", ""}, {"", "", "", "", "", "", ""}, "", "///"},
        // as a file may hold them: the third code is no mark of its own and goes; column 4 is cut to four
        {{"EVIVMV", "N", "", "(KE)x"}, {"EV", "IV", "N", "", "", "", "(KE)x"}, "", "EVIV/N//(KE)"},
        {{"EVIVMV", "", "", ""}, {"EV", "IV", "", "", "", "", ""}, "2", "EV///"},
    };
    for (const auto& c : cases) {
        MarkingGrid g = GridWith(c.before);
        const DeletionMarks captions = DeletionCaptions(g, kPicture);
        EXPECT_EQ(captions, c.captions) << c.before.od << "/" << c.before.ed;
        DeletionMarks kept = captions;
        // Digit "1" is index 0, so "17" clears captions 0 and 6: EV and (NI) go, and MV moves to
        // the front of its cell.
        for (const char* p = c.pressed; *p; ++p) kept[*p - '1'].clear();
        RebuildMarkRow(g, kPicture, kept);
        EXPECT_EQ(RowText(g), c.after) << c.before.od << "/" << c.before.ed << " pressed " << c.pressed;
    }
}

TEST(DeletionDialog, EachMarkIsCutToFourCharacters) {
    MarkingGrid g;
    // The cut applies to each mark before a pair is joined, so a cell can still hold eight
    // characters: ABCD and GHIJ.
    RebuildMarkRow(g, kPicture, {"ABCDEF", "GHIJKL", "", "MNOPQ", "", "", "(EVxx"});
    EXPECT_EQ(RowText(g), "ABCDGHIJ/MNOP//(EVx");
}

}  // namespace
}  // namespace fkt
