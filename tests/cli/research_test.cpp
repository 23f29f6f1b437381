// fktscore's research outputs, run as a user runs them: --csv read back by Python's csv module against
// --json, --pseudonymise and its key files, --summary against figures worked out by hand.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <readstat.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <variant>

#include "cli/random_exams.h"
#include "cli/research.h"
#include "cli/sav.h"
#include "cli/summary.h"
#include "marking/gcr.h"
#include "model/paths.h"
#include "results/marks_fixture.h"
#include "support/temp_drive.h"

// Runs the built fktscore program on examination files written to a temporary drive and checks its
// exit status, its messages and the tables, summaries and SPSS files it produces. Most tests go
// through one fixture, which writes an examination file, starts a program with its output sent to
// files, waits for it and hands back status and text. The results are then checked in-process, by
// a Python script, by ReadStat or by PSPP. A few tests skip the program and call the scorer, the
// summary or the date conversion directly. The environment declared here is what each started
// program inherits.
extern char** environ;

namespace fs = std::filesystem;

namespace fkt::cli {
namespace {

// Reads in binary, so that carriage returns and single-byte accented letters arrive unchanged. A
// file that cannot be opened gives an empty string and no error, so callers learn of a missing
// file only through what they compare.
std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The status stays -1 when the program could not be started or was ended by a signal. No exit
// status is negative, so a crash cannot pass for an expected refusal.
struct Outcome {
    int status = -1;
    std::string out, err;
};

class Research : public ::testing::Test {
protected:
    // The started program works on the test's own drive, so the shipped GCR key file has to be
    // copied there before a test scores anything.
    void SetUp() override {
        drive_.put(paths::GcrKeyFile, Slurp(std::string(FKT_SHIPPED_TREE) + "/kelmar/fkt/magyar.gcr"));
    }

    // program with args, FKT_DRIVE_C set to the test's drive, standard output and error kept.
    Outcome Start(const std::string& program, const std::vector<std::string>& args) const {
        // Output goes to files and not to pipes: the parent can wait for the end first and read
        // afterwards, with no pipe buffer to fill and block the child. Both files are truncated by
        // the next run, which is why the text is copied into the Outcome.
        const fs::path out = drive_.root() / "stdout", err = drive_.root() / "stderr";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        // The pointers borrow the characters of program and args, which both outlive the spawn.
        // The const_cast only satisfies the C signature. By convention the first entry is the
        // program's own name, and the null pointer added last ends the list.
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::setenv("FKT_DRIVE_C", drive_.root().c_str(), 1);
        // The drive has to be set before the spawn, because the child gets a copy of the
        // environment as it is at that moment.
        pid_t pid = 0;
        Outcome run;
        // The p variant searches PATH for a name without a slash, which is how python3 and pspp
        // are found. It returns an error number and not -1, so zero is the one sign of success.
        if (posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
            int status = 0;
            ::waitpid(pid, &status, 0);
            run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        // Read after the wait, when the child has finished writing.
        run.out = Slurp(out);
        run.err = Slurp(err);
        return run;
    }
    // FKTSCORE_EXE is a macro set outside this code, so the tests run the program that it names.
    Outcome Fktscore(const std::vector<std::string>& args) const { return Start(FKTSCORE_EXE, args); }

    // Writes one examination file below the test's drive and returns its path for the command
    // line. Missing folders are created, so "a/KOV12.fkt" and "b/kov12.fkt" can stand side by
    // side. The subject is given in the file's single-byte encoding, while the tests expect UTF-8
    // in the outputs.
    std::string File(const std::string& name, const MarkingGrid& grid, Sex sex, const std::string& subject,
                     const std::string& birth = "1990.04.01.") const {
        PersonalData personal;
        personal.name = subject;
        personal.sex = sex;
        personal.birthDate = birth;
        personal.examDate = "2024.05.06.";
        // These values are fixed because later checks look for them: the comma makes the examiner
        // a quoted CSV field, and the blank before "egyetem" has to survive into the table.
        personal.examiner = "dr. Szab\xF3, Anna";
        personal.schooling = " egyetem";
        Answers answers;
        const fs::path path = drive_.root() / name;
        fs::create_directories(path.parent_path());
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before any program opens the file.
        std::ofstream(path, std::ios::binary) << FormatExaminationFile(personal, grid, answers);
        return path.string();
    }

    // GoogleTest builds a new fixture object for each test, and with it a new TempDrive, so files
    // of one test are not seen through another's fixture.
    test::TempDrive drive_{false};
};

TEST_F(Research, TheCsvReadByPythonsCsvModuleHoldsTheHeaderAndTheNumbersOfTheJson) {
    // The fixed seed makes the marks the same in each run with the same standard library, so a
    // failure can be repeated.
    test::RandomExams random(24);
    std::vector<std::string> files;
    // Each name tries one hazard of a CSV field: comma and quotes, a formula-like start with = or
    // -, blanks at both ends, a no-break space, an accented letter. Some plain letters are written
    // as hex, such as \x63 for c, because a hex escape takes in every hex digit that follows: \xD6
    // followed by a plain c would be read as one number.
    const char* names[] = {"Kiss, \"\xD6\x63si\" P\xE9ter",
                           "=HYPERLINK(\"x\")",
                           " sz\xF3k\xF6zzel ",
                           "Nagy\xA0\x45va",
                           "-1",
                           "Egyszer\xFB N\xE9v"};
    files.reserve(61);
    // File 7 has no mark at all, so the Python check also meets a row with MarkedPictures 0, whose
    // T columns must be empty. With i % 6 each of the six names is used ten times.
    for (int i = 0; i < 60; ++i)
        files.push_back(File("v" + std::to_string(i) + ".fkt", i == 7 ? MarkingGrid() : random.Marks(),
                             random.AnySex(), names[i % 6]));
    // The comma in the file name makes the file column need quoting too. This is the 61st file.
    files.push_back(File("pont,vesszo.fkt", test::WorkedExample(), Sex::Male, "Munka"));
    std::vector<std::string> args{"--csv"};
    args.insert(args.end(), files.begin(), files.end());
    const Outcome csv = Fktscore(args);
    ASSERT_EQ(csv.status, 0) << csv.err;
    // Only the option changes. Both runs see the same files in the same order, which lets the
    // script pair table row and JSON line by position.
    args[0] = "--json";
    const Outcome json = Fktscore(args);
    ASSERT_EQ(json.status, 0) << json.err;
    std::ofstream(drive_.root() / "t.csv", std::ios::binary) << csv.out;
    std::ofstream(drive_.root() / "t.jsonl", std::ios::binary) << json.out;

    // Every field of the JSON that the table has: numbers equal, an empty field only where the JSON has
    // null or no picture is marked, texts equal but for the apostrophe of a formula-like start.
    const std::string check = R"(
import csv, json, sys
rows = list(csv.reader(open(sys.argv[1], newline='', encoding='utf-8')))
objects = [json.loads(l) for l in open(sys.argv[2], encoding='utf-8')]
header = rows[0]
assert header[:9] == ['file', 'code', 'name', 'sex', 'birth_date', 'examination_date', 'examiner',
                      'schooling', 'MarkedPictures'], header
assert header[-2:] == ['GcrTotal', 'GcrTScore'] and len(header) == 55, header
assert len(rows) == len(objects) + 1
compared = 0
for row, obj in zip(rows[1:], objects):
    assert len(row) == len(header), row
    r = dict(zip(header, row))
    assert r['examiner'] == 'dr. Szabó, Anna' and r['schooling'] == ' egyetem' and r['birth_date'] == '1990.04.01.'
    for key, value in obj.items():
        if key not in r:
            continue
        if isinstance(value, str):
            shown = "'" + value if value[:1] in '=+-@' else value
            assert r[key] == shown, (key, r[key], value)
        elif value is None or (key.startswith('T_') and r['MarkedPictures'] == '0'):
            assert r[key] == '', (key, r[key])
        else:
            assert float(r[key]) == value, (key, r[key], value)
        compared += 1
print(compared)
)";
    // With -c, Python puts "-c" in sys.argv[0], so the two paths are argv[1] and argv[2]. A failed
    // assert ends Python with a nonzero status and leaves its message, with the offending field,
    // in err.
    const Outcome python = Start(
        "python3", {"-c", check, (drive_.root() / "t.csv").string(), (drive_.root() / "t.jsonl").string()});
    ASSERT_EQ(python.status, 0) << python.err;
    // The script skips JSON keys that the table lacks, so it could succeed after comparing next to
    // nothing. The floor of 61 * 50 = 3050 rules that out; with 55 columns the most possible is 61
    // * 55 = 3355.
    EXPECT_GE(std::stoi(python.out), 61 * 50) << "fields compared";
}

TEST_F(Research, APseudonymIsTheSameForTheSameSubjectUnderOneKeyAndTheNamesAreGone) {
    const std::string key1 = (drive_.root() / "k1").string(), key2 = (drive_.root() / "k2").string();
    ASSERT_EQ(Fktscore({"--new-key", key1}).status, 0);
    ASSERT_EQ(Fktscore({"--new-key", key2}).status, 0);
    // The mask 0777 keeps the permission bits and drops the file type that st_mode also holds.
    struct stat st {};
    ASSERT_EQ(::stat(key1.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const std::string first = Slurp(key1);
    // 64 characters and a line end, the same shape as the key of zeros written in the next test.
    EXPECT_EQ(first.size(), 65u);
    EXPECT_NE(first, Slurp(key2));
    // The second request for the same path must fail and leave the old content, since a replaced
    // key would give every subject a new pseudonym.
    const Outcome again = Fktscore({"--new-key", key1});
    EXPECT_EQ(again.status, 1);
    EXPECT_NE(again.err.find("a fájl már megvan"), std::string::npos) << again.err;
    EXPECT_EQ(Slurp(key1), first) << "an existing key is never replaced";

    const MarkingGrid marks = test::WorkedExample();
    // The files share their marks and differ in what identifies a subject. The first two differ in
    // letter case, blanks and birth day, none of which may separate them. The third has a longer
    // name and the fourth another code, which is taken from the file name; either one makes
    // another subject.
    const std::vector<std::string> files = {
        File("a/KOV12.fkt", marks, Sex::Male, "Kov\xE1\x63s B\xE9la", "1968.11.02."),
        File("b/kov12.fkt", marks, Sex::Male, "  kov\xE1\x63s \t B\xC9LA ",
             "1968.11.03."),                                                 // the same subject
        File("c/KOV12.fkt", marks, Sex::Male, "Kov\xE1\x63s B\xE9lan\xE9"),  // another name
        File("d/KOV13.fkt", marks, Sex::Male, "Kov\xE1\x63s B\xE9la"),       // another code
    };
    // Runs the table under one key and returns its rows without the header. Splitting at each
    // comma ignores CSV quoting, which is good enough for the first seven columns read below: they
    // hold blanks, pseudonyms, a sex and years, and no commas.
    auto rows = [&](const std::string& key) {
        std::vector<std::string> args{"--csv", "--pseudonymise", key};
        args.insert(args.end(), files.begin(), files.end());
        const Outcome run = Fktscore(args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out.find("ov"), std::string::npos)
            << "neither the code nor the name, nor the file name";
        std::vector<std::vector<std::string>> out;
        std::istringstream lines(run.out);
        std::string line;
        // Reads the header line and drops it.
        std::getline(lines, line);
        while (std::getline(lines, line)) {
            std::vector<std::string> fields;
            std::istringstream parts(line);
            for (std::string f; std::getline(parts, f, ',');) fields.push_back(f);
            out.push_back(fields);
        }
        return out;
    };
    // The rows come in the order of their pseudonyms, not of the arguments; a and b give one subject (born
    // 1968), c and d two others (born 1990).
    const auto pseudonyms = [](const std::vector<std::vector<std::string>>& table, const char* year) {
        // Column 4 is the birth date, cut to its year in a pseudonymised table, and column 1 is
        // the code, which holds the pseudonym. The year thus tells the subjects apart without
        // relying on the row order, which depends on the key.
        std::vector<std::string> found;
        for (const auto& row : table)
            if (row[4] == year) found.push_back(row[1]);
        return found;
    };
    const auto one = rows(key1), two = rows(key2);
    // Fatal on a mismatch, because the checks below index into the rows.
    ASSERT_EQ(one.size(), 4u);
    for (std::size_t i = 0; i < one.size(); ++i) {
        const auto& row = one[i];
        // The file name has to go as well, since it contains the subject's code.
        EXPECT_EQ(row[0], "");
        // Code and name are both replaced by the one pseudonym, 32 characters long.
        EXPECT_EQ(row[1], row[2]);
        EXPECT_EQ(row[1].size(), 32u);
        EXPECT_EQ(row[5], "2024") << "only the year of the examination";
        EXPECT_EQ(row[6], "") << "no examiner";
        // The first row is compared with itself, which holds trivially; each later row is compared
        // with the one before it.
        EXPECT_LE(one[i == 0 ? 0 : i - 1][1], row[1]) << "ordered by pseudonym";
    }
    const std::vector<std::string> same = pseudonyms(one, "1968"), others = pseudonyms(one, "1990");
    ASSERT_EQ(same.size(), 2u);
    ASSERT_EQ(others.size(), 2u);
    EXPECT_EQ(same[0], same[1]);
    EXPECT_NE(others[0], others[1]);
    EXPECT_NE(others[0], same[0]);
    EXPECT_NE(others[1], same[0]);
    // Under the second key the two files of one subject still share a pseudonym, so the grouping
    // does not depend on which key is used.
    EXPECT_EQ(pseudonyms(two, "1968")[0], pseudonyms(two, "1968")[1]);
    EXPECT_NE(pseudonyms(two, "1968")[0], same[0]) << "another key, another pseudonym";

    // The two options bring back the full examination date and the examiner. The birth date stays
    // cut to 1968, as the expected text shows.
    std::vector<std::string> keep{"--csv", "--pseudonymise", key1, "--keep-exam-date", "--keep-examiner"};
    keep.push_back(files[0]);
    const Outcome kept = Fktscore(keep);
    EXPECT_EQ(kept.status, 0) << kept.err;
    EXPECT_NE(kept.out.find(",1968,2024.05.06.,\"dr. Szabó, Anna\",\" egyetem\","), std::string::npos)
        << kept.out;
}

// A key that is no secret is refused before any file is read, with a message that says how to mend it: a
// key file that its group or others may read, a key of zeros, a file that holds no key.
TEST_F(Research, AKeyThatIsNoSecretIsRefused) {
    const std::string exam = File("KOV12.fkt", test::WorkedExample(), Sex::Male, "Kov\xE1\x63s B\xE9la");
    const std::string key = (drive_.root() / "kulcs").string();
    ASSERT_EQ(Fktscore({"--new-key", key}).status, 0);
    const std::string zeros = (drive_.root() / "nullak").string();
    // The file has the form and the mode of a proper key, so nothing but its content can be the
    // reason for the refusal.
    std::ofstream(zeros) << std::string(64, '0') << "\n";
    ::chmod(zeros.c_str(), 0600);
    const std::string text = (drive_.root() / "szoveg").string();
    std::ofstream(text) << "nem kulcs\n";
    ::chmod(text.c_str(), 0600);
    // The first three cases use one good key file under different modes: readable by the group,
    // readable by others, and writable by the group. The last two have a proper mode and bad
    // content. The last member is a piece of the message that tells the user what to do.
    struct Case {
        std::string file;
        mode_t mode;
        const char* says;
    } cases[] = {
        {key, 0640, "chmod 600 "},    {key, 0604, "chmod 600 "},          {key, 0620, "chmod 600 "},
        {zeros, 0600, "csupa nulla"}, {text, 0600, "fktscore --new-key"},
    };
    // The mode is set again for every case, because the first three share one file.
    for (const Case& c : cases) {
        ::chmod(c.file.c_str(), c.mode);
        for (const char* mode : {"--csv", "--summary"}) {
            const Outcome run = Fktscore({mode, "--pseudonymise", c.file, exam});
            // Status 2 and an empty output together show that the run stopped before writing any
            // part of a table or summary.
            EXPECT_EQ(run.status, 2) << c.file << " " << c.mode;
            EXPECT_EQ(run.out, "") << c.file << " " << c.mode;
            EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        }
    }
    ::chmod(key.c_str(), 0600);
    // The same key that was refused above now works, so the refusals came from its mode and not
    // from its content.
    EXPECT_EQ(Fktscore({"--csv", "--pseudonymise", key, exam}).status, 0);
    ::chmod(key.c_str(), 0400);
    EXPECT_EQ(Fktscore({"--csv", "--pseudonymise", key, exam}).status, 0) << "read-only for its owner";
}

TEST_F(Research, TheSummaryGivesTheFiguresWorkedOutByHand) {
    // The worked example (20 marked pictures) for a man (T_OD 66, T_EV 60, Raw_EV 4, Raw_KM 1.5) and for a
    // woman (63, 57, 4, 1.5); left out: a man with only "EV" on picture 1 (no results below 18 marked
    // pictures), a file without a mark and a damaged file.
    const std::string damaged = (drive_.root() / "x.fkt").string();
    // One line is too little for an examination file, so this one counts as unreadable and makes
    // the whole run end with status 1, although the summary is still written.
    std::ofstream(damaged, std::ios::binary) << "csak egy sor\r\n";
    const std::vector<std::string> args = {"--summary",
                                           File("m.fkt", test::WorkedExample(), Sex::Male, "M"),
                                           File("n.fkt", test::WorkedExample(), Sex::Female, "N"),
                                           File("e.fkt", test::Marks({{1, "EV"}}), Sex::Male, "E"),
                                           File("u.fkt", MarkingGrid(), Sex::Female, "U"),
                                           damaged};
    std::vector<std::string> withJson = args;
    withJson.push_back("--json");
    const Outcome json = Fktscore(withJson);
    ASSERT_EQ(json.status, 1) << json.err;  // the damaged file
    const auto j = nlohmann::json::parse(json.out);
    // The counts cover the four readable files: m and e are men, n and u women. Of these u is
    // unmarked and e has too few marks, which leaves m and n as the two included. The damaged file
    // is counted apart.
    EXPECT_EQ(j["files"], 4);
    EXPECT_EQ(j["male"], 2);
    EXPECT_EQ(j["female"], 2);
    EXPECT_EQ(j["unmarked"], 1);
    EXPECT_EQ(j["fewerThan18"], 1);
    EXPECT_EQ(j["unreadable"], 1);
    EXPECT_EQ(j["included"], 2);
    const auto& od = j["TScores"]["T_OD"];
    EXPECT_EQ(od["n"], 2);
    // From 66 and 63: the mean is 129 / 2 = 64.5. The squared deviations are 2.25 + 2.25 = 4.5,
    // divided by n - 1 = 1, so the deviation is the root of 4.5.
    EXPECT_DOUBLE_EQ(od["mean"].get<double>(), 64.5);
    EXPECT_DOUBLE_EQ(od["sd"].get<double>(), std::sqrt(4.5));
    EXPECT_EQ(od["median"], 64.5);
    // Quartiles are interpolated between the sorted values: 63 + 0.25 * 3 = 63.75, and 63 + 0.75 *
    // 3 = 65.25.
    EXPECT_EQ(od["q1"], 63.75);
    EXPECT_EQ(od["q3"], 65.25);
    EXPECT_EQ(od["min"], 63.0);
    EXPECT_EQ(od["max"], 66.0);
    EXPECT_EQ(od["bands"]["emelkedett"]["count"], 2);
    EXPECT_EQ(od["bands"]["emelkedett"]["share"], 1.0);
    EXPECT_EQ(j["TScores"]["T_EV"]["bands"]["norm."]["count"], 2);
    EXPECT_DOUBLE_EQ(j["TScores"]["T_EV"]["mean"].get<double>(), 58.5);
    EXPECT_DOUBLE_EQ(j["RawScoreMeans"]["Raw_EV"]["mean"].template get<double>(), 4.0);
    EXPECT_EQ(j["RawScores"]["Raw_KM"]["mean"], 1.5);
    // Both files have 1.5, so the spread is a true zero, unlike the null of a group with a single
    // file.
    EXPECT_EQ(j["RawScores"]["Raw_KM"]["sd"], 0.0);
    EXPECT_EQ(j["GcrTotal"]["n"], 2);
    EXPECT_EQ(j["Percentages"]["Pct_OD"]["n"], 2);
    const auto& men = j["bySex"]["male"];
    EXPECT_EQ(men["n"], 1);
    EXPECT_EQ(men["TScores"]["T_OD"]["mean"], 66.0);
    // With one file the divisor n - 1 is zero and no deviation exists, so the JSON has null and
    // not 0.
    EXPECT_TRUE(men["TScores"]["T_OD"]["sd"].is_null());
    EXPECT_EQ(j["bySex"]["female"]["TScores"]["T_EV"]["median"], 57.0);

    const Outcome text = Fktscore(args);
    ASSERT_EQ(text.status, 1) << text.err;
    // Each text is a fragment searched for on its own, with its column spacing. The 2.12 is the
    // root of 4.5 from above, and the row of percentages puts both files in the "emelkedett"
    // column.
    for (const char* line : {
             "Csoport: 4 fájl (férfi 2, nő 2), és 1 nem olvasható fájl\n",
             "a számítás 2 fájl alapján készült (férfi 1, nő 1)",
             "Kimaradt: 1 jelölés nélküli, 1 kevesebb mint 18 jelölt képpel, 1 nem olvasható.\n",
             ("\nMindenki (2 fájl)\nT-érték      n   átlag  szórás  medián      Q1      Q3    min    max  "
              "alacsony"
              "    norm.  emelkedett    magas  100 fölött  nincs T\n"),
             "\nT_OD         2   64.50    2.12    64.5",
             "     0.0%     0.0%      100.0%     0.0%        0.0%     0.0%\n",
             "\nRaw_EV       2    4.00    0.00     4.0     4.0     4.0    4.0    4.0\n",
             "\nFérfiak (1 fájl)\n",
             "\nNők (1 fájl)\n",
         })
        EXPECT_NE(text.out.find(line), std::string::npos) << line << "\n" << text.out;
}

// Marks that give picture p its key's first code for the first `matching` pictures and a code of no key
// elsewhere: every picture is marked, and the GCR total is `matching`.
MarkingGrid MatchingTheKey(const GcrKeys& keys, int matching) {
    // A total of 0 is possible, with "IV" on every picture. The promise holds only while no key
    // contains "IV", which the summary test checks before it relies on these grids.
    MarkingGrid grid;
    for (int p = 1; p <= kPictureCount; ++p) {
        const std::string code = p <= matching ? keys[p - 1].first : "IV";
        // The column is looked up from the code, because each code belongs to one column of the
        // grid.
        grid.setCell(MarkCodeOf(MarkCodeNumber(code)).column, p, code);
    }
    return grid;
}

// A T-score above 100 and a GCR total above 18 have no band word; they are counted in their own columns,
// so that the shares of every row, for the group and each sex, add up to 1.
TEST(Summary, EveryFileOfARowIsInOneShareColumn) {
    const GcrKeys keys = ReadGcrKeys(platform::Drive(FKT_SHIPPED_TREE));
    // Should a shipped key ever contain "IV", the filler marks would match it and the totals would
    // come out too high; the test then stops here with a clear cause.
    for (const GcrKey& k : keys) ASSERT_TRUE(k.first != "IV" && k.second != "IV");  // see MatchingTheKey
    Scorer scorer(keys);
    int above100 = 0;  // the fewest matching pictures that give a man a GCR T-score above 100
    // Tries totals 0, 1, 2 and so on, and stops at the first with a T-score above 100. A missing
    // T-score counts as 0 and so does not stop the search. If none is found the counter runs past
    // the last picture, and the assertion after the loop is there to catch it.
    for (; above100 <= kPictureCount; ++above100) {
        ASSERT_TRUE(scorer.Score(test::RandomExams::File(MatchingTheKey(keys, above100), Sex::Male)));
        if (scorer.score().gcr.GcrTScore.value_or(0) > 100) break;
    }
    ASSERT_LE(above100, 18) << "the men's table has a T-score above 100";
    Summary summary;
    // One man has a total of 24 and so no T-score, one has a T-score above 100, and the woman has
    // the ordinary worked example. That makes two GCR T-scores in three files, with one file in
    // each of the two extra columns.
    for (const auto& [marks, sex] : {std::pair{MatchingTheKey(keys, 24), Sex::Male},
                                     std::pair{MatchingTheKey(keys, above100), Sex::Male},
                                     std::pair{test::WorkedExample(), Sex::Female}}) {
        ASSERT_TRUE(scorer.Score(test::RandomExams::File(marks, sex)));
        // The summary takes its figures from the scorer's latest result, so each Add has to follow
        // its own Score.
        summary.Add(scorer);
    }
    std::string out;
    summary.AppendJson(out);
    const auto j = nlohmann::json::parse(out);
    const auto& gcr = j["TScores"]["GcrTScore"];
    EXPECT_EQ(gcr["n"], 2);
    EXPECT_EQ(gcr["bands"]["above100"]["count"], 1);
    EXPECT_EQ(gcr["bands"]["noTScore"]["count"], 1);
    EXPECT_GT(j["GcrTotal"]["max"].get<double>(), 18.0);
    // The same check runs for everybody, the men and the women, and for every T-score in each
    // group.
    for (const auto* group : {&j, &j["bySex"]["male"], &j["bySex"]["female"]})
        for (const auto& [figure, statistics] : (*group)["TScores"].items()) {
            double shares = 0;
            int files = 0;
            for (const auto& [band, count] : statistics["bands"].items()) {
                shares += count["share"].get<double>();
                files += count["count"].get<int>();
            }
            // Shares such as 1/3 have no exact binary form, so their sum may miss 1 by a rounding
            // error.
            EXPECT_NEAR(shares, 1.0, 1e-12) << figure;
            // Three files in all, two men and one woman. Files without a T-score are part of these
            // sums, through the noTScore column.
            EXPECT_EQ(files, group == &j ? 3 : group == &j["bySex"]["male"] ? 2 : 1) << figure;
        }
}

// What ReadStat reads back from a .sav file: the variables with their labels, formats, measures and
// declared missing values, the value labels by label set, and the cases.
struct SavFile {
    // The member order matters, because ReadSav fills this by position. The missing values are
    // single numbers such as 999, not ranges.
    struct Variable {
        std::string name, label, format, labelSet;
        readstat_measure_t measure = READSTAT_MEASURE_UNKNOWN;
        std::vector<double> missing;
    };
    std::vector<Variable> variables;
    // First key the name of the label set, as a variable's labelSet gives it, then the labelled
    // value.
    std::map<std::string, std::map<double, std::string>> labelSets;
    // Each case's values: a text, a number, or nothing for system-missing.
    std::vector<std::vector<std::variant<std::monostate, double, std::string>>> cases;
    std::string encoding;

    // The position found here also indexes a case, since both lists are in file order. An unknown
    // name is recorded as a failure and gives 0, so the test goes on with the first variable and
    // reports its other findings too.
    std::size_t Index(std::string_view name) const {
        for (std::size_t i = 0; i < variables.size(); ++i)
            if (variables[i].name == name) return i;
        ADD_FAILURE() << "no variable " << name;
        return 0;
    }
    const Variable& Named(std::string_view name) const { return variables[Index(name)]; }
    const auto& Value(std::size_t row, std::string_view name) const { return cases.at(row).at(Index(name)); }
};

// ReadStat is a C library that reports what it reads through callbacks. The lambdas capture
// nothing, so that they convert to plain function pointers, and reach the result through the
// context pointer, which is the SavFile handed to the parse call.
SavFile ReadSav(const std::string& path) {
    SavFile file;
    readstat_parser_t* parser = readstat_parser_init();
    readstat_set_metadata_handler(parser, [](readstat_metadata_t* metadata, void* context) {
        const char* encoding = readstat_get_file_encoding(metadata);
        static_cast<SavFile*>(context)->encoding = encoding ? encoding : "";
        return int(READSTAT_HANDLER_OK);
    });
    readstat_set_variable_handler(parser, [](int, readstat_variable_t* v, const char* labels, void* context) {
        SavFile::Variable variable{readstat_variable_get_name(v),    readstat_variable_get_label(v),
                                   readstat_variable_get_format(v),  labels ? labels : "",
                                   readstat_variable_get_measure(v), {}};
        // SPSS stores a single missing value as a range whose two ends are equal. The check makes
        // sure of that, so keeping the lower end loses nothing.
        for (int i = 0; i < readstat_variable_get_missing_ranges_count(v); ++i) {
            const double lo = readstat_double_value(readstat_variable_get_missing_range_lo(v, i));
            EXPECT_EQ(lo, readstat_double_value(readstat_variable_get_missing_range_hi(v, i)));
            variable.missing.push_back(lo);
        }
        static_cast<SavFile*>(context)->variables.push_back(variable);
        return int(READSTAT_HANDLER_OK);
    });
    readstat_set_value_label_handler(
        parser, [](const char* set, readstat_value_t value, const char* label, void* context) {
            static_cast<SavFile*>(context)->labelSets[set][readstat_double_value(value)] = label;
            return int(READSTAT_HANDLER_OK);
        });
    readstat_set_value_handler(
        parser, [](int row, readstat_variable_t* v, readstat_value_t value, void* context) {
            auto& cases = static_cast<SavFile*>(context)->cases;
            // Values arrive case by case and, within a case, variable by variable. The row list
            // grows when a new row number appears, and appending keeps each value at its
            // variable's position.
            if (std::size_t(row) >= cases.size()) cases.resize(std::size_t(row) + 1);
            auto& values = cases[std::size_t(row)];
            // Text is told apart first, then system-missing. A declared missing value such as 999
            // is not system-missing and is kept as a number, so the tests can see which of the two
            // was written.
            if (readstat_value_type_class(value) == READSTAT_TYPE_CLASS_STRING)
                values.emplace_back(
                    std::string(readstat_string_value(value) ? readstat_string_value(value) : ""));
            else if (readstat_value_is_system_missing(value))
                values.emplace_back(std::monostate{});
            else
                values.emplace_back(readstat_double_value(value));
            (void)v;
            return int(READSTAT_HANDLER_OK);
        });
    // A failed parse is recorded without leaving the function, so the parser is still freed and
    // the caller gets whatever was read.
    EXPECT_EQ(readstat_parse_sav(parser, path.c_str(), &file), READSTAT_OK) << path;
    readstat_parser_free(parser);
    return file;
}

// The .sav file read back through ReadStat: every CSV column and a band for each T-score, Hungarian labels,
// value labels for sex and the bands, measurement levels, dates as SPSS dates, undefined figures as declared
// missing values; system-missing where a date cannot be read.
TEST_F(Research, TheSavFileHoldsTheLabelsTypesAndMissingValuesAsWritten) {
    const GcrKeys keys = ReadGcrKeys(platform::Drive(FKT_SHIPPED_TREE));
    // The first file is complete. The second has no marks and a birth date that is no date. The
    // third has a total of 24, beyond the T-score table, and a 29 February in a year that is not a
    // leap year.
    const std::vector<std::string> files = {
        File("KOV12.fkt", test::WorkedExample(), Sex::Male, "Kov\xE1\x63s B\xE9la", "1968.11.02."),
        File("ures.fkt", MarkingGrid(), Sex::Female, "\xDAres", "nem tudja"),
        File("gcr.fkt", MatchingTheKey(keys, 24), Sex::Male, "Sok", "2001.02.29."),  // no such day
    };
    const std::string sav = (drive_.root() / "ki.sav").string();
    std::vector<std::string> args{"--sav", sav};
    args.insert(args.end(), files.begin(), files.end());
    const Outcome run = Fktscore(args);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    const SavFile file = ReadSav(sav);
    EXPECT_EQ(file.encoding, "UTF-8");

    std::vector<std::string> names;
    std::istringstream header(CsvHeader());
    for (std::string name; std::getline(header, name, ',');) names.push_back(name);
    // Splitting at commas leaves the header's line end on the last name, so it is cut off from the
    // carriage return on.
    names.back().erase(names.back().find('\r'));
    // The band variables follow the CSV columns, named after the T-scores without their "T_": T_EV
    // gives Band_EV. The GCR band is added by hand, because GcrTScore has no such prefix.
    for (const ByteField& f : kTScores) names.push_back("Band_" + std::string(f.name.substr(2)));
    names.push_back("Band_GCR");
    std::vector<std::string> written;
    for (const SavFile::Variable& v : file.variables) written.push_back(v.name);
    EXPECT_EQ(written, names);

    // The format is a beginning and not the whole: only as many characters as it has are compared,
    // and an empty one accepts any format.
    struct Expected {
        const char* name;
        const char* label;
        const char* format;
        readstat_measure_t measure;
        std::vector<double> missing;
    } expected[] = {
        {"name", "Név", "", READSTAT_MEASURE_NOMINAL, {}},
        {"sex", "Nem", "F1", READSTAT_MEASURE_NOMINAL, {}},
        {"birth_date", "Születési idő", "DATE11", READSTAT_MEASURE_SCALE, {}},
        {"Raw_NE",
         "NE (kifelé irányuló, énvédő; az EE-vel együtt), nyerspont",
         "F4.1",
         READSTAT_MEASURE_SCALE,
         {}},
        {"Pct_EE_II", "EE + II (védekezés a vád ellen), százalék", "F3", READSTAT_MEASURE_SCALE, {}},
        {"T_EXP", "Kifelé irányuló agresszió (E), T-érték", "F3", READSTAT_MEASURE_SCALE, {999}},
        {"GcrTScore", "Csoportkonformitás (GCR), T-érték", "F3", READSTAT_MEASURE_SCALE, {999}},
        {"Band_EV", "EV (kifelé irányuló, akadálydomináns), sáv", "F1", READSTAT_MEASURE_ORDINAL, {9}},
    };
    for (const Expected& e : expected) {
        const SavFile::Variable& v = file.Named(e.name);
        EXPECT_EQ(v.label, e.label) << e.name;
        EXPECT_EQ(v.format.substr(0, std::string_view(e.format).size()), e.format)
            << e.name << " " << v.format;
        EXPECT_EQ(v.measure, e.measure) << e.name;
        EXPECT_EQ(v.missing, e.missing) << e.name;
    }
    // The set is found through the variable, so the test does not depend on how the label sets are
    // named in the file.
    EXPECT_EQ(file.labelSets.at(file.Named("sex").labelSet),
              (std::map<double, std::string>{{1, "férfi"}, {2, "nő"}}));
    EXPECT_EQ(file.labelSets.at(file.Named("Band_GCR").labelSet),
              (std::map<double, std::string>{{1, "alacsony"},
                                             {2, "norm."},
                                             {3, "emelkedett"},
                                             {4, "magas"},
                                             {5, "100 fölött"},
                                             {9, "nincs T-érték"}}));

    ASSERT_EQ(file.cases.size(), 3u);
    using V = std::variant<std::monostate, double, std::string>;
    EXPECT_EQ(file.Value(0, "name"), V(std::string("Kovács Béla")));
    // 1968-11-02 is 425 days before 1970-01-01, so it is day 141428 - 425 = 141003, and 141003 *
    // 86400 gives this number of seconds.
    EXPECT_EQ(file.Value(0, "birth_date"), V(12182659200.0));  // 1968-11-02: days since 1582-10-14 × 86400
    EXPECT_EQ(file.Value(0, "T_EV"), V(60.0));
    // Code 2 is "norm." in the band labels, the word the summary test also expects for a T_EV of
    // 60.
    EXPECT_EQ(file.Value(0, "Band_EV"), V(2.0));
    EXPECT_EQ(file.Value(0, "Raw_KM"), V(1.5));
    EXPECT_EQ(file.Value(1, "sex"), V(2.0));
    // An empty variant stands for system-missing. An unreadable date is left out this way, whereas
    // a T-score that does not exist gets the declared value 999 and its band the value 9.
    EXPECT_EQ(file.Value(1, "birth_date"), V());  // "nem tudja"
    EXPECT_EQ(file.Value(1, "T_EV"), V(999.0));   // no marked picture
    EXPECT_EQ(file.Value(1, "Band_EV"), V(9.0));
    EXPECT_EQ(file.Value(2, "birth_date"), V());
    EXPECT_EQ(file.Value(2, "GcrTScore"), V(999.0));  // a total above 18
    EXPECT_EQ(file.Value(2, "Band_GCR"), V(9.0));

    // A file that cannot be written is said, with status 3, and nothing is left beside it.
    const std::string folder = (drive_.root() / "nincs").string();
    // The target folder does not exist, and the check below makes sure the program did not create
    // it.
    const Outcome failed = Fktscore({"--sav", folder + "/ki.sav", files[0]});
    EXPECT_EQ(failed.status, 3);
    EXPECT_NE(failed.err.find("fktscore: nem írható az SPSS-fájl " + folder + "/ki.sav: "), std::string::npos)
        << failed.err;
    EXPECT_FALSE(fs::exists(folder));

    // Pseudonymised: no file name, the pseudonym for code and name, the years only (as numbers), no
    // examiner, and the cases in the order of their pseudonyms.
    const std::string key = (drive_.root() / "kulcs").string();
    ASSERT_EQ(Fktscore({"--new-key", key}).status, 0);
    // The options go in front and the output path stays the same, so this run replaces the earlier
    // .sav file, which has been read completely by now.
    args.insert(args.begin(), {"--pseudonymise", key});
    ASSERT_EQ(Fktscore(args).status, 0);
    const SavFile hidden = ReadSav(sav);
    ASSERT_EQ(hidden.cases.size(), 3u);
    EXPECT_EQ(hidden.Named("birth_date").label, "Születési év");
    // The variable is now a plain four-digit number and no longer a date.
    EXPECT_EQ(hidden.Named("birth_date").format.substr(0, 2), "F4");
    EXPECT_EQ(hidden.Named("examination_date").label, "A vizsgálat éve");
    for (std::size_t row = 0; row < hidden.cases.size(); ++row) {
        EXPECT_EQ(hidden.Value(row, "file"), V(std::string()));
        EXPECT_EQ(hidden.Value(row, "examiner"), V(std::string()));
        EXPECT_EQ(hidden.Value(row, "examination_date"), V(2024.0));
        EXPECT_EQ(hidden.Value(row, "code"), hidden.Value(row, "name"));
        // The first row is compared with itself, as in the CSV test.
        const std::size_t before = row == 0 ? 0 : row - 1;
        EXPECT_LE(std::get<std::string>(hidden.Value(before, "code")),
                  std::get<std::string>(hidden.Value(row, "code")));
    }
    std::vector<double> years;
    // Only two years come from three cases: "nem tudja" has none and is skipped as a null pointer.
    // The impossible day 2001.02.29. still gives its year.
    for (std::size_t row = 0; row < hidden.cases.size(); ++row)
        if (const auto* year = std::get_if<double>(&hidden.Value(row, "birth_date"))) years.push_back(*year);
    // The order of the cases follows the pseudonyms and so the newly made key, which differs from
    // run to run. Sorting makes the comparison independent of it.
    std::sort(years.begin(), years.end());
    EXPECT_EQ(years, (std::vector<double>{1968, 2001}));
}

// A date of the personal data as an SPSS day: the calendar's form and what a hand may type, days that
// exist only. 1970-01-01 is day 141428 (SPSS's 12219379200 seconds).
TEST(Sav, DatesAsSpssDays) {
    // Day 0 is a valid result and must differ from no result, hence the optional. Single digits,
    // blanks after the points and a missing last point are accepted; a two-digit year, month 13 or
    // text after the date is not. 2000-02-29 is 11016 days after 1970-01-01, so 141428 + 11016 =
    // 152444.
    const struct {
        const char* text;
        std::optional<long> day;
    } cases[] = {
        {"1582.10.14.", 0},
        {"1970.01.01.", 141428},
        {"1970.1.1", 141428},
        {"1970. 01. 01.", 141428},
        {"2000.02.29.", 152444},
        {"2001.02.29.", std::nullopt},
        {"1970.13.01.", std::nullopt},
        {"1970.01.01.x", std::nullopt},
        {"70.01.01.", std::nullopt},
        {"nem tudja", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(SpssDay(c.text), c.day) << c.text;
}

// PSPP reads the file fktscore wrote: its dictionary and its cases, with the labels as written.
TEST_F(Research, PsppReadsTheSavFile) {
    // Both programs are needed, so the lack of either one skips the test and does not fail it.
    if (std::system("command -v pspp-convert >/dev/null && command -v pspp >/dev/null") != 0)
        GTEST_SKIP() << "PSPP is not installed (scripts/deps installs it)";
    const std::string sav = (drive_.root() / "ki.sav").string();
    ASSERT_EQ(
        Fktscore({"--sav", sav, File("KOV12.fkt", test::WorkedExample(), Sex::Male, "Kov\xE1\x63s B\xE9la")})
            .status,
        0);
    const std::string csv = (drive_.root() / "ki.csv").string();
    // pspp-convert picks the output format from the file extension, here .csv.
    ASSERT_EQ(Start("pspp-convert", {sav, csv}).status, 0);
    const std::string cases = Slurp(csv);
    EXPECT_TRUE(cases.starts_with("file,code,name,sex,birth_date,examination_date,")) << cases;
    // PSPP writes the fixture's default dates month first, and sex as its number 1 and not as the
    // label.
    EXPECT_NE(cases.find(",KOV12,Kovács Béla,1,04/01/1990,05/06/2024,"), std::string::npos) << cases;

    const fs::path syntax = drive_.root() / "szotar.sps";
    // Every PSPP command must end with a point, or the next line would be read as part of it.
    std::ofstream(syntax) << "GET FILE='" << sav << "'.\nDISPLAY DICTIONARY.\n";
    const std::string dictionary = (drive_.root() / "szotar.csv").string();
    const Outcome pspp = Start("pspp", {syntax.string(), "-o", dictionary});
    ASSERT_EQ(pspp.status, 0) << pspp.err;
    const std::string text = Slurp(dictionary);
    // The number after a name is its position in the file, counted from 1. The 55 CSV columns come
    // first, so Band_EV at 65 is the tenth band variable; a new column before any of these
    // variables changes the expected numbers. The 999 that ends the T_EXP line is its declared
    // missing value.
    for (const char* line :
         {"\nsex,4,Nem,Nominal,", "\nbirth_date,5,Születési idő,Scale,",
          "\nT_EXP,39,\"Kifelé irányuló agresszió (E), T-érték\",Scale,Input,8,Right,F3.0,F3.0,999\n",
          "\nBand_EV,65,\"EV (kifelé irányuló, akadálydomináns), sáv\",Ordinal,", ",1,férfi\n",
          ",5,100 fölött\n", ",999[a],nincs eredmény: egy kép sincs jelölve\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
}

}  // namespace
}  // namespace fkt::cli
