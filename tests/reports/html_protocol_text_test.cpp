/*
 * Checks the HTML protocol from its small parts up to the whole page: mark links, the output path,
 * the choice of an interpretation text by score, then the page line by line. The page tests share
 * a fixture that fills a temporary drive, the personal data, marks, answers, result grids and
 * scores, and they compose the page anew on each call. Positions in the page are worked out from
 * fixed block lengths, so a line added to one block shifts what follows it.
 */
#include "reports/html_protocol_text.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/cp1250.h"
#include "platform/file_error.h"
#include "support/temp_drive.h"

namespace fkt {
namespace {

using platform::Lines;

// Every interpretation text, named as the installation names them; each holds its own name and a second
// line, with LF line ends to show that the page gets CR LF.
void WriteInterpretationTexts(const test::TempDrive& drive) {
    // Six figures have three band texts each and the other twelve have one, which makes 30 stems.
    // A composed page reads one text for each of its 18 figures.
    for (const char* stem :
         {"ODminusz", "ODnorm",   "ODplusz", "EDminusz", "EDnorm",  "EDplusz", "NPminusz", "NPnorm",
          "NPplusz",  "EXPminu",  "EXPnorm", "EXPplusz", "INPminu", "INPnorm", "INPplusz", "IMPminu",
          "IMPnorm",  "IMPplusz", "ee",      "ii",       "ee_ii",   "egy_EV",  "egy_NE",   "egy_KE",
          "egy_IV",   "egy_NI",   "egy_KI",  "egy_MV",   "egy_NM",  "egy_KM"})
        drive.put("c:\\kelmar\\fkt\\help\\" + std::string(stem) + ".txt", std::string(stem) + "\n2. sor");
}

// A range that runs past the end gives an empty list, so a page that is too short fails the
// comparison instead of being read out of bounds.
Lines Slice(const Lines& lines, std::size_t from, std::size_t count) {
    if (from + count > lines.size()) return {};
    return Lines(lines.begin() + from, lines.begin() + from + count);
}

// Gives lines.size() when the line is absent, so the result has to be checked before it is used as
// an index. Whole lines are compared, so the longer heading that also ends in PROFIL does not
// match.
std::size_t IndexOf(const Lines& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) - lines.begin();
}

// The number before the underscore comes from the code, 1 for EV and 11 for KM, and is left out
// when the cell is not exactly one known code. The label is escaped for HTML.
TEST(HtmlProtocol, MarkLinkNumbersOnlyASingleCode) {
    struct Case {
        const char* cell;
        int picture;
        const char* link;
    } cases[] = {
        {"EV", 4, "<A HREF=\"../peldatar/1_4.txt\">EV</A>"},
        {"KM", 24, "<A HREF=\"../peldatar/11_24.txt\">KM</A>"},
        {"NENI", 3, "<A HREF=\"../peldatar/_3.txt\">NENI</A>"},
        {"(NE)", 2, "<A HREF=\"../peldatar/_2.txt\">(NE)</A>"},
        {"ev", 5, "<A HREF=\"../peldatar/_5.txt\">ev</A>"},  // codes compare case-sensitively
        {"<I>", 1, "<A HREF=\"../peldatar/_1.txt\">&lt;I&gt;</A>"},
    };
    for (const Case& c : cases) EXPECT_EQ(MarkLink(c.cell, c.picture), c.link) << c.cell;
}

// The code becomes part of a path, so a separator, a colon or the parent folder name throws, while
// a dot inside the code is accepted. An empty code is not refused and gives a name that is only
// the extension.
TEST(HtmlProtocol, FileIsTheCodeInTheHtmlFolderAndRefusesAnythingButOneName) {
    EXPECT_EQ(HtmlProtocolFile(""), "c:\\kelmar\\fkt\\html\\.html");
    EXPECT_EQ(HtmlProtocolFile("KOV12"), "c:\\kelmar\\fkt\\html\\KOV12.html");
    EXPECT_EQ(HtmlProtocolFile("A.B"), "c:\\kelmar\\fkt\\html\\A.B.html");
    for (const char* code : {"..\\X", "A\\B", "A/B", "..", "C:X"})
        EXPECT_THROW(HtmlProtocolFile(code), platform::FileError) << code;
}

// For the six banded figures 39 gives the minus stem, 40 and 60 the norm stem and 61 the plus
// stem. The other figures ignore the score: EV has the same stem at 20 and at 90.
TEST(HtmlProtocol, BandChoosesTheStemOfTheFirstSixFiguresOnly) {
    struct Case {
        std::uint8_t ScoreProfile::*t;
        int score;
        const char* figure;
        const char* stem;
    } cases[] = {
        {&ScoreProfile::T_OD, 39, "OD", "ODminusz"},    {&ScoreProfile::T_OD, 40, "OD", "ODnorm"},
        {&ScoreProfile::T_OD, 60, "OD", "ODnorm"},      {&ScoreProfile::T_OD, 65, "OD", "ODplusz"},
        {&ScoreProfile::T_OD, 75, "OD", "ODplusz"},     {&ScoreProfile::T_EXP, 39, "EXP", "EXPminu"},
        {&ScoreProfile::T_IMP, 71, "IMP", "IMPplusz"},  {&ScoreProfile::T_NP, 61, "NP", "NPplusz"},
        {&ScoreProfile::T_EV, 20, "EV", "Egy_ev"},      {&ScoreProfile::T_EV, 90, "EV", "Egy_ev"},
        {&ScoreProfile::T_EE_II, 30, "EE_II", "ee_ii"}, {&ScoreProfile::T_KM, 50, "KM", "Egy_km"},
    };
    for (const Case& c : cases) {
        ScoreProfile profile;
        profile.*c.t = static_cast<std::uint8_t>(c.score);
        EXPECT_EQ(InterpretationStem(c.figure, profile), c.stem) << c.figure << " " << c.score;
    }
}

// The stem for EV is spelt Egy_ev while the drive holds egy_EV.txt, so the read succeeds only if
// case is ignored. The last line gets CR LF too, although the file ends without a line end.
TEST(HtmlProtocol, InterpretationTextIsTheWholeFileWithCrLfFoundWithoutRegardToCase) {
    test::TempDrive drive;
    WriteInterpretationTexts(drive);
    ScoreProfile profile;
    EXPECT_EQ(InterpretationText(drive, "EV", profile), "egy_EV\r\n2. sor\r\n");
    // T_OD is 0 in an untouched profile, which selects the minus text, so the emptied file is the
    // one read. No lines means no CR LF either.
    drive.put("c:\\kelmar\\fkt\\help\\ODminusz.txt", "");
    EXPECT_EQ(InterpretationText(drive, "OD", profile), "");
}

// Marks are addressed by picture number from 1 and answers by index from 0, so answers[0] belongs
// to picture 1. Grid cells and T-scores are set independently, because the page takes the former
// from the sheet and the latter from the profile.
class HtmlProtocolPage : public ::testing::Test {
protected:
    HtmlProtocolPage() {
        WriteInterpretationTexts(drive);
        personal.name = "Kiss & <\xC9va>";
        personal.sex = Sex::Female;
        marks.setCell(MarkColumn::OD, 1, "EV");
        marks.setCell(MarkColumn::Parenthesised, 1, "(NE)");
        marks.setCell(MarkColumn::ED, 2, "NENI");
        marks.setCell(MarkColumn::NP, 2, "KI");
        // A GCR column is filled to show that it adds no link to picture 2.
        marks.setCell(MarkColumn::GcrPoints, 2, "1");
        answers[0] = {"Nem baj.", "<script>alert(1)</script>"};
        WriteSheetHeaders(sheet);
        // Column first, then row: this is column 1 of row E, the next is column 2 of row EV.
        sheet.StringGrid2.setCell(1, 1, " 3.5/58");
        sheet.StringGrid4.setCell(2, 1, " 3.5/58");
        profile.T_OD = 65;
        profile.T_ED = 39;
        profile.T_NP = 50;
        profile.T_EV = 58;
    }
    Lines Page() const { return HtmlProtocolLines(drive, personal, marks, answers, sheet, profile); }

    test::TempDrive drive;
    PersonalData personal;
    MarkingGrid marks;
    Answers answers;
    ResultsSheet sheet;
    ScoreProfile profile;
};

// Five head lines are followed by six lines per picture, so picture n starts at 5 + 6 * (n - 1),
// which is 17 for picture 3. An empty answer still takes up its line; without it the later
// positions would move.
TEST_F(HtmlProtocolPage, HeadSubjectAndTheFirstPairOfPictures) {
    const Lines page = Page();
    EXPECT_EQ(
        Slice(page, 0, 5),
        (Lines{"<HTML><HEAD><!-- Created with Kelmar FKT -->",
               "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=windows-1250\">",
               "<TITLE>FKT jkv.</TITLE></HEAD><BODY>",
               "<P>Kiss &amp; &lt;\xC9va&gt; (" + hu("nő") + hu(") FKT vizsgálata</P>"), "<TABLE><TR>"}));
    EXPECT_EQ(Slice(page, 5, 12),
              (Lines{"<TD><IMG SRC=\"../pictures/1.gif\"><BR>", hu("1.kép<BR>A VSZ. válasza:<BR>"),
                     "Nem baj.<BR>&lt;script&gt;alert(1)&lt;/script&gt;<BR>", "<H3>",
                     "<P><A HREF=\"../peldatar/1_1.txt\">EV</A> <A HREF=\"../peldatar/_1.txt\">(NE)</A> ",
                     "</H3></TD>", "<TD><IMG SRC=\"../pictures/2.gif\"><BR>",
                     hu("2.kép<BR>A VSZ. válasza:<BR>"), "", "<H3>",
                     "<P><A HREF=\"../peldatar/_2.txt\">NENI</A> <A HREF=\"../peldatar/10_2.txt\">KI</A> ",
                     "</H3></TD></TR>"}));
    // The next pairs start with their first cell, no "<TR>" of their own; an unmarked picture has "<P>"
    // alone.
    EXPECT_EQ(Slice(page, 17, 6),
              (Lines{"<TD><IMG SRC=\"../pictures/3.gif\"><BR>", hu("3.kép<BR>A VSZ. válasza:<BR>"), "",
                     "<H3>", "<P>", "</H3></TD>"}));
    EXPECT_EQ(Slice(page, 5 + 24 * 6, 3), (Lines{"</TABLE><P>", "<P style=\"page-break-before: always\"></P>",
                                                 "<TABLE CELLPADDING=\"10\">"}));

    // The page is composed from the present members, so the change shows in the next call.
    personal.sex = Sex::Male;
    EXPECT_EQ(Page()[3], "<P>Kiss &amp; &lt;\xC9va&gt; (" + hu("férfi") + hu(") FKT vizsgálata</P>"));
}

// A grid row takes one line per cell and two for its row tags: 9 lines with seven columns, 7 lines
// with five. The extra 9 or 7 in the offsets below skips the header row.
TEST_F(HtmlProtocolPage, ResultGridsRowByRowBetweenTheirHeadings) {
    const Lines page = Page();
    const std::size_t profil = IndexOf(page, "PROFIL<BR>");
    ASSERT_LT(profil, page.size());
    EXPECT_EQ(page[profil + 1], "<TABLE BORDER>");
    EXPECT_EQ(Slice(page, profil + 2 + 9, 9),
              (Lines{"<TR>", "<TD>E</TD>", "<TD> 3.5/58</TD>", "<TD></TD>", "<TD></TD>", "<TD></TD>",
                     "<TD></TD>", "<TD></TD>", "</TR>"}));
    const std::size_t guide = profil + 2 + 7 * 9;
    EXPECT_EQ(Slice(page, guide, 5), (Lines{"</TABLE>", "</TD>", "<TD ROWSPAN=2>",
                                            hu("ÉRTELMEZÉSI TÁMPONTOK<BR>"), "<TABLE BORDER>"}));
    EXPECT_EQ(Slice(page, guide + 5 + 7, 7), (Lines{"<TR>", "<TD>EV</TD>", "<TD></TD>", "<TD> 3.5/58</TD>",
                                                    "<TD></TD>", "<TD></TD>", "</TR>"}));
    const std::size_t supplementary = guide + 5 + 10 * 7;
    EXPECT_EQ(Slice(page, supplementary, 7), (Lines{"</TABLE>", "</TD>", "</TR>", "<TR>", "<TD>",
                                                    hu("KIEGÉSZÍTŐ PROFIL<BR>"), "<TABLE BORDER>"}));
    EXPECT_EQ(Slice(page, supplementary + 7 + 7, 3), (Lines{"<TR>", "<TD>EE</TD>", "<TD></TD>"}));
    EXPECT_EQ(Slice(page, supplementary + 7 + 4 * 7, 5),
              (Lines{"</TABLE>", "</TD>", "</TR>", "</TABLE>", "<TABLE BORDER>"}));
    // Five closing lines, 18 figure rows and the last line of the page complete the count.
    EXPECT_EQ(page.size(), supplementary + 7 + 4 * 7 + 5 + 18 + 1);
}

// A text keeps its CR LF inside one entry of Lines, so each figure row is a single entry. Scores
// the fixture leaves unset are 0, hence the minus text for EXP.
TEST_F(HtmlProtocolPage, FigureRowsCarryTheScoreAndTheTextChosenByItsBand) {
    const Lines page = Page();
    // Keeps the unsigned subtraction below from wrapping round on a short page.
    ASSERT_GT(page.size(), 19u);
    const Lines rows = Slice(page, page.size() - 19, 19);
    EXPECT_EQ(rows[0], "<TR><TD WIDTH=25%>T_OD = 65</TD><TD>ODplusz\r\n2. sor\r\n</TD></TR>");
    EXPECT_EQ(rows[1], "<TR><TD>T_ED = 39</TD><TD>EDminusz\r\n2. sor\r\n</TD></TR>");
    EXPECT_EQ(rows[2], "<TR><TD>T_NP = 50</TD><TD>NPnorm\r\n2. sor\r\n</TD></TR>");
    EXPECT_EQ(rows[3], "<TR><TD>T_EXP = 0</TD><TD>EXPminu\r\n2. sor\r\n</TD></TR>");
    EXPECT_EQ(rows[8], "<TR><TD>T_EE_II = 0</TD><TD>ee_ii\r\n2. sor\r\n</TD></TR>");
    EXPECT_EQ(rows[9], "<TR><TD>T_EV = 58</TD><TD>egy_EV\r\n2. sor\r\n</TD></TR>");
    EXPECT_EQ(rows[17], "<TR><TD>T_KM = 0</TD><TD>egy_KM\r\n2. sor\r\n</TD></TR>");
    EXPECT_EQ(rows[18], "<TR></BODY></HTML>");
}

TEST_F(HtmlProtocolPage, AMissingInterpretationTextStopsTheComposition) {
    std::filesystem::remove(drive.drive().hostPath("c:\\kelmar\\fkt\\help\\egy_NM.txt"));
    try {
        Page();
        FAIL() << "no error";
    } catch (const platform::FileError& e) {
        // The path carries the stem's spelling, Egy_nm, and not that of the removed file.
        EXPECT_EQ(e.path(), "c:\\kelmar\\fkt\\help\\Egy_nm.txt");
    }
}

}  // namespace
}  // namespace fkt
