#include "marking/exam_file.h"

#include <gtest/gtest.h>

#include <random>
#include <regex>

#include "marking/mark_entry.h"
#include "model/paths.h"
#include "personal/code_name.h"
#include "platform/cp1250.h"
#include "platform/file_error.h"
#include "support/temp_drive.h"

namespace fkt {
namespace {

using platform::Lines;

const std::string kArchived = "c:\\kelmar\\fkt\\archivum\\k\xF5m\xFBves.fkt";  // kőműves.fkt

// Five empty personal lines, the given sex line and 24 empty MarkLines: the shortest complete file.
std::string HeadWithSex(std::string_view sexLine) {
    std::string text = "\r\n\r\n\r\n\r\n\r\n" + std::string(sexLine) + "\r\n";
    for (int p = 1; p <= kPictureCount; ++p) text += ",,,;\r\n";
    return text;
}

// 24 empty answer blocks, "[1]" "[/1]" to "[24]" "[/24]".
std::string EmptyBlocks() {
    std::string blocks;
    // A block with a one-digit number takes 11 bytes and one with two digits 13. The tests cut by
    // these sizes: the first 5 bytes are the line "[1]", the first 22 are blocks 1 and 2, and the
    // last 7 are the line "[/24]".
    for (int p = 1; p <= kPictureCount; ++p)
        blocks += "[" + std::to_string(p) + "]\r\n[/" + std::to_string(p) + "]\r\n";
    return blocks;
}

// The file as the lighter readings read it: the same file refused at the same line with the same reason, or
// the same file without its answers, and for scoring the name, the sex and the marks as counted.
void ExpectReadingsAgree(std::string_view bytes, const std::optional<ExaminationFile>& whole,
                         const ExaminationFileFault& fault) {
    for (const Reading reading : {Reading::WithoutAnswers, Reading::Counts}) {
        ExaminationFileFault lighterFault;
        const std::optional<ExaminationFile> lighter = ParseExaminationFile(bytes, &lighterFault, reading);
        // All readings must agree on whether the file is accepted; without that the comparisons
        // below would look into an empty optional.
        ASSERT_EQ(lighter.has_value(), whole.has_value());
        if (!whole) {
            EXPECT_EQ(lighterFault, fault);
            continue;
        }
        EXPECT_EQ(lighter->personal.name, whole->personal.name);
        EXPECT_EQ(lighter->personal.sex, whole->personal.sex);
        EXPECT_EQ(lighter->counted, whole->counted);
        EXPECT_EQ(lighter->unusualPictures, whole->unusualPictures);
        EXPECT_EQ(ReadingNotes(*lighter), ReadingNotes(*whole));
        // Both lighter readings return 24 empty answers, even when the file has some.
        EXPECT_EQ(lighter->answers, Answers());
        // Counts promises only the name, the sex, the counted marks and the notes, so the full
        // personal data and the cells are compared for WithoutAnswers alone.
        if (reading == Reading::WithoutAnswers) {
            EXPECT_EQ(lighter->personal, whole->personal);
            EXPECT_EQ(lighter->marks, whole->marks);
        }
    }
}

// For files that must be accepted. On a refusal the test is marked as failed and goes on with an
// empty ExaminationFile, so callers can index the result without a check.
ExaminationFile Parsed(std::string_view bytes) {
    ExaminationFileFault fault;
    std::optional<ExaminationFile> file = ParseExaminationFile(bytes, &fault);
    EXPECT_TRUE(file.has_value()) << "refused at line " << fault.line << ": " << fault.reason;
    ExpectReadingsAgree(bytes, file, fault);
    return file.value_or(ExaminationFile{});
}

// The line ParseExaminationFile names, 0 when it accepts the bytes.
std::size_t MisfitLine(std::string_view bytes) {
    ExaminationFileFault fault;
    const std::optional<ExaminationFile> file = ParseExaminationFile(bytes, &fault);
    ExpectReadingsAgree(bytes, file, fault);
    // Lines are counted from 1, so 0 cannot be mistaken for a refused line.
    if (file) return 0;
    EXPECT_FALSE(fault.reason.empty());
    return fault.line;
}

// The complete fixture with its line `line` (1-based) replaced.
std::string CompleteWithLine(std::size_t line, const std::string& text) {
    Lines lines = platform::splitLines(test::fixture("exam_complete.fkt"));
    // at() throws for a line the fixture does not have, so a wrong number in a test cannot pass
    // unnoticed.
    lines.at(line - 1) = text;
    return platform::joinLines(lines);
}

TEST(ExaminationFile, CodeFromFileName) {
    struct Case {
        std::string path;
        std::string code;
    } cases[] = {
        {"c:\\kelmar\\fkt\\archivum\\kov12.fkt", "KOV12"},
        {"c:\\kelmar\\fkt\\archivum\\a.b.fkt", "A.B"},
        {"a.b.fkt", "A.B"},
        {"c:\\x\\\xE1"
         "bel.fkt",
         "\xE1"
         "BEL"},  // ábel.fkt: only a..z change
        {"c:\\x\\\xF5z_9.FKT", "\xF5Z_9"},
        {"c:\\kelmar\\noext", ""},
        {"c:\\kelmar.dir\\noext", ""},  // the last point lies in a folder name
        {"c:\\kelmar\\.fkt", ""},
        {"c:\\kelmar\\x.", "X"},
        {"", ""},
    };
    // The code is what lies between the last backslash and the last point after it, so "a.b.fkt"
    // gives "A.B". Without such a point, or with nothing before it, the code is empty. Some
    // literals are split in two because a \x escape takes every hex digit that follows, and
    // "\xE1bel" would swallow the b and the e.
    for (const auto& c : cases) EXPECT_EQ(CodeFromFileName(c.path), c.code) << c.path;
}

TEST(ExaminationFile, MarkLines) {
    struct Case {
        std::string line;
        MarkRow row;
    } wellFormed[] = {
        {",,,;", {"", "", "", ""}},
        {"EV,,,;", {"EV", "", "", ""}},
        {",NI,KI,;", {"", "NI", "KI", ""}},
        {"EVMV,,,(NE);", {"EVMV", "", "", "(NE)"}},
        {"EV,,,(KE);", {"EV", "", "", "(KE)"}},
    };
    for (const auto& c : wellFormed) {
        // Usual rows must survive both ways: the row gives exactly this line, and the line gives
        // the row back.
        EXPECT_EQ(FormatMarkLine(c.row), c.line);
        EXPECT_EQ(ParseMarkLine(c.line), c.row) << c.line;
        EXPECT_TRUE(IsUsualMarkRow(c.row)) << c.line;
    }
    // Every field goes into its cell as it stands, whatever it holds; what follows the semicolon is ignored.
    Case placed[] = {
        {"EV,NI,KI,(MV);megjegyz\xE9s", {"EV", "NI", "KI", "(MV)"}},
        {"EV;,NE,,;", {"EV;", "NE", "", ""}},
        {"EV,NE,KE,(II),x;", {"EV", "NE", "KE", "(II),x"}},
        {"MV,NM,,,;", {"MV", "NM", "", ","}},
        {" EV ,ne,\x01,;;", {" EV ", "ne", "\x01", ""}},
    };
    // The first three commas part the fields, and the fourth field runs to the first semicolon
    // after them. So "EV,NE,KE,(II),x;" puts "(II),x" into the last cell, while the semicolon in
    // "EV;,NE,,;" comes too early to end anything and stays in the first.
    for (const auto& c : placed) EXPECT_EQ(ParseMarkLine(c.line), c.row) << c.line;
    // Without its three commas and the semicolon after them a line cannot be placed.
    for (const char* line : {"EV,,,(KE)", "EV,NI", "EV", "", "EV;NI,KI,", ";,,,"})
        EXPECT_EQ(ParseMarkLine(line), std::nullopt) << line;
}

// A row that mark entry and the deletion dialog could have left, or not.
TEST(ExaminationFile, UnusualMarkRows) {
    // A usual row holds at most two marks in its first three cells together, and at most one more
    // in parentheses, which does not count towards the two. The parenthesised code may repeat one
    // of the others, as in "EV" with "(EV)".
    const MarkRow usual[] = {
        {"", "", "", ""},     {"EVMV", "", "", "(NE)"}, {"", "EENI", "", ""},
        {"IV", "", "KI", ""}, {"", "", "", "(EV)"},     {"EV", "", "", "(EV)"},
    };
    for (const MarkRow& row : usual) EXPECT_TRUE(IsUsualMarkRow(row)) << FormatMarkLine(row);
    // Each of these rows can still be written and read; being unusual only leads to a note that
    // names the picture.
    const MarkRow unusual[] = {
        {"EVIVMV", "", "", ""},  // three codes in one cell
        {"ev", "", "", ""},      // lower case
        {"NE", "", "", ""},      // a code of another column
        {"EVEV", "", "", ""},    // one code twice
        {"EVI", "", "", ""},     // a half code
        {"EVIV", "NE", "", ""},  // three marks in all
        {"EV", "NE", "KE", ""},  // three marks in three cells
        {"", "", "", "KM"},      // parenthesised without parentheses
        {"", "", "", "(KM)(EV)"}, {"", "", "", "(XY)"}, {"", "", "", ","}, {" EV", "", "", ""},
    };
    for (const MarkRow& row : unusual) EXPECT_FALSE(IsUsualMarkRow(row)) << FormatMarkLine(row);

    EXPECT_EQ(UnusualMarksMessage({3}),
              hu("A vizsgálati fájlban a(z) 3. kép jelölése szokatlan: olyat tartalmaz, amit a jelölés nem "
                 "ír (ismeretlen vagy más oszlopba való jel, kettőnél több jel, hibás zárójeles jel). A "
                 "program a jelöléseket változatlanul beolvasta, és a jelölés szabályai szerint számol "
                 "velük; érdemes a jelölőablakban átnézni és kijavítani őket."));
    EXPECT_TRUE(
        UnusualMarksMessage({1, 12, 24}).starts_with(hu("A vizsgálati fájlban a(z) 1., 12., 24. kép")));
}

TEST(ExaminationFile, CompleteFileRoundTripsByteForByte) {
    const std::string bytes = test::fixture("exam_complete.fkt");
    test::TempDrive t;
    t.put(kArchived, bytes);
    const ExaminationFile file = LoadExaminationFile(t, kArchived);

    EXPECT_EQ(file.personal.name, hu("Kőműves Éva Zsófia"));
    EXPECT_EQ(file.personal.examiner, hu("dr. Szűcs Ödön"));
    EXPECT_EQ(file.personal.sex, Sex::Female);
    // marks and answers are indexed from 0, so marks[3] is picture 4; the grid below counts its
    // pictures from 1.
    EXPECT_EQ(file.marks[3], (MarkRow{"EVMV", "", "", "(NE)"}));
    EXPECT_EQ(file.answers[0], (Lines{hu("Bocsánat, nem vettem észre."), hu("Majd letörlöm a kabátját.")}));
    EXPECT_EQ(file.answers[2], Lines{});
    // Tags of other blocks, and the own closing tag inside a line, are answer text.
    EXPECT_EQ(file.answers[4], (Lines{"[3]", "[/4]", hu("Ez is a válasz része: [/5] nem zárja le.")}));
    EXPECT_EQ(file.answers[5], (Lines{"", hu("Üres sor után folytatom.")}));

    // Old values are put in first, so that a field which ApplyExaminationFile failed to replace
    // would show.
    PersonalData personal;
    personal.name = personal.code = personal.schooling = "old";
    MarkingGrid grid;
    grid.setCell(MarkColumn::Picture, 4, "4.");
    // The picture number, key and points are not in the file and must come through unchanged. The
    // "NI" in ED must go, because the file's row for picture 4 has that cell empty.
    grid.setCell(MarkColumn::GcrKey, 4, "EV ");
    grid.setCell(MarkColumn::GcrPoints, 4, "1");
    grid.setCell(MarkColumn::ED, 4, "NI");
    ApplyExaminationFile(t, kArchived, file, personal, grid);

    // The code is taken from the file's name, not from its content. Only a to z are raised, so the
    // bytes of ő and ű stay as they were.
    EXPECT_EQ(personal.code, "K\xF5M\xFBVES");
    EXPECT_EQ(personal.schooling, hu("főiskola"));
    EXPECT_EQ(grid.cell(MarkColumn::OD, 4), "EVMV");
    EXPECT_EQ(grid.cell(MarkColumn::ED, 4), "");
    EXPECT_EQ(grid.cell(MarkColumn::Parenthesised, 4), "(NE)");
    EXPECT_EQ(grid.cell(MarkColumn::Picture, 4), "4.");
    EXPECT_EQ(grid.cell(MarkColumn::GcrKey, 4), "EV ");
    EXPECT_EQ(grid.cell(MarkColumn::GcrPoints, 4), "1");
    // An empty answer must still leave an empty file, so that no older answer to picture 3
    // remains.
    EXPECT_EQ(t.get(paths::AnswerFile(3)), "");
    EXPECT_EQ(t.get(paths::AnswerFile(6)), hu("\r\nÜres sor után folytatom.\r\n"));

    const std::string copy = "c:\\kelmar\\fkt\\archivum\\copy.fkt";
    // The answers come from the files that ApplyExaminationFile has just written. Equal bytes
    // therefore prove the whole way round: file, grid and answer files, and file again.
    WriteExaminationFile(t, copy, personal, grid);
    EXPECT_EQ(t.get(copy), bytes);
}

// A sex line that says neither "1" nor "2" is read as female all the same, and noted.
TEST(ExaminationFile, OnlyAFirstCharacterOneReadsAsMale) {
    struct Case {
        std::string line;
        Sex sex;
        bool noted;
    } cases[] = {
        {"1", Sex::Male, false},    {"1x", Sex::Male, false},   {"12", Sex::Male, false},
        {"2", Sex::Female, false},  {"2 ", Sex::Female, false}, {"0", Sex::Female, true},
        {"x", Sex::Female, true},   {"", Sex::Female, true},    {" 1", Sex::Female, true},
        {"\t1", Sex::Female, true}, {"M", Sex::Female, true},   {hu("férfi"), Sex::Female, true},
    };
    // Only the first character decides: "12" is male and "2 " female without a note, while " 1"
    // begins with a space and is read as female with one.
    for (const Case& c : cases) {
        const ExaminationFile file = Parsed(HeadWithSex(c.line) + EmptyBlocks());
        EXPECT_EQ(file.personal.sex, c.sex) << c.line;
        EXPECT_EQ(file.unusualSexLine, c.noted) << c.line;
        EXPECT_EQ(ReadingNotes(file).size(), c.noted ? 1u : 0u) << c.line;
    }

    PersonalData man, woman;
    woman.sex = Sex::Female;
    const Answers none;
    EXPECT_EQ(platform::splitLines(FormatExaminationFile(man, MarkingGrid(), none))[5], "1");
    EXPECT_EQ(platform::splitLines(FormatExaminationFile(woman, MarkingGrid(), none))[5], "2");
}

TEST(ExaminationFile, AnswerBlocksFollowTheTagsExactly) {
    EXPECT_EQ(FormatExaminationFile(PersonalData(), MarkingGrid(), Answers()),
              HeadWithSex("1") + EmptyBlocks());

    // The tags of blocks 2 to 24, empty.
    std::string rest;
    // Starts at 2 because the cases write block 1 themselves. Those that write block 2 as well cut
    // rest at "[3]".
    for (int p = 2; p <= kPictureCount; ++p)
        rest += "[" + std::to_string(p) + "]\r\n[/" + std::to_string(p) + "]\r\n";
    // The body begins at line 31; the lines skipped are noted unless they are blank.
    struct Case {
        const char* what;
        std::string body;
        Lines first, second;
        std::vector<SkippedLines> skipped;
    } cases[] = {
        {"empty answers", EmptyBlocks(), {}, {}, {}},
        {"another block's tags are answer text",
         "[1]\r\n[2]\r\n[/2]\r\n[/1]\r\n" + rest,
         {"[2]", "[/2]"},
         {},
         {}},
        {"the own closing tag ends the block; the rest is skipped up to the next opening",
         "[1]\r\na\r\n[/1]\r\nb\r\n[/1]\r\n[2]\r\nc\r\n[/2]\r\n" + rest.substr(rest.find("[3]")),
         {"a"},
         {"c"},
         {{34, 35, 2}}},
        {"tags match whole lines only",
         "[1]\r\n [/1]\r\n[/1] \r\n[/1]\r\n" + rest,
         {" [/1]", "[/1] "},
         {},
         {}},
        {"lines before the first block are skipped",
         "x\r\n[/1]\r\n[1]\r\na\r\n[/1]\r\n" + rest,
         {"a"},
         {},
         {{31, 32, 1}}},
        {"an extra MarkLine before the first block is skipped",
         "EV,,,;\r\n" + EmptyBlocks(),
         {},
         {},
         {{31, 31, 1}}},
        {"lines between two blocks are skipped",
         "[1]\r\n[/1]\r\nx\r\n[3]\r\n[2]\r\nb\r\n[/2]\r\n" + rest.substr(rest.find("[3]")),
         {},
         {"b"},
         {{33, 34, 2}}},
        {"blank lines between blocks are skipped unsaid",
         "\r\n[1]\r\n[/1]\r\n \t\r\n\r\n" + rest,
         {},
         {},
         {}},
        {"lines after the last block are ignored", EmptyBlocks() + "x\r\n[1]\r\n", {}, {}, {}},
    };
    for (const auto& c : cases) {
        const ExaminationFile file = Parsed(HeadWithSex("1") + c.body);
        EXPECT_EQ(file.answers[0], c.first) << c.what;
        EXPECT_EQ(file.answers[1], c.second) << c.what;
        EXPECT_EQ(file.skipped, c.skipped) << c.what;
        // One note for each run, not for each line, and none for blank lines or for text after the
        // last block.
        EXPECT_EQ(ReadingNotes(file).size(), c.skipped.size()) << c.what;
    }
    ExaminationFile twoRuns;
    // Set by hand to get both wordings: one line against a range, and a run before block 1, whose
    // neighbour is the MarkLine of picture 24, against one between two answers.
    twoRuns.skipped = {{31, 31, 1}, {40, 42, 5}};
    EXPECT_EQ(ReadingNotes(twoRuns),
              (std::vector<std::string>{
                  hu("A(z) 31. sort a program kihagyta: a 24. kép jelölései és az 1. kép válasza közé esik, "
                     "ahová a program nem ír semmit. Ha jelölés vagy válasz volt benne, az nem került be."),
                  hu("A(z) 40–42. sort a program kihagyta: a(z) 4. és a(z) 5. kép válasza közé esik, ahová a "
                     "program nem ír semmit. Ha jelölés vagy válasz volt benne, az nem került be.")}));

    Answers last;
    last[23] = {"z"};
    // Drops the 7 bytes of "[/24]" and its line end, so that block 24 stands open for the text
    // added below.
    const std::string allButLast = EmptyBlocks().substr(0, EmptyBlocks().size() - 7);
    EXPECT_EQ(Parsed(HeadWithSex("1") + allButLast + "z\r\n[/24]\r\n").answers, last);
    EXPECT_EQ(Parsed(HeadWithSex("1") + allButLast + "z\r\n[/24]\r\nq\r\n[/24]\r\n").answers, last)
        << "an answer 24 that holds its own closing line";
}

// A file whose data cannot be placed is refused, and the reader names the line where it cannot. Line 31 is
// "[1]".
TEST(ExaminationFile, FilesWhoseDataCannotBePlacedAreRefused) {
    const std::string head = HeadWithSex("1");
    const std::string blocks = EmptyBlocks();
    // The generator has a fixed seed, so each run tries the same 3,000 bytes and a failure can be
    // repeated.
    std::string random(3000, '\0');
    std::mt19937 bytes(12);
    for (char& c : random) c = static_cast<char>(bytes());
    struct Case {
        const char* what;
        std::string file;
        std::size_t line;
    } cases[] = {
        {"empty", "", 1},
        {"ends in the personal data", "Kiss\r\n\r\n", 3},
        {"ends before the sex line", "\r\n\r\n\r\n\r\n\r\n", 6},
        {"a name with a line break shifts the sex line into the first MarkLine",
         "Line1\r\nLine2\r\n" + head.substr(2) + blocks, 7},
        {"ends before the last MarkLine", head.substr(0, head.size() - 7), 30},
        {"no blocks", head, 31},
        {"an opening tag with a space", head + "[1] \r\n" + blocks.substr(5), 31},
        {"a block without its closing line", head + "[1]\r\na\r\n", 31},
        {"a missing block", head + "[1]\r\n[/1]\r\n" + blocks.substr(20), 33},
        {"blocks out of order", head + "[2]\r\n[/2]\r\n[1]\r\n[/1]\r\n" + blocks.substr(22), 35},
        {"the file ends after a closing line", head + "[1]\r\n[/1]\r\n", 33},
        {"the last block without its closing line", head + blocks.substr(0, blocks.size() - 7), 77},
        {"three commas but no semicolon", CompleteWithLine(7, "EV,,,"), 7},
        {"the semicolon before the third comma", CompleteWithLine(8, ",NI;,KI,"), 8},
        {"two fields", CompleteWithLine(9, "MV,NM"), 9},
        {"a MarkLine standing for an answer tag", CompleteWithLine(31, ",,,;"), 31},
    };
    for (const auto& c : cases) EXPECT_EQ(MisfitLine(c.file), c.line) << c.what;
    EXPECT_NE(MisfitLine(random), 0u) << "3,000 random bytes were accepted";

    test::TempDrive t;
    const std::string path = "c:\\kelmar\\fkt\\archivum\\rossz.fkt";
    t.put(path, test::fixture("exam_malformed.fkt"));
    try {
        LoadExaminationFile(t, path);
        FAIL() << "a malformed file was accepted";
    } catch (const DamagedExaminationFile& e) {
        EXPECT_EQ(e.path(), path);
        EXPECT_EQ(e.fault().line, 9u);
        EXPECT_EQ(std::string(e.what()),
                  hu("A vizsgálati fájl sérült vagy nem a program írta, nem olvasható be: ") + path +
                      hu("\nA(z) 9. sor: itt a(z) 3. kép jelöléseinek sora (három vessző és utánuk egy "
                         "pontosvessző, például „EV,,,;” vagy „EVMV,NI,,(KE);”) kellene állnia.\n"
                         "A jelenlegi vizsgálat nem változott."));
    }
    t.put(path, test::fixture("exam_truncated.fkt"));
    try {
        LoadExaminationFile(t, path);
        FAIL() << "a truncated file was accepted";
    } catch (const DamagedExaminationFile& e) {
        EXPECT_EQ(e.fault().line, 27u);
        EXPECT_EQ(e.fault().reason, hu("itt véget ér a fájl, pedig a(z) 21. kép jelöléseinek sora (három "
                                       "vessző és utánuk egy pontosvessző, például „EV,,,;” vagy "
                                       "„EVMV,NI,,(KE);”) következne."));
    }
    // A file that cannot be opened is a FileError; DamagedExaminationFile is for one that was read
    // but does not fit.
    EXPECT_THROW(LoadExaminationFile(t, "c:\\kelmar\\fkt\\archivum\\nincs.fkt"), platform::FileError);
}

// What a real file can hold beyond what the program writes, read as the reading rules say.
TEST(ExaminationFile, LenientCasesThatARealFileCanHold) {
    const std::string bytes = test::fixture("exam_complete.fkt");
    const ExaminationFile file = Parsed(bytes);
    EXPECT_TRUE(file.unusualPictures.empty());
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"LF line ends", std::regex_replace(bytes, std::regex("\r\n"), "\n")},
        {"CR line ends", std::regex_replace(bytes, std::regex("\r\n"), "\r")},
        {"the last line without its line end", bytes.substr(0, bytes.size() - 2)},
        {"text after the last block", bytes + "x\r\n"},
        {"text after a semicolon", CompleteWithLine(10, "EVMV,,,(NE);x")},
    };
    // Each variant must give the very same ExaminationFile as the untouched fixture, notes and
    // unusual pictures included.
    for (const auto& c : cases) EXPECT_EQ(Parsed(c.bytes), file) << c.what;

    // A personal line is read as the form's field holds it, so that the program and fktscore take the
    // same name: a tab becomes a space, the other control characters (pasted before the fields refused
    // them) are left out, and the lines so read are noted. Letters of the code page stay.
    PersonalData personal;
    // Split into pieces so that the letters c and d are not taken as further hex digits of the
    // escapes before them.
    personal.name =
        "a\tb\x1B"
        "c\x7F\x81\x98"
        "d\x01";
    personal.examiner = "\xF5\xFB";
    personal.examDate =
        "2024.\x90"
        "01";
    const ExaminationFile cleaned = Parsed(FormatExaminationFile(personal, MarkingGrid(), Answers()));
    EXPECT_EQ(cleaned.personal.name, "a bcd");
    EXPECT_EQ(cleaned.personal.examiner, personal.examiner);
    EXPECT_EQ(cleaned.personal.examDate, "2024.01");
    EXPECT_EQ(SingleLineText(cleaned.personal.name), cleaned.personal.name);  // the form takes it unchanged
    EXPECT_EQ(cleaned.cleanedLines, (std::vector<int>{1, 4}));
    EXPECT_EQ(
        ReadingNotes(cleaned),
        std::vector<std::string>{hu("Vezérlőkaraktert tartalmazott: a Vsz. neve, a vizsgálat időpontja; a "
                                    "program a tabulátort szóközként olvasta be, a többi "
                                    "vezérlőkaraktert kihagyta.")});
    EXPECT_TRUE(ReadingNotes(file).empty());

    // Cells that mark entry never writes go in as they stand, and their pictures are named.
    Lines lines = platform::splitLines(bytes);
    lines[6] = "EVIV,NE,,;";      // picture 1: three marks
    lines[7] = ",,,(EV);";        // picture 2: usual
    lines[11] = "ev,NI,KE,(x);";  // picture 6
    lines[29] = "EVIVMV,,,;";     // picture 24
    const ExaminationFile read = Parsed(platform::joinLines(lines));
    EXPECT_EQ(read.marks[0], (MarkRow{"EVIV", "NE", "", ""}));
    EXPECT_EQ(read.marks[1], (MarkRow{"", "", "", "(EV)"}));
    EXPECT_EQ(read.marks[5], (MarkRow{"ev", "NI", "KE", "(x)"}));
    EXPECT_EQ(read.marks[23], (MarkRow{"EVIVMV", "", "", ""}));
    // Picture 2 is missing from the list because a parenthesised mark alone is a usual row.
    EXPECT_EQ(read.unusualPictures, (std::vector<int>{1, 6, 24}));
    EXPECT_EQ(read.answers, file.answers);
}

// Whatever the program can hold, it writes a file that it reads back as it was.
TEST(ExaminationFile, EveryWrittenExaminationReadsBack) {
    // The fixed seed makes the 300 rounds the same in each run, so the round named in a failure
    // can be reached again.
    std::mt19937 random(1250);
    // Gives 0 to n - 1, so pick(3) is true two times in three and pick(10) covers the ten entries
    // of tricky; an entry added there needs the larger number in both places.
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const auto text = [&](int maxLength) {
        std::string s(static_cast<std::size_t>(pick(maxLength + 1)), ' ');
        for (char& c : s) {
            // Draws again on CR and LF only: a line break inside a text is refused on writing,
            // while any other byte must be writable.
            do c = static_cast<char>(pick(256));
            while (c == '\r' || c == '\n');
        }
        return s;
    };
    // Lines that look like the file's own structure, so that tags inside answers are exercised.
    const std::string tricky[] = {",,,;", "EV,,,;", "1", "2", "[", "]", "[/]", "[0]", "[25]", "[/25]"};

    for (int round = 0; round < 300; ++round) {
        PersonalData personal;
        for (std::string* field : {&personal.name, &personal.birthDate, &personal.schooling,
                                   &personal.examDate, &personal.examiner})
            *field = pick(3) ? text(30) : tricky[pick(10)];
        personal.sex = pick(2) ? Sex::Male : Sex::Female;

        MarkingGrid grid;
        for (int p = 1; p <= kPictureCount; ++p) {
            bool parenthesis = false;
            for (int k = pick(5); k > 0; --k) {
                const MarkCode& code = MarkCodeOf(1 + pick(11));
                // Whatever the value was before, it comes out true unless pick(4) gives 0, so
                // about three marks in four are entered as parenthesised.
                if (parenthesis == (pick(4) == 0)) parenthesis = !parenthesis;
                // Goes through EnterMark and not setCell, so that the grid holds only what mark
                // entry can leave. The expectation of no unusual pictures below rests on this.
                EnterMark(grid, p, code, parenthesis, [] {});
            }
        }

        Answers answers;
        for (int p = 1; p <= kPictureCount; ++p)
            for (int l = pick(4); l > 0; --l) {
                const int other = 1 + pick(kPictureCount);
                switch (pick(4)) {
                    case 0:
                        answers[p - 1].push_back("[" + std::to_string(other) + "]");
                        break;
                    case 1:
                        // The block's own closing line is left out because writing it is refused;
                        // its own opening tag may occur, as case 0 does not look at the picture.
                        if (other != p) answers[p - 1].push_back("[/" + std::to_string(other) + "]");
                        break;
                    case 2:
                        answers[p - 1].push_back(tricky[pick(10)]);
                        break;
                    default:
                        answers[p - 1].push_back(text(60));
                }
            }

        const ExaminationFile file = Parsed(FormatExaminationFile(personal, grid, answers));
        // Personal lines are cleaned when read, so the expected values must be cleaned the same
        // way before the comparison. Answers are compared as they are, since their control
        // characters are kept.
        for (std::string* field : {&personal.name, &personal.birthDate, &personal.schooling,
                                   &personal.examDate, &personal.examiner})
            *field = SingleLineText(*field);  // as the form holds them
        EXPECT_EQ(file.personal, personal) << "round " << round;
        EXPECT_TRUE(file.skipped.empty()) << "round " << round;
        for (int p = 1; p <= kPictureCount; ++p)
            for (int c = 0; c < 4; ++c)
                EXPECT_EQ(file.marks[p - 1][c], grid.cell(MarkColumn::OD + c, p)) << "round " << round;
        EXPECT_EQ(file.answers, answers) << "round " << round;
        EXPECT_TRUE(file.unusualPictures.empty()) << "round " << round;  // mark entry writes only usual rows
    }
}

// An answer line equal to its own block's closing line would end the answer early when read ("elso sor /
// [/2] / harmadik sor" came back as "elso sor"; "[/3]" then "[4]" moved the rest of answer 3 into picture 4):
// it is refused, naming the picture, and nothing is written. Any other tag in an answer is text.
TEST(ExaminationFile, AnAnswerLineThatWouldCloseItsBlockIsNeverWritten) {
    test::TempDrive t;
    // Every answer file has to exist, or the writing would fail with a FileError before it came to
    // the line under test.
    for (int p = 1; p <= kPictureCount; ++p) t.put(paths::AnswerFile(p), "");
    const std::string path = "c:\\kelmar\\fkt\\archivum\\ABC.fkt";
    // Old content is put at the target, so that a refused writing which had already touched the
    // file would be seen.
    t.put(path, "old\r\n");
    struct Case {
        int picture;
        std::string answer;
    } refused[] = {
        {2, "elso sor\r\n[/2]\r\nharmadik sor\r\n"},
        {3, "3 sor\r\n[/3]\r\n[4]\r\nlopott\r\n"},
        {1, "[/1]"},
        {24, "utolso\r\n[/24]\r\n"},
    };
    for (const Case& c : refused) {
        t.put(paths::AnswerFile(c.picture), c.answer);
        try {
            WriteExaminationFile(t, path, PersonalData(), MarkingGrid());
            // Marks the failure but lets the loop go on to the other pictures, where FAIL would
            // leave the test.
            ADD_FAILURE() << "written: picture " << c.picture;
        } catch (const UnwritableExaminationLine& e) {
            EXPECT_NE(std::string(e.what()).find(hu("a(z) ") + std::to_string(c.picture) + hu(". kép")),
                      std::string::npos)
                << e.what();
            EXPECT_NE(std::string(e.what()).find(AnswerClosingLine(c.picture)), std::string::npos);
        }
        EXPECT_EQ(t.get(path), "old\r\n");
        // Emptied again, so that the next case has one offending answer and the picture named is
        // sure to be its own.
        t.put(paths::AnswerFile(c.picture), "");
    }

    Answers kept;
    // For picture 2 only the exact line "[/2]" is forbidden. Other blocks' tags, its own opening
    // tag, a space on either side and "[/02]" are all plain text and must come back unchanged.
    kept[1] = {"[/1]", "[/3]", "[2]", "[3]", " [/2]", "[/2] ", "[/02]"};
    kept[23] = {"[/23]", "[24]"};
    EXPECT_EQ(Parsed(FormatExaminationFile(PersonalData(), MarkingGrid(), kept)).answers, kept);
}

TEST(ExaminationFile, ALineBreakInAnyTextIsNeverWritten) {
    test::TempDrive t;
    for (int p = 1; p <= kPictureCount; ++p) t.put(paths::AnswerFile(p), "");
    const std::string path = "c:\\kelmar\\fkt\\archivum\\ABC.fkt";
    t.put(path, "old\r\n");
    // Each of the five fields is tried with LF, CR and CRLF, in the middle, at the end and at the
    // start: one extra line would move the sex line and every MarkLine after it.
    for (std::string PersonalData::*field :
         {&PersonalData::name, &PersonalData::birthDate, &PersonalData::schooling, &PersonalData::examDate,
          &PersonalData::examiner})
        for (const char* broken : {"Line1\nLine2", "a\r", "\r\nb"}) {
            PersonalData personal;
            personal.*field = broken;
            EXPECT_THROW(WriteExaminationFile(t, path, personal, MarkingGrid()), UnwritableExaminationLine);
            EXPECT_EQ(t.get(path), "old\r\n");
        }
    MarkingGrid grid;
    // A cell set directly can hold a line break, so the grid is checked as well as the personal
    // data.
    grid.setCell(MarkColumn::ED, 3, "NE\nNI");
    EXPECT_THROW(WriteExaminationFile(t, path, PersonalData(), grid), UnwritableExaminationLine);
    Answers answers;
    // Given to FormatExaminationFile directly, as one entry that holds a CR, and not by way of an
    // answer file.
    answers[4] = {"ok", "a\rb"};
    EXPECT_THROW(FormatExaminationFile(PersonalData(), MarkingGrid(), answers), UnwritableExaminationLine);
    // That this name is refused is shown by the loop above; this part looks at the message, which
    // must name the field.
    try {
        PersonalData personal;
        personal.name = "Line1\nLine2";
        FormatExaminationFile(personal, MarkingGrid(), Answers());
    } catch (const UnwritableExaminationLine& e) {
        EXPECT_EQ(std::string(e.what()),
                  hu("A vizsgálat nem menthető: a Vsz. neve sortörést tartalmaz, amely a "
                     "fájl sorait elcsúsztatná. A fájl nem íródott ki."));
    }
    EXPECT_EQ(t.get(path), "old\r\n");
}

TEST(ExaminationFile, WritingCopiesEachAnswerFileLineByLine) {
    test::TempDrive t;
    for (int p = 1; p <= kPictureCount; ++p) t.put(paths::AnswerFile(p), "");
    t.put(paths::AnswerFile(1), "a\r\nb");  // a last line without a line break is copied too
    // One line break is one empty line, so block 2 holds an empty line between its tags, unlike
    // block 4, whose file has no bytes at all.
    t.put(paths::AnswerFile(2), "\r\n");
    // LF alone parts the lines here, but the examination file gets "\r\n" after each.
    t.put(paths::AnswerFile(3), "x\ny\n");
    PersonalData personal;
    personal.name = hu("Ős Ű");
    personal.sex = Sex::Female;
    MarkingGrid grid;
    // NP is the third of the four columns, so the last MarkLine becomes ",,KEKI,;".
    grid.setCell(MarkColumn::NP, 24, "KEKI");
    const std::string path = "c:\\kelmar\\fkt\\archivum\\uj.fkt";
    WriteExaminationFile(t, path, personal, grid);

    const std::string bytes = t.get(path);
    EXPECT_TRUE(bytes.starts_with(hu("Ős Ű\r\n\r\n\r\n\r\n\r\n2\r\n,,,;\r\n")));
    EXPECT_NE(
        bytes.find(
            ",,KEKI,;\r\n[1]\r\na\r\nb\r\n[/1]\r\n[2]\r\n\r\n[/2]\r\n[3]\r\nx\r\ny\r\n[/3]\r\n[4]\r\n[/4]"),
        std::string::npos);
    EXPECT_TRUE(bytes.ends_with("[/23]\r\n[24]\r\n[/24]\r\n"));
}

TEST(ExaminationFile, FailedWriteLeavesThePreviousFile) {
    test::TempDrive t;
    for (int p = 1; p <= kPictureCount; ++p)
        if (p != 17) t.put(paths::AnswerFile(p), "v\r\n");
    const std::string path = "c:\\kelmar\\fkt\\archivum\\ABC.fkt";
    t.put(path, "old\r\n");
    try {
        WriteExaminationFile(t, path, PersonalData(), MarkingGrid());
        FAIL() << "saved without answer file 17";
    } catch (const platform::FileError& e) {
        // The error names the answer file that could not be read, not the examination file being
        // written.
        EXPECT_EQ(e.path(), paths::AnswerFile(17));
    }
    EXPECT_EQ(t.get(path), "old\r\n");
    EXPECT_THROW(WriteExaminationFile(t, "c:\\kelmar\\fkt\\archivum\\new.fkt", PersonalData(), MarkingGrid()),
                 platform::FileError);
    // With no earlier file at the target, the failed writing must not leave a new or partial one
    // either.
    EXPECT_FALSE(t.has("c:\\kelmar\\fkt\\archivum\\new.fkt"));
}

TEST(ExaminationFile, ApplyThatCannotWriteTheAnswersChangesNoMarksOrPersonalData) {
    test::TempDrive t(false);  // no work folder
    const ExaminationFile file = Parsed(test::fixture("exam_complete.fkt"));
    // A copy is kept to compare the whole of the personal data after the failure, not just the
    // name.
    PersonalData old;
    old.name = "old";
    PersonalData personal = old;
    MarkingGrid grid;
    grid.setCell(MarkColumn::OD, 1, "MV");
    // The answers have to be written before personal and grid are touched. In the other order a
    // failed write would leave the new marks beside the old answers.
    EXPECT_THROW(ApplyExaminationFile(t, kArchived, file, personal, grid), platform::FileError);
    EXPECT_EQ(personal, old);
    EXPECT_EQ(grid.cell(MarkColumn::OD, 1), "MV");
}

}  // namespace
}  // namespace fkt
