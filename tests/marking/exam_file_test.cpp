#include "marking/exam_file.h"

#include <gtest/gtest.h>

#include "model/paths.h"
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

ExaminationFile Parsed(std::string_view bytes) {
    std::optional<ExaminationFile> file = ParseExaminationFile(bytes);
    EXPECT_TRUE(file.has_value());
    return file.value_or(ExaminationFile{});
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
        EXPECT_EQ(FormatMarkLine(c.row), c.line);
        EXPECT_EQ(ParseMarkLine(c.line), c.row) << c.line;
    }
    // Wrong shapes: never read past the line; a field without its separator runs to the end of the line.
    Case malformed[] = {
        {"EV,NI,KI,(MV);megjegyz\xE9s", {"EV", "NI", "KI", "(MV)"}},
        {"EV,,,(KE)", {"EV", "", "", "(KE)"}},
        {"EV,NI", {"EV", "NI", "", ""}},
        {"EV", {"EV", "", "", ""}},
        {"", {"", "", "", ""}},
        {"EV;,NE,,;", {"EV;", "NE", "", ""}},
        {"EV,NE,KE,(II),x;", {"EV", "NE", "KE", "(II),x"}},
    };
    for (const auto& c : malformed) EXPECT_EQ(ParseMarkLine(c.line), c.row) << c.line;
}

TEST(ExaminationFile, CompleteFileRoundTripsByteForByte) {
    const std::string bytes = test::fixture("exam_complete.fkt");
    test::TempDrive t;
    t.put(kArchived, bytes);
    const ExaminationFile file = LoadExaminationFile(t, kArchived);

    EXPECT_EQ(file.personal.name, hu("Kőműves Éva Zsófia"));
    EXPECT_EQ(file.personal.examiner, hu("dr. Szűcs Ödön"));
    EXPECT_EQ(file.personal.sex, Sex::Female);
    EXPECT_EQ(file.marks[3], (MarkRow{"EVMV", "", "", "(NE)"}));
    EXPECT_EQ(file.answers[0], (Lines{hu("Bocsánat, nem vettem észre."), hu("Majd letörlöm a kabátját.")}));
    EXPECT_EQ(file.answers[2], Lines{});
    // Tags of other blocks, and the own closing tag inside a line, are answer text.
    EXPECT_EQ(file.answers[4], (Lines{"[3]", "[/4]", hu("Ez is a válasz része: [/5] nem zárja le.")}));
    EXPECT_EQ(file.answers[5], (Lines{"", hu("Üres sor után folytatom.")}));

    PersonalData personal;
    personal.name = personal.code = personal.schooling = "old";
    MarkingGrid grid;
    grid.setCell(MarkColumn::Picture, 4, "4.");
    grid.setCell(MarkColumn::GcrKey, 4, "EV ");
    grid.setCell(MarkColumn::GcrPoints, 4, "1");
    grid.setCell(MarkColumn::ED, 4, "NI");
    ApplyExaminationFile(t, kArchived, file, personal, grid);

    EXPECT_EQ(personal.code, "K\xF5M\xFBVES");
    EXPECT_EQ(personal.schooling, hu("főiskola"));
    EXPECT_EQ(grid.cell(MarkColumn::OD, 4), "EVMV");
    EXPECT_EQ(grid.cell(MarkColumn::ED, 4), "");
    EXPECT_EQ(grid.cell(MarkColumn::Parenthesised, 4), "(NE)");
    EXPECT_EQ(grid.cell(MarkColumn::Picture, 4), "4.");
    EXPECT_EQ(grid.cell(MarkColumn::GcrKey, 4), "EV ");
    EXPECT_EQ(grid.cell(MarkColumn::GcrPoints, 4), "1");
    EXPECT_EQ(t.get(paths::AnswerFile(3)), "");
    EXPECT_EQ(t.get(paths::AnswerFile(6)), hu("\r\nÜres sor után folytatom.\r\n"));

    const std::string copy = "c:\\kelmar\\fkt\\archivum\\copy.fkt";
    WriteExaminationFile(t, copy, personal, grid);
    EXPECT_EQ(t.get(copy), bytes);
}

TEST(ExaminationFile, OnlyAFirstCharacterOneIsMale) {
    struct Case {
        std::string sexLine;
        Sex sex;
    } cases[] = {
        {"1", Sex::Male},   {"1x", Sex::Male}, {"2", Sex::Female},  {"0", Sex::Female},
        {"x", Sex::Female}, {"", Sex::Female}, {" 1", Sex::Female},
    };
    for (const auto& c : cases) EXPECT_EQ(Parsed(HeadWithSex(c.sexLine)).personal.sex, c.sex) << c.sexLine;

    PersonalData man, woman;
    woman.sex = Sex::Female;
    const Answers none;
    EXPECT_EQ(platform::splitLines(FormatExaminationFile(man, MarkingGrid(), none))[5], "1");
    EXPECT_EQ(platform::splitLines(FormatExaminationFile(woman, MarkingGrid(), none))[5], "2");
}

TEST(ExaminationFile, AnswerBlocksFollowTheTagsExactly) {
    std::string empty;
    for (int p = 1; p <= kPictureCount; ++p)
        empty += "[" + std::to_string(p) + "]\r\n[/" + std::to_string(p) + "]\r\n";
    EXPECT_EQ(FormatExaminationFile(PersonalData(), MarkingGrid(), Answers()), HeadWithSex("1") + empty);

    struct Case {
        const char* what;
        std::string body;
        Answers answers;
    } cases[] = {
        {"empty answers", empty, {}},
        {"no blocks at all", "", {}},
        {"own closing tag ends the block; the rest is skipped up to the next opening",
         "[1]\r\na\r\n[/1]\r\nb\r\n[/1]\r\n[2]\r\nc\r\n[/2]\r\n",
         {Lines{"a"}, Lines{"c"}}},
        {"text between blocks and before the first is skipped",
         "x\r\n[1]\r\na\r\n[/1]\r\ny\r\n[2]\r\nb\r\n[/2]\r\n",
         {Lines{"a"}, Lines{"b"}}},
        {"tags match whole lines only", "[1] \r\nx\r\n[1]\r\n [/1]\r\n[/1]\r\n", {Lines{" [/1]"}}},
        {"a missing opening tag consumes the rest of the file",
         "[1]\r\na\r\n[/1]\r\n[3]\r\nc\r\n[/3]\r\n",
         {Lines{"a"}}},
        {"a block cut off by the end keeps its lines", "[1]\r\na\r\nb", {Lines{"a", "b"}}},
    };
    for (const auto& c : cases) EXPECT_EQ(Parsed(HeadWithSex("1") + c.body).answers, c.answers) << c.what;

    Answers last;
    last[23] = {"z"};
    EXPECT_EQ(
        Parsed(HeadWithSex("1") + empty.substr(0, empty.size() - 7) + "z\r\n[/24]\r\n[1]\r\nq\r\n").answers,
        last)
        << "lines after [/24] are ignored";
}

TEST(ExaminationFile, MalformedFileReadsWithoutRepair) {
    const ExaminationFile file = Parsed(test::fixture("exam_malformed.fkt"));
    EXPECT_EQ(file.personal.name, hu("Nagy Ábel"));
    EXPECT_EQ(file.personal.birthDate, "");
    EXPECT_EQ(file.personal.examiner, "Kiss Anna");
    EXPECT_EQ(file.personal.sex, Sex::Female);
    EXPECT_EQ(file.personal.code, "");

    const MarkRow rows[] = {
        {"EV", "", "", "(KE)"}, {"EV", "NI", "KI", "(MV)"}, {"EV", "NI", "", ""}, {"EV", "", "", "(KE)"},
        {"EV", "", "", ""},     {"", "", "", ""},           {";;;", "", "", ""},  {"EV;", "NE", "", ""},
    };
    for (int p = 1; p <= kPictureCount; ++p)
        EXPECT_EQ(file.marks[p - 1], p <= 8 ? rows[p - 1] : MarkRow{}) << "picture " << p;

    Answers answers;
    answers[0] = {hu("első")};
    answers[2] = {"a", "b"};
    answers[5] = {"eleje"};
    answers[6] = {hu("hét")};
    answers[7] = {"nyolc"};
    for (int p = 9; p <= 23; ++p) answers[p - 1] = {std::to_string(p)};
    answers[23] = {hu("utolsó blokk,"), hu("lezáró sor nélkül")};
    EXPECT_EQ(file.answers, answers);
}

TEST(ExaminationFile, TooShortFileIsRefusedWhole) {
    const std::string head = HeadWithSex("1");
    EXPECT_TRUE(ParseExaminationFile(head).has_value());
    EXPECT_TRUE(ParseExaminationFile(head.substr(0, head.size() - 2)).has_value());  // last line unterminated
    EXPECT_FALSE(ParseExaminationFile(head.substr(0, head.size() - 6)).has_value());
    EXPECT_FALSE(ParseExaminationFile("").has_value());

    test::TempDrive t;
    const std::string path = "c:\\kelmar\\fkt\\archivum\\csonka.fkt";
    t.put(path, test::fixture("exam_truncated.fkt"));
    try {
        LoadExaminationFile(t, path);
        FAIL() << "a truncated file was accepted";
    } catch (const IncompleteExaminationFile& e) {
        EXPECT_EQ(e.path(), path);
        EXPECT_EQ(std::string(e.what()), hu("A vizsgálati fájl hiányos, nem olvasható be: ") + path);
    }
    EXPECT_THROW(LoadExaminationFile(t, "c:\\kelmar\\fkt\\archivum\\nincs.fkt"), platform::FileError);
}

TEST(ExaminationFile, WritingCopiesEachAnswerFileLineByLine) {
    test::TempDrive t;
    for (int p = 1; p <= kPictureCount; ++p) t.put(paths::AnswerFile(p), "");
    t.put(paths::AnswerFile(1), "a\r\nb");  // a last line without a line break is copied too
    t.put(paths::AnswerFile(2), "\r\n");
    t.put(paths::AnswerFile(3), "x\ny\n");
    PersonalData personal;
    personal.name = hu("Ős Ű");
    personal.sex = Sex::Female;
    MarkingGrid grid;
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
        EXPECT_EQ(e.path(), paths::AnswerFile(17));
    }
    EXPECT_EQ(t.get(path), "old\r\n");
    EXPECT_THROW(WriteExaminationFile(t, "c:\\kelmar\\fkt\\archivum\\new.fkt", PersonalData(), MarkingGrid()),
                 platform::FileError);
    EXPECT_FALSE(t.has("c:\\kelmar\\fkt\\archivum\\new.fkt"));
}

TEST(ExaminationFile, ApplyThatCannotWriteTheAnswersChangesNoMarksOrPersonalData) {
    test::TempDrive t(false);  // no work folder
    const ExaminationFile file = Parsed(test::fixture("exam_complete.fkt"));
    PersonalData old;
    old.name = "old";
    PersonalData personal = old;
    MarkingGrid grid;
    grid.setCell(MarkColumn::OD, 1, "MV");
    EXPECT_THROW(ApplyExaminationFile(t, kArchived, file, personal, grid), platform::FileError);
    EXPECT_EQ(personal, old);
    EXPECT_EQ(grid.cell(MarkColumn::OD, 1), "MV");
}

}  // namespace
}  // namespace fkt
