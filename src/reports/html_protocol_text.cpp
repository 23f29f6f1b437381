/*
 * Turns the examination's data into the lines of one HTML page and works out the page's file name.
 * HtmlProtocolLines drives the work: it opens and closes the tables, while helpers add the picture
 * cells and the grid rows between those tags. The last table comes from kFigures, which links each
 * score to its row opening and to the interpretation files it may choose from. Nothing is kept
 * between calls and nothing is written here; the drive is used for reading the interpretation
 * texts. Outside text is escaped at the point where it joins the markup.
 */
#include "reports/html_protocol_text.h"

#include <array>
#include <stdexcept>

#include "model/mark_code.h"
#include "model/paths.h"
#include "platform/cp1250.h"
#include "platform/file_error.h"
#include "results/bands.h"

namespace fkt {
namespace {

// The page's references are relative to the html folder. They name the folders exactly as the installation
// tree has them, so that a browser on a case-sensitive file system finds them.
constexpr std::string_view kPicturesLink = "../pictures/";
constexpr std::string_view kExamplesLink = "../peldatar/";

// One row of the last table. The pointer to member t lets the same code read any of the scores as
// profile.*f.t, so a further figure needs a new entry and no new branch.
struct Figure {
    std::string_view key;
    std::string_view opening;
    std::uint8_t ScoreProfile::*t;
    std::array<std::string_view, 3> stems;  // by band: low, normal, raised or high
};

// The order here is the order of the rows on the page, and the first entry also sets the column
// width. From "EE" on, all three stems are the same, so those figures get one text whatever their
// score.
constexpr std::array<Figure, 18> kFigures{{
    {"OD", "<TR><TD WIDTH=25%>T_OD = ", &ScoreProfile::T_OD, {"ODminusz", "ODnorm", "ODplusz"}},
    {"ED", "<TR><TD>T_ED = ", &ScoreProfile::T_ED, {"EDminusz", "EDnorm", "EDplusz"}},
    {"NP", "<TR><TD>T_NP = ", &ScoreProfile::T_NP, {"NPminusz", "NPnorm", "NPplusz"}},
    {"EXP", "<TR><TD>T_EXP = ", &ScoreProfile::T_EXP, {"EXPminu", "EXPnorm", "EXPplusz"}},
    {"INP", "<TR><TD>T_INP = ", &ScoreProfile::T_INP, {"INPminu", "INPnorm", "INPplusz"}},
    {"IMP", "<TR><TD>T_IMP = ", &ScoreProfile::T_IMP, {"IMPminu", "IMPnorm", "IMPplusz"}},
    {"EE", "<TR><TD>T_EE = ", &ScoreProfile::T_EE, {"ee", "ee", "ee"}},
    {"II", "<TR><TD>T_II = ", &ScoreProfile::T_II, {"ii", "ii", "ii"}},
    {"EE_II", "<TR><TD>T_EE_II = ", &ScoreProfile::T_EE_II, {"ee_ii", "ee_ii", "ee_ii"}},
    {"EV", "<TR><TD>T_EV = ", &ScoreProfile::T_EV, {"Egy_ev", "Egy_ev", "Egy_ev"}},
    {"NE", "<TR><TD>T_NE = ", &ScoreProfile::T_NE, {"Egy_ne", "Egy_ne", "Egy_ne"}},
    {"KE", "<TR><TD>T_KE = ", &ScoreProfile::T_KE, {"Egy_ke", "Egy_ke", "Egy_ke"}},
    {"IV", "<TR><TD>T_IV = ", &ScoreProfile::T_IV, {"Egy_iv", "Egy_iv", "Egy_iv"}},
    {"NI", "<TR><TD>T_NI = ", &ScoreProfile::T_NI, {"Egy_ni", "Egy_ni", "Egy_ni"}},
    {"KI", "<TR><TD>T_KI = ", &ScoreProfile::T_KI, {"Egy_ki", "Egy_ki", "Egy_ki"}},
    {"MV", "<TR><TD>T_MV = ", &ScoreProfile::T_MV, {"Egy_mv", "Egy_mv", "Egy_mv"}},
    {"NM", "<TR><TD>T_NM = ", &ScoreProfile::T_NM, {"Egy_nm", "Egy_nm", "Egy_nm"}},
    {"KM", "<TR><TD>T_KM = ", &ScoreProfile::T_KM, {"Egy_km", "Egy_km", "Egy_km"}},
}};

// Keys are matched exactly, letter case included. An unknown key is a mistake in the calling code
// rather than in the data, hence invalid_argument and not FileError.
const Figure& FigureOf(std::string_view key) {
    for (const Figure& f : kFigures)
        if (f.key == key) return f;
    throw std::invalid_argument("unknown figure " + std::string(key));
}

// A score above the norms' range has no band word; it stands above "magas", so it takes the raised text.
std::size_t StemIndex(int t) {
    // The comparison rests on the exact spelling BandWord returns. If a word there changed, its
    // scores would drop through to index 2 and take the raised text without an error.
    const std::string word = BandWord(t);
    if (word == "alacsony") return 0;
    if (word == "norm.") return 1;
    return 2;
}

// Adds rows only; the caller supplies the surrounding TABLE tags. Note that cell takes the column
// first and the row second.
void AddGrid(platform::Lines& lines, const TextGrid& grid) {
    for (int r = 0; r < grid.rowCount(); ++r) {
        lines.push_back("<TR>");
        for (int c = 0; c < grid.columnCount(); ++c)
            lines.push_back("<TD>" + HtmlEscaped(grid.cell(c, r)) + "</TD>");
        lines.push_back("</TR>");
    }
}

// n is the picture's number, counted from 1, and also the row of its marks in the grid.
void AddPictureCell(platform::Lines& lines, const MarkingGrid& marks, const platform::Lines& answer, int n) {
    const std::string number = std::to_string(n);
    lines.push_back("<TD><IMG SRC=\"" + std::string(kPicturesLink) + number + ".gif\"><BR>");
    lines.push_back(number + hu(".kép<BR>A VSZ. válasza:<BR>"));
    std::string answerLine;
    // Each line is escaped before its <BR> is added, so the break stays markup: the lines "a<b"
    // and "c" give "a&lt;b<BR>c<BR>".
    for (const std::string& l : answer) answerLine += HtmlEscaped(l) + "<BR>";
    lines.push_back(answerLine);
    lines.push_back("<H3>");
    std::string marksLine = "<P>";
    // Runs through every column from OD to Parenthesised inclusive, so a column placed between
    // them joins the page by itself. Empty cells give no link.
    for (int c = MarkColumn::OD; c <= MarkColumn::Parenthesised; ++c) {
        const std::string& cell = marks.cell(c, n);
        if (!cell.empty()) marksLine += MarkLink(cell, n) + " ";
    }
    lines.push_back(marksLine);
    // Two pictures share a table row: picture 1 leaves it open and picture 2 closes it. The count
    // of 24 is even, so the last row is closed before "</TABLE>" follows.
    lines.push_back(n % 2 == 1 ? "</H3></TD>" : "</H3></TD></TR>");
}

}  // namespace

// The path is put together before the check because the error carries it. ".." is refused
// anywhere, so "a..b" fails as "12/3" does, while the single point in "a.b" passes.
std::string HtmlProtocolFile(std::string_view code) {
    std::string path = paths::HtmlFolder + std::string(code) + ".html";
    if (code.find_first_of("\\/:") != std::string_view::npos || code.find("..") != std::string_view::npos)
        throw platform::FileError(path, platform::FileError::Reason::Other, "a kód nem lehet fájlnév");
    return path;
}

// Works in one pass over the input, so the "&" of a reference just written is not escaped again:
// "<&" becomes "&lt;&amp;". Other bytes, accented letters included, are copied unchanged.
std::string HtmlEscaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// A cell with code number 3 at picture 5 links to "../peldatar/3_5.txt"; a cell that is no code
// has n = 0 and links to "../peldatar/_5.txt". The visible text is the cell itself, escaped.
std::string MarkLink(std::string_view cell, int picture) {
    const int n = MarkCodeNumber(cell);
    return "<A HREF=\"" + std::string(kExamplesLink) + (n ? std::to_string(n) : std::string()) + "_" +
           std::to_string(picture) + ".txt\">" + HtmlEscaped(cell) + "</A>";
}

// With T_OD in the band "alacsony" the figure "OD" gives "ODminusz"; in the band "norm." it gives
// "ODnorm".
std::string InterpretationStem(std::string_view figure, const ScoreProfile& profile) {
    const Figure& f = FigureOf(figure);
    return std::string(f.stems[StemIndex(profile.*f.t)]);
}

std::string InterpretationText(const platform::Drive& drive, std::string_view figure,
                               const ScoreProfile& profile) {
    const std::string file = paths::HelpFolder + InterpretationStem(figure, profile) + ".txt";
    return platform::joinLines(platform::readLines(drive, file));
}

platform::Lines HtmlProtocolLines(const platform::Drive& drive, const PersonalData& personal,
                                  const MarkingGrid& marks, const Answers& answers, const ResultsSheet& sheet,
                                  const ScoreProfile& profile) {
    platform::Lines lines{
        "<HTML><HEAD><!-- Created with Kelmar FKT -->",
        // Without it a browser outside a Hungarian locale shows the accented letters wrongly.
        "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=windows-1250\">",
        "<TITLE>FKT jkv.</TITLE></HEAD><BODY>",
        "<P>" + HtmlEscaped(personal.name) + " (" + (personal.sex == Sex::Male ? hu("férfi") : hu("nő")) +
            hu(") FKT vizsgálata</P>"),
        "<TABLE><TR>",
    };
    // The answers are counted from 0 and the pictures from 1, hence n - 1 beside n.
    for (int n = 1; n <= kPictureCount; ++n) AddPictureCell(lines, marks, answers[n - 1], n);
    lines.insert(lines.end(), {"</TABLE><P>", "<P style=\"page-break-before: always\"></P>",
                               "<TABLE CELLPADDING=\"10\">", "<TR>", "<TD>", "PROFIL<BR>", "<TABLE BORDER>"});
    AddGrid(lines, sheet.StringGrid2);
    // The cell with StringGrid4 spans two rows, so StringGrid2 and, in the next row, StringGrid3
    // stand one above the other to its left.
    lines.insert(lines.end(),
                 {"</TABLE>", "</TD>", "<TD ROWSPAN=2>", hu("ÉRTELMEZÉSI TÁMPONTOK<BR>"), "<TABLE BORDER>"});
    AddGrid(lines, sheet.StringGrid4);
    lines.insert(lines.end(), {"</TABLE>", "</TD>", "</TR>", "<TR>", "<TD>", hu("KIEGÉSZÍTŐ PROFIL<BR>"),
                               "<TABLE BORDER>"});
    AddGrid(lines, sheet.StringGrid3);
    lines.insert(lines.end(), {"</TABLE>", "</TD>", "</TR>", "</TABLE>", "<TABLE BORDER>"});
    // Reads one file per figure. The score is a std::uint8_t, which to_string takes as an int, so
    // 50 is written as "50" and not as a character.
    for (const Figure& f : kFigures)
        lines.push_back(std::string(f.opening) + std::to_string(profile.*f.t) + "</TD><TD>" +
                        InterpretationText(drive, f.key, profile) + "</TD></TR>");
    lines.push_back("<TR></BODY></HTML>");
    return lines;
}

}  // namespace fkt
