/*
 * Checks the command line's scoring of examination files against the route the rest of the program
 * takes, and against expected text written out in full. Bytes go into a Scorer, which holds the
 * figures of the file it scored last; AppendExportLine and AppendJsonLine then turn that state
 * into output, so Score has to succeed before either is called. The comparison test runs the same
 * bytes through parser, stores, GCR and results sheet and expects equal figures. The remaining
 * tests cover the helpers around the scorer: the code taken from a path, JSON string escaping, and
 * the bounded file reader.
 */
#include "cli/score_file.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "cli/random_exams.h"
#include "marking/exam_file.h"
#include "marking/export.h"
#include "platform/cp1250.h"
#include "platform/text_file.h"
#include "results/results_sheet.h"
#include "support/temp_drive.h"

namespace fkt::cli {
namespace {

GcrKeys ShippedKeys() {
    return ReadGcrKeys(platform::Drive(FKT_SHIPPED_TREE));
}

// The program's own road: open the file into the live stores, RecomputeGcr, then the results sheet.
struct ProgramScore {
    PersonalData personal;
    MarkingGrid grid;
    GcrFigures gcr;
    ScoreProfile profile;
};

// Gives nullopt when the parser refuses the bytes, which the tests then expect of Scorer::Score as
// well. The order of the steps matters: the GCR needs the loaded grid and sex, and the results
// sheet needs the GCR figures, so each step uses what the one before has put into s.
std::optional<ProgramScore> ScoredByTheProgram(std::string_view bytes, const GcrKeys& keys) {
    const std::optional<ExaminationFile> file = ParseExaminationFile(bytes);
    if (!file) return std::nullopt;
    test::TempDrive t;
    ProgramScore s;
    ApplyExaminationFile(t, "c:\\kelmar\\fkt\\archivum\\x.fkt", *file, s.personal, s.grid);
    s.gcr = RecomputeGcr(s.grid, keys, s.personal.sex);
    ResultsSheet sheet;
    ComputeResults(sheet, s.grid, s.personal.name, s.personal.sex, s.gcr, s.profile);
    return s;
}

// Puts the chosen end after each line that splitLines yields, the last one too, so the result ends
// in a line end whenever there is at least one line.
std::string WithLineEnds(const std::string& bytes, std::string_view end) {
    std::string out;
    for (const std::string& line : platform::splitLines(bytes)) out += line + std::string(end);
    return out;
}

TEST(Scorer, ScoresEveryFileAsTheProgramDoes) {
    const GcrKeys keys = ShippedKeys();
    const std::string worked = test::fixture("exam_worked_example.fkt");
    const std::string head30 = WithLineEnds(std::string(ExaminationHead(worked)), "\r\n");
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"worked example", worked},
        {"complete", test::fixture("exam_complete.fkt")},
        {"malformed lines, LF ends", test::fixture("exam_malformed.fkt")},
        {"truncated", test::fixture("exam_truncated.fkt")},
        {"LF ends", WithLineEnds(worked, "\n")},
        {"CR ends", WithLineEnds(worked, "\r")},
        {"LF CR counts as two line ends", "A\n\r" + worked},
        {"30 lines, the last without its line end", head30.substr(0, head30.size() - 2)},
        {"29 lines", head30.substr(0, head30.rfind("\r\n", head30.size() - 3) + 2)},
        {"answer blocks cut short", worked.substr(0, worked.size() - 40)},
        {"empty", ""},
    };
    // A batch scorer keeps the figures only; one for --explain and --agree keeps the marks too.
    Scorer batch(keys), keeping(keys, Scorer::Keeps::Marks);
    // A scorer built without Keeps::Marks has no grid to hand out and throws rather than return an
    // empty one.
    EXPECT_THROW(static_cast<void>(batch.grid()), std::logic_error);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<ProgramScore> expected = ScoredByTheProgram(c.bytes, keys);
        for (Scorer* scorer : {&batch, &keeping}) {
            ASSERT_EQ(scorer->Score(c.bytes), expected.has_value());
            if (!expected) continue;
            const FileScore& s = scorer->score();
            EXPECT_EQ(s.name, expected->personal.name);
            EXPECT_EQ(s.sex, expected->personal.sex);
            EXPECT_EQ(s.gcr, expected->gcr);
            EXPECT_EQ(s.profile, expected->profile);
            // Pictures are numbered from 1 in the grid, while gcrPoints is indexed from 0, hence p
            // - 1.
            for (int p = 1; p <= kPictureCount; ++p)
                EXPECT_EQ(s.gcrPoints[p - 1], expected->grid.cell(MarkColumn::GcrPoints, p))
                    << "picture " << p;
            std::string line;
            AppendExportLine(line, *scorer);
            // AppendExportLine supplies the closing CR LF itself; ExportLine returns the line
            // without it.
            EXPECT_EQ(line, ExportLine(expected->personal.name, expected->profile, expected->gcr) + "\r\n");
        }
        // The continue above leaves only the loop over the scorers, so a refused file needs this
        // second check before expected is dereferenced.
        if (!expected) continue;
        const MarkingGrid grid = keeping.grid();
        for (int p = 1; p <= kPictureCount; ++p)
            for (const int column : {MarkColumn::OD, MarkColumn::ED, MarkColumn::NP,
                                     MarkColumn::Parenthesised, MarkColumn::GcrPoints})
                EXPECT_EQ(grid.cell(column, p), expected->grid.cell(column, p))
                    << "picture " << p << ", column " << column;
    }
}

TEST(Scorer, WorkedExampleInBothForms) {
    Scorer scorer(ShippedKeys());
    ASSERT_TRUE(scorer.Score(test::fixture("exam_worked_example.fkt")));

    std::string line;
    AppendExportLine(line, scorer);
    // The name's double quotes become single quotes here, while the JSON form keeps them escaped.
    // The T-scores also stand in another order than in the JSON: T_EV, T_NE, T_KE come first (60,
    // 45, 51), T_OD, T_ED, T_NP last (66, 43, 44), then the GCR T-score 16 and a closing
    // semicolon.
    EXPECT_EQ(line, hu("Kiss 'Öcsi' Ödön;60;45;51;59;62;47;54;53;44;50;56;50;49;56;50;66;43;44;16;\r\n"));

    // Pictures 13 and 15 each hold one of the key's codes beside another mark; picture 21 only "(EV)",
    // which its key EV does not reward.
    std::string json;
    AppendJsonLine(json, "/archivum/kov12.fkt", scorer);
    // The figures can be checked by hand. Sum_OD is EV + IV + MV = 4 + 2 + 1.5 = 7.5, and Sum_E is
    // EV + NE + KE = 4 + 3 + 2 = 9; EE is not added to it. Of 20 answers, 7.5 is 37.5%, given as
    // 38, while 2.5 for EE and II together is 12.5%, given as 12, which agrees with rounding
    // halves to even. Pct_NP is 24 although 5 of 20 is 25%: it equals 100 - 38 - 38, so the three
    // add up to 100.
    EXPECT_EQ(
        json,
        "{\"file\":\"/archivum/kov12.fkt\",\"code\":\"KOV12\",\"name\":\"Kiss \\\"Öcsi\\\" Ödön\","
        "\"sex\":\"male\",\"AnswerCount\":20,\"MarkedPictures\":20,"
        "\"Raw_EV\":4.0,\"Raw_IV\":2.0,\"Raw_MV\":1.5,\"Raw_NE\":3.0,\"Raw_NI\":2.5,\"Raw_NM\":2.0,"
        "\"Raw_EE\":1.5,\"Raw_II\":1.0,\"Raw_KE\":2.0,\"Raw_KI\":1.5,\"Raw_KM\":1.5,"
        "\"Sum_OD\":7.5,\"Sum_ED\":7.5,\"Sum_NP\":5.0,\"Sum_E\":9.0,\"Sum_I\":6.0,\"Sum_M\":5.0,"
        "\"Pct_OD\":38,\"Pct_ED\":38,\"Pct_NP\":24,\"Pct_E\":45,\"Pct_I\":30,\"Pct_M\":25,"
        "\"Pct_EE\":8,\"Pct_II\":5,\"Pct_EE_II\":12,"
        "\"T_OD\":66,\"T_ED\":43,\"T_NP\":44,\"T_EXP\":49,\"T_INP\":56,\"T_IMP\":50,"
        "\"T_EE\":50,\"T_II\":56,\"T_EE_II\":50,\"T_EV\":60,\"T_NE\":45,\"T_KE\":51,"
        "\"T_IV\":59,\"T_NI\":62,\"T_KI\":47,\"T_MV\":54,\"T_NM\":53,\"T_KM\":44,"
        "\"GcrPoints\":[\"0.0\",\"0.0\",\"0.0\",\"0.0\",\"0.0\",\"0.0\",\"0.0\",\"0.0\",\"0.0\",\"0.0\","
        "\"0.0\",\"0.0\",\"0.5\",\"0.0\",\"0.5\",\"0.0\",\"0.0\",\"0.0\",\"0.0\",\"0.0\",\"0.0\",\"0.0\","
        "\"0.0\",\"0.0\"],\"GcrTotal\":1.0,\"GcrTScore\":16}\n");
}

TEST(Scorer, WomanAndATotalWithoutTScore) {
    // Every picture's single mark equals its key: the total 24 has no row in either table.
    std::string bytes = "Nagy Anna\r\n\r\n\r\n\r\n\r\n2\r\n";
    platform::Lines key{"kulcs"};
    // The name, four empty lines and the sex code 2 make six lines; one answer line for each of
    // the 24 pictures brings the head to 30. The key has a heading line first, then one line per
    // picture in the same order.
    for (int p = 1; p <= kPictureCount; ++p) {
        bytes += "EV,,,;\r\n";
        key.push_back("EV,;");
    }
    // Each picture also gets its answer block, left empty, after the head.
    for (int p = 1; p <= kPictureCount; ++p)
        bytes += "[" + std::to_string(p) + "]\r\n[/" + std::to_string(p) + "]\r\n";
    Scorer scorer(ParseGcrKeys(key));
    ASSERT_TRUE(scorer.Score(bytes));
    EXPECT_EQ(scorer.score().sex, Sex::Female);
    EXPECT_EQ(scorer.score().gcr.GcrTotal, 24);

    std::string line, json;
    AppendExportLine(line, scorer);
    AppendJsonLine(json, "a.fkt", scorer);
    // A missing T-score leaves its field empty between two semicolons, so the number of fields
    // stays the same; in JSON it is null while the total is still given.
    EXPECT_TRUE(line.ends_with(";;\r\n")) << line;
    EXPECT_NE(json.find("\"sex\":\"female\""), std::string::npos);
    EXPECT_TRUE(json.ends_with("\"GcrTotal\":24.0,\"GcrTScore\":null}\n")) << json;
}

// Without a single counted mark the program's export writes no results: eighteen zeros and the GCR T-score
// of the total 0 (12 for a man, 10 for a woman). JSON gives null T-scores and the count of marked pictures.
// A parenthesised mark, or a cell that holds no code, counts for nothing but a cell that is not empty
// marks its picture.
TEST(Scorer, AFileWithoutAMarkHasNoResults) {
    Scorer scorer(ShippedKeys());
    MarkingGrid parenthesisedOnly;
    parenthesisedOnly.setCell(MarkColumn::Parenthesised, 5, "(EV)");
    for (const auto& [sex, gcr] : {std::pair{Sex::Male, "12"}, std::pair{Sex::Female, "10"}}) {
        ASSERT_TRUE(scorer.Score(test::RandomExams::File(parenthesisedOnly, sex, "Nincs Jel")));
        std::string line, json;
        AppendExportLine(line, scorer);
        EXPECT_EQ(line, "Nincs Jel;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;" + std::string(gcr) + ";\r\n");
        AppendJsonLine(json, "x.fkt", scorer);
        const nlohmann::json j = nlohmann::json::parse(json);
        EXPECT_EQ(j["MarkedPictures"], 0);
        // No mark counts, yet AnswerCount is 1 and not 0. Pct_NP is 100, which fits a share taken
        // as what OD and ED leave of 100.
        EXPECT_EQ(j["AnswerCount"], 1);
        EXPECT_EQ(j["Pct_NP"], 100);
        // GcrTScore does not begin with "T_", so this loop passes it by; it has a value even here
        // and is checked separately below.
        for (const auto& [key, value] : j.items())
            if (key.starts_with("T_")) {
                EXPECT_TRUE(value.is_null()) << key;
            }
        EXPECT_EQ(j["GcrTScore"], std::stoi(gcr));
    }

    MarkingGrid oneOdd;
    oneOdd.setCell(MarkColumn::OD, 7, "ev");  // marked, but no code counts
    ASSERT_TRUE(scorer.Score(test::RandomExams::File(oneOdd, Sex::Male)));
    EXPECT_EQ(scorer.score().markedPictures, 1);
    EXPECT_EQ(scorer.score().unusualPictures, std::vector<int>{7});
    std::string line;
    AppendExportLine(line, scorer);
    // A marked picture, so the program computes results, as the reading rules count: no raw score at all.
    EXPECT_EQ(line, ExportLine("Teszt Elek", scorer.score().profile, scorer.score().gcr) + "\r\n");
    // A non-zero T-score tells computed results from the eighteen zeros written for a file without
    // a marked picture.
    EXPECT_NE(scorer.score().profile.T_IMP, 0);
}

// Only the last extension is cut off, so "a.b.fkt" gives "A.B". A dot in a folder's name does not
// count, and a name with no extension or nothing before it gives an empty code. Upper-casing
// reaches the ASCII letters alone: the á of "ábel" stays small.
TEST(CodeFromHostPath, SlashAndBackslashBothSeparateFolders) {
    struct Case {
        const char* path;
        std::string code;
    } cases[] = {
        {"/x/kov12.fkt", "KOV12"},
        {"kov12.fkt", "KOV12"},
        {"./archivum/a.b.fkt", "A.B"},
        {"c:\\kelmar\\fkt\\archivum\\kov12.fkt", "KOV12"},
        {"/x/y\\kov12.fkt", "KOV12"},
        {"/x.y/noext", ""},
        {"/x/.fkt", ""},
        {"/x/ábel.fkt", hu("áBEL")},
    };
    for (const Case& c : cases) EXPECT_EQ(CodeFromHostPath(c.path), c.code) << c.path;
}

// Malformed input costs one U+FFFD per rejected byte, so the three bytes of a surrogate give three
// of them, and valid text after a bad byte is kept. DEL and the C1 controls are escaped too,
// although JSON allows them unescaped.
TEST(AppendJsonString, EscapesAndKeepsUtf8Valid) {
    struct Case {
        std::string text;
        std::string json;
    } cases[] = {
        {"", R"("")"},
        {"Kiss \"Öcsi\" Ödön", R"("Kiss \"Öcsi\" Ödön")"},
        {"a\\b/c", R"("a\\b/c")"},
        {"\b\f\n\r\t", R"("\b\f\n\r\t")"},
        {std::string("\x00\x01\x1f\x7f", 4), R"("\u0000\u0001\u001f\u007f")"},
        {"\xC2\x80\xC2\x9B\xC2\x9F\xC2\xA0", "\"\\u0080\\u009b\\u009f\xC2\xA0\""},  // C1 controls, then NBSP
        {"\xF0\x9F\x98\x80 \xE2\x82\xAC", "\"\xF0\x9F\x98\x80 \xE2\x82\xAC\""},     // 4 and 3 bytes
        {"a\xFFz", "\"a\xEF\xBF\xBDz\""},                                           // not a lead byte
        {"\xC3", "\"\xEF\xBF\xBD\""},                                               // cut short
        {"\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},                               // overlong
        {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},               // a surrogate
        {"\xE1"
         "bel",
         "\"\xEF\xBF\xBD"
         "bel\""},  // code page 1250 á
    };
    for (const Case& c : cases) {
        // Starting from "x" shows that the function appends and leaves the text already there
        // alone.
        std::string out = "x";
        AppendJsonString(out, c.text);
        EXPECT_EQ(out, "x" + c.json) << c.text;
    }
}

TEST(FileReader, ReadsWholeRegularFilesUnderTheLimit) {
    test::TempDrive t(false);
    // Writes through the drive's own path form but returns the host path, which is what FileReader
    // takes.
    const auto put = [&](const char* name, const std::string& bytes) {
        t.put(std::string("c:\\") + name, bytes);
        return (t.root() / name).string();
    };
    std::string large(300 * 1024, 'x');
    // A last byte unlike the others makes a lost or misplaced tail visible in the comparison.
    large.back() = 'y';
    const std::string largePath = put("large.fkt", large);
    const std::string smallPath = put("small.fkt", "abc\r\n");
    const std::string emptyPath = put("empty.fkt", "");
    const std::string atLimit = put("limit.fkt", std::string(FileReader::kKeyLimit, 'k'));
    const std::string overLimit = put("over.fkt", std::string(FileReader::kKeyLimit + 1, 'k'));

    // One reader serves all the calls, so the short and empty files read after the large one also
    // show that no earlier bytes remain. Each view is checked before the next Read. An empty
    // message means success.
    FileReader reader;
    std::string_view bytes;
    const std::size_t limit = FileReader::kExaminationLimit;
    ASSERT_EQ(reader.Read(largePath.c_str(), limit, bytes), "");
    EXPECT_EQ(bytes, large);
    ASSERT_EQ(reader.Read(smallPath.c_str(), limit, bytes), "");
    EXPECT_EQ(bytes, "abc\r\n");
    ASSERT_EQ(reader.Read(emptyPath.c_str(), limit, bytes), "");
    EXPECT_EQ(bytes, "");
    // The limit is inclusive: a file of exactly kKeyLimit bytes is read, one byte more is refused.
    ASSERT_EQ(reader.Read(atLimit.c_str(), FileReader::kKeyLimit, bytes), "");
    EXPECT_EQ(bytes.size(), FileReader::kKeyLimit);
    EXPECT_EQ(reader.Read(overLimit.c_str(), FileReader::kKeyLimit, bytes), "nagyobb 64 KiB-nál");
    EXPECT_EQ(reader.Read(largePath.c_str(), 256 * 1024, bytes), "nagyobb 256 KiB-nál");
    // A file whose size the system gives as 0 but which has content, read to its end or to the limit.
    ASSERT_EQ(reader.Read("/proc/self/status", limit, bytes), "");
    EXPECT_TRUE(bytes.starts_with("Name:")) << bytes.substr(0, 20);
    // The reported size of 0 cannot reveal the excess here, so the limit has to hold while the
    // bytes are being read.
    EXPECT_EQ(reader.Read("/proc/self/status", 16, bytes), "nagyobb 16 bájtnál");

    EXPECT_EQ(reader.Read((t.root() / "missing.fkt").c_str(), limit, bytes),
              "a fájl vagy a mappa nem található");
    EXPECT_EQ(reader.Read(t.root().c_str(), limit, bytes), "ez egy mappa, nem fájl");
    // Neither is read: a pipe without a writer would block, /dev/zero would never end.
    const std::string fifo = (t.root() / "fifo.fkt").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(reader.Read(fifo.c_str(), limit, bytes),
              "nem közönséges fájl (eszköz, csővezeték vagy foglalat)");
    EXPECT_EQ(reader.Read("/dev/zero", limit, bytes),
              "nem közönséges fájl (eszköz, csővezeték vagy foglalat)");
    // Reading /dev/null would simply give no bytes, but it is refused for its kind, unlike the
    // empty regular file above.
    EXPECT_EQ(reader.Read("/dev/null", limit, bytes),
              "nem közönséges fájl (eszköz, csővezeték vagy foglalat)");
}

}  // namespace
}  // namespace fkt::cli
