/*
 * Checks how the marks of a group of pictures are gathered into one string, with a comma after
 * each mark, the last included. The tests fill a marking grid cell by cell and compare the strings
 * of the three groups they index.
 */
#include "reports/situation_groups.h"

#include <gtest/gtest.h>

namespace fkt {
namespace {

TEST(SituationGroups, GroupMarksFollowPictureOrderAndColumnsOneToFour) {
    MarkingGrid marks;
    marks.setCell(MarkColumn::ED, 2, "NI");
    marks.setCell(MarkColumn::NP, 2, "KI");
    marks.setCell(MarkColumn::OD, 4, "EV");
    // Picture 2 comes before 4, and within picture 2 the ED column before NP, whatever the order
    // of the setCell calls.
    EXPECT_EQ(GroupMarks(marks, kSituationGroups[0]), "NI,KI,EV,");

    marks.setCell(MarkColumn::ED, 19, "NENI");  // two codes stay as the cell holds them
    marks.setCell(MarkColumn::Parenthesised, 19, "(NI)");
    marks.setCell(MarkColumn::GcrPoints, 19, "1");
    EXPECT_EQ(GroupMarks(marks, kSituationGroups[0]), "NI,KI,EV,NENI,(NI),");
    EXPECT_EQ(GroupMarks(marks, kSituationGroups[1]), "");
}

TEST(SituationGroups, PicturesOutsideTheGroupsNeverAppear) {
    MarkingGrid marks;
    for (int p : {3, 6, 8, 12, 14, 18, 20, 21, 22}) marks.setCell(MarkColumn::OD, p, "EV");
    for (const SituationGroup& g : kSituationGroups) EXPECT_EQ(GroupMarks(marks, g), "") << g.box;

    marks.setCell(MarkColumn::NP, 24, "KM");
    marks.setCell(MarkColumn::OD, 1, "MV");
    marks.setCell(MarkColumn::ED, 13, "NE");
    // The marks set above stay in the grid, so these strings also show that they do not slip in
    // between.
    EXPECT_EQ(GroupMarks(marks, kSituationGroups[1]), "NE,");
    EXPECT_EQ(GroupMarks(marks, kSituationGroups[2]), "MV,KM,");
}

}  // namespace
}  // namespace fkt
