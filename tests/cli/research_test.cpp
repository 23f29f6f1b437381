// fktscore's research outputs, run as a user runs them: --csv read back by Python's csv module against
// --json, --pseudonymise and its key files, --summary against figures worked out by hand.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "cli/random_exams.h"
#include "cli/research.h"
#include "cli/summary.h"
#include "marking/gcr.h"
#include "model/paths.h"
#include "results/marks_fixture.h"
#include "support/temp_drive.h"

extern char** environ;

namespace fs = std::filesystem;

namespace fkt::cli {
namespace {

std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Outcome {
    int status = -1;
    std::string out, err;
};

class Research : public ::testing::Test {
protected:
    void SetUp() override {
        drive_.put(paths::GcrKeyFile, Slurp(std::string(FKT_SHIPPED_TREE) + "/kelmar/fkt/magyar.gcr"));
    }

    // program with args, FKT_DRIVE_C set to the test's drive, standard output and error kept.
    Outcome Start(const std::string& program, const std::vector<std::string>& args) const {
        const fs::path out = drive_.root() / "stdout", err = drive_.root() / "stderr";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::setenv("FKT_DRIVE_C", drive_.root().c_str(), 1);
        pid_t pid = 0;
        Outcome run;
        if (posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
            int status = 0;
            ::waitpid(pid, &status, 0);
            run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        run.out = Slurp(out);
        run.err = Slurp(err);
        return run;
    }
    Outcome Fktscore(const std::vector<std::string>& args) const { return Start(FKTSCORE_EXE, args); }

    std::string File(const std::string& name, const MarkingGrid& grid, Sex sex, const std::string& subject,
                     const std::string& birth = "1990.04.01.") const {
        PersonalData personal;
        personal.name = subject;
        personal.sex = sex;
        personal.birthDate = birth;
        personal.examDate = "2024.05.06.";
        personal.examiner = "dr. Szab\xF3, Anna";
        personal.schooling = " egyetem";
        Answers answers;
        const fs::path path = drive_.root() / name;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << FormatExaminationFile(personal, grid, answers);
        return path.string();
    }

    test::TempDrive drive_{false};
};

TEST_F(Research, TheCsvReadByPythonsCsvModuleHoldsTheHeaderAndTheNumbersOfTheJson) {
    test::RandomExams random(24);
    std::vector<std::string> files;
    const char* names[] = {"Kiss, \"\xD6\x63si\" P\xE9ter",
                           "=HYPERLINK(\"x\")",
                           " sz\xF3k\xF6zzel ",
                           "Nagy\xA0\x45va",
                           "-1",
                           "Egyszer\xFB N\xE9v"};
    files.reserve(61);
    for (int i = 0; i < 60; ++i)
        files.push_back(File("v" + std::to_string(i) + ".fkt", i == 7 ? MarkingGrid() : random.Marks(),
                             random.AnySex(), names[i % 6]));
    files.push_back(File("pont,vesszo.fkt", test::WorkedExample(), Sex::Male, "Munka"));
    std::vector<std::string> args{"--csv"};
    args.insert(args.end(), files.begin(), files.end());
    const Outcome csv = Fktscore(args);
    ASSERT_EQ(csv.status, 0) << csv.err;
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
    const Outcome python = Start(
        "python3", {"-c", check, (drive_.root() / "t.csv").string(), (drive_.root() / "t.jsonl").string()});
    ASSERT_EQ(python.status, 0) << python.err;
    EXPECT_GE(std::stoi(python.out), 61 * 50) << "fields compared";
}

TEST_F(Research, APseudonymIsTheSameForTheSameSubjectUnderOneKeyAndTheNamesAreGone) {
    const std::string key1 = (drive_.root() / "k1").string(), key2 = (drive_.root() / "k2").string();
    ASSERT_EQ(Fktscore({"--new-key", key1}).status, 0);
    ASSERT_EQ(Fktscore({"--new-key", key2}).status, 0);
    struct stat st {};
    ASSERT_EQ(::stat(key1.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const std::string first = Slurp(key1);
    EXPECT_EQ(first.size(), 65u);
    EXPECT_NE(first, Slurp(key2));
    const Outcome again = Fktscore({"--new-key", key1});
    EXPECT_EQ(again.status, 1);
    EXPECT_NE(again.err.find("exists"), std::string::npos);
    EXPECT_EQ(Slurp(key1), first) << "an existing key is never replaced";

    const MarkingGrid marks = test::WorkedExample();
    const std::vector<std::string> files = {
        File("a/KOV12.fkt", marks, Sex::Male, "Kov\xE1\x63s B\xE9la", "1968.11.02."),
        File("b/kov12.fkt", marks, Sex::Male, "  kov\xE1\x63s \t B\xC9LA ",
             "1968.11.03."),                                                 // the same subject
        File("c/KOV12.fkt", marks, Sex::Male, "Kov\xE1\x63s B\xE9lan\xE9"),  // another name
        File("d/KOV13.fkt", marks, Sex::Male, "Kov\xE1\x63s B\xE9la"),       // another code
    };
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
        std::getline(lines, line);
        while (std::getline(lines, line)) {
            std::vector<std::string> fields;
            std::istringstream parts(line);
            for (std::string f; std::getline(parts, f, ',');) fields.push_back(f);
            out.push_back(fields);
        }
        return out;
    };
    const auto one = rows(key1), two = rows(key2);
    ASSERT_EQ(one.size(), 4u);
    for (const auto& row : one) {
        EXPECT_EQ(row[0], "");
        EXPECT_EQ(row[1], row[2]);
        EXPECT_EQ(row[1].size(), 32u);
        EXPECT_EQ(row[4], row == one[3] || row == one[2] ? "1990" : "1968");
    }
    EXPECT_EQ(one[0][1], one[1][1]);
    EXPECT_NE(one[0][1], one[2][1]);
    EXPECT_NE(one[0][1], one[3][1]);
    EXPECT_EQ(two[0][1], two[1][1]);
    EXPECT_NE(one[0][1], two[0][1]) << "another key, another pseudonym";
    EXPECT_EQ(Fktscore({"--csv", "--pseudonymise", files[0], files[0]}).status, 2) << "not a key file";
}

TEST_F(Research, TheSummaryGivesTheFiguresWorkedOutByHand) {
    // The worked example (20 marked pictures) for a man (T_OD 66, T_EV 60, Raw_EV 4, Raw_KM 1.5) and for a
    // woman (63, 57, 4, 1.5); left out: a man with only "EV" on picture 1 (no results below 18 marked
    // pictures), a file without a mark and a damaged file.
    const std::string damaged = (drive_.root() / "x.fkt").string();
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
    EXPECT_EQ(j["files"], 4);
    EXPECT_EQ(j["male"], 2);
    EXPECT_EQ(j["female"], 2);
    EXPECT_EQ(j["unmarked"], 1);
    EXPECT_EQ(j["fewerThan18"], 1);
    EXPECT_EQ(j["unreadable"], 1);
    EXPECT_EQ(j["included"], 2);
    const auto& od = j["TScores"]["T_OD"];
    EXPECT_EQ(od["n"], 2);
    EXPECT_DOUBLE_EQ(od["mean"].get<double>(), 64.5);
    EXPECT_DOUBLE_EQ(od["sd"].get<double>(), std::sqrt(4.5));
    EXPECT_EQ(od["median"], 64.5);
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
    EXPECT_EQ(j["RawScores"]["Raw_KM"]["sd"], 0.0);
    EXPECT_EQ(j["GcrTotal"]["n"], 2);
    EXPECT_EQ(j["Percentages"]["Pct_OD"]["n"], 2);
    const auto& men = j["bySex"]["male"];
    EXPECT_EQ(men["n"], 1);
    EXPECT_EQ(men["TScores"]["T_OD"]["mean"], 66.0);
    EXPECT_TRUE(men["TScores"]["T_OD"]["sd"].is_null());
    EXPECT_EQ(j["bySex"]["female"]["TScores"]["T_EV"]["median"], 57.0);

    const Outcome text = Fktscore(args);
    ASSERT_EQ(text.status, 1) << text.err;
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
    MarkingGrid grid;
    for (int p = 1; p <= kPictureCount; ++p) {
        const std::string code = p <= matching ? keys[p - 1].first : "IV";
        grid.setCell(MarkCodeOf(MarkCodeNumber(code)).column, p, code);
    }
    return grid;
}

// A T-score above 100 and a GCR total above 18 have no band word; they are counted in their own columns,
// so that the shares of every row, for the group and each sex, add up to 1.
TEST(Summary, EveryFileOfARowIsInOneShareColumn) {
    const GcrKeys keys = ReadGcrKeys(platform::Drive(FKT_SHIPPED_TREE));
    for (const GcrKey& k : keys) ASSERT_TRUE(k.first != "IV" && k.second != "IV");  // see MatchingTheKey
    Scorer scorer(keys);
    int above100 = 0;  // the fewest matching pictures that give a man a GCR T-score above 100
    for (; above100 <= kPictureCount; ++above100) {
        ASSERT_TRUE(scorer.Score(test::RandomExams::File(MatchingTheKey(keys, above100), Sex::Male)));
        if (scorer.score().gcr.GcrTScore.value_or(0) > 100) break;
    }
    ASSERT_LE(above100, 18) << "the men's table has a T-score above 100";
    Summary summary;
    for (const auto& [marks, sex] : {std::pair{MatchingTheKey(keys, 24), Sex::Male},
                                     std::pair{MatchingTheKey(keys, above100), Sex::Male},
                                     std::pair{test::WorkedExample(), Sex::Female}}) {
        ASSERT_TRUE(scorer.Score(test::RandomExams::File(marks, sex)));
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
    for (const auto* group : {&j, &j["bySex"]["male"], &j["bySex"]["female"]})
        for (const auto& [figure, statistics] : (*group)["TScores"].items()) {
            double shares = 0;
            int files = 0;
            for (const auto& [band, count] : statistics["bands"].items()) {
                shares += count["share"].get<double>();
                files += count["count"].get<int>();
            }
            EXPECT_NEAR(shares, 1.0, 1e-12) << figure;
            EXPECT_EQ(files, group == &j ? 3 : group == &j["bySex"]["male"] ? 2 : 1) << figure;
        }
}

}  // namespace
}  // namespace fkt::cli
