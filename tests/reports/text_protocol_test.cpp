/*
 * Checks the plain text protocol: five lines of personal data, then for each of the 24 pictures a
 * title, the answer lines and a line of marks. Expected labels are converted to code page 1250
 * with hu, while data bytes are given in that code page already.
 */
#include "reports/text_protocol.h"

#include <gtest/gtest.h>

#include "platform/cp1250.h"

namespace fkt {
namespace {

// Without answers a picture takes two lines, so the total is 5 + 24 * 2 = 53. Picture p has its
// title at 3 + 2p and its marks at 4 + 2p: 5 and 6 for the first, 51 and 52 for the last.
TEST(TextProtocol, EmptyAnswersGiveFiftyThreeLinesWithTheLabelsAsTheyStand) {
    const platform::Lines lines = TextProtocolLines(PersonalData{}, MarkingGrid{}, Answers{});
    ASSERT_EQ(lines.size(), 53u);
    // An empty field keeps the label's trailing space.
    EXPECT_EQ(lines[0], hu("A vizsgált személy: "));
    EXPECT_EQ(lines[1], hu("Születési dátuma: "));
    EXPECT_EQ(lines[2], hu("Iskolázottsága: "));
    EXPECT_EQ(lines[3], hu("A vizsgálat időpontja: "));
    EXPECT_EQ(lines[4], hu("A vizsgálatot végezte: "));
    for (int p = 1; p <= 24; ++p) {
        EXPECT_EQ(lines[3 + 2 * p], std::to_string(p) + hu(". tábla"));
        EXPECT_EQ(lines[4 + 2 * p], hu("jelölések: "));
    }
}

// The separator follows the last mark too, so a filled line ends in a comma and a space. A cell
// with two codes, such as EVMV, is listed as one item.
TEST(TextProtocol, MarksLineListsColumnsOneToFourEachFollowedByCommaSpace) {
    struct Case {
        const char* od;
        const char* ed;
        const char* np;
        const char* parenthesised;
        const char* line;
    } cases[] = {
        {"", "", "", "", "jelölések: "},
        {"EV", "", "KI", "", "jelölések: EV, KI, "},
        {"", "NENI", "", "(EV)", "jelölések: NENI, (EV), "},
        {"EVMV", "NE", "KM", "(II)", "jelölések: EVMV, NE, KM, (II), "},
    };
    for (const Case& c : cases) {
        MarkingGrid marks;
        marks.setCell(MarkColumn::OD, 7, c.od);
        marks.setCell(MarkColumn::ED, 7, c.ed);
        marks.setCell(MarkColumn::NP, 7, c.np);
        marks.setCell(MarkColumn::Parenthesised, 7, c.parenthesised);
        marks.setCell(MarkColumn::GcrKey, 7, "NE,;");  // the GCR columns never appear
        marks.setCell(MarkColumn::GcrPoints, 7, "1");
        EXPECT_EQ(MarksLine(marks, 7), hu(c.line));
    }
}

TEST(TextProtocol, PersonalDataAndAnswerLinesAreCopiedUnchangedInFileOrder) {
    PersonalData p{" Kiss \xC9va ", "KOD", "1980.01.02.", "egyetem", "2024.05.06.", "dr. Nagy", Sex::Female};
    Answers answers;
    answers[2] = {"Bocs\xE1nat.", "", "  majd holnap"};
    answers[23] = {"Utols\xF3"};
    MarkingGrid marks;
    marks.setCell(MarkColumn::ED, 3, "NE");

    const platform::Lines lines = TextProtocolLines(p, marks, answers);
    // Three answer lines for picture 3 and one for picture 24 are added to the 53.
    ASSERT_EQ(lines.size(), 53u + 4u);
    EXPECT_EQ(lines[0], hu("A vizsgált személy: ") + " Kiss \xC9va ");
    EXPECT_EQ(lines[4], hu("A vizsgálatot végezte: dr. Nagy"));
    // Pictures 1 and 2 have no answer, so picture 3 starts at 5 + 2 * 2 = 9. Its empty middle line
    // and the leading spaces of the next one must survive.
    const platform::Lines third(lines.begin() + 9, lines.begin() + 14);
    EXPECT_EQ(third,
              (platform::Lines{hu("3. tábla"), "Bocs\xE1nat.", "", "  majd holnap", hu("jelölések: NE, ")}));
    const platform::Lines last(lines.end() - 3, lines.end());
    EXPECT_EQ(last, (platform::Lines{hu("24. tábla"), "Utols\xF3", hu("jelölések: ")}));
    for (const std::string& l : lines) EXPECT_EQ(l.find("KOD"), std::string::npos);  // the code is not shown
}

}  // namespace
}  // namespace fkt
