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
    // The worked example for a man (T_OD 66, T_EV 60, Raw_EV 4) and for a woman (63, 57, 4), and a man with
    // only "EV" on picture 1 (AnswerCount 1, Pct_OD 100: T_OD 82, T_EV 43, Raw_EV 1); one file without a
    // mark.
    const std::vector<std::string> args = {"--summary", File("m.fkt", test::WorkedExample(), Sex::Male, "M"),
                                           File("n.fkt", test::WorkedExample(), Sex::Female, "N"),
                                           File("e.fkt", test::Marks({{1, "EV"}}), Sex::Male, "E"),
                                           File("u.fkt", MarkingGrid(), Sex::Female, "U")};
    std::vector<std::string> withJson = args;
    withJson.push_back("--json");
    const Outcome json = Fktscore(withJson);
    ASSERT_EQ(json.status, 0) << json.err;
    const auto j = nlohmann::json::parse(json.out);
    EXPECT_EQ(j["files"], 4);
    EXPECT_EQ(j["male"], 2);
    EXPECT_EQ(j["female"], 2);
    EXPECT_EQ(j["unmarked"], 1);
    const auto& od = j["TScores"]["T_OD"];
    EXPECT_EQ(od["n"], 3);
    EXPECT_DOUBLE_EQ(od["mean"].get<double>(), 211.0 / 3);
    EXPECT_DOUBLE_EQ(od["sd"].get<double>(), std::sqrt(1878.0 / 9 / 2));
    EXPECT_EQ(od["median"], 66.0);
    EXPECT_EQ(od["min"], 63.0);
    EXPECT_EQ(od["max"], 82.0);
    EXPECT_EQ(od["bands"]["emelkedett"]["count"], 2);
    EXPECT_EQ(od["bands"]["magas"]["count"], 1);
    EXPECT_DOUBLE_EQ(od["bands"]["magas"]["share"].get<double>(), 1.0 / 3);
    const auto& ev = j["TScores"]["T_EV"];
    EXPECT_DOUBLE_EQ(ev["mean"].get<double>(), 160.0 / 3);
    EXPECT_DOUBLE_EQ(ev["sd"].get<double>(), std::sqrt(1482.0 / 9 / 2));
    EXPECT_EQ(ev["median"], 57.0);
    EXPECT_EQ(ev["bands"]["norm."]["count"], 3);
    EXPECT_DOUBLE_EQ(j["RawScoreMeans"]["Raw_EV"]["mean"].template get<double>(), 3.0);
    EXPECT_DOUBLE_EQ(j["RawScoreMeans"]["Raw_KM"]["mean"].template get<double>(), 1.0);  // 1.5, 1.5, 0

    const Outcome text = Fktscore(args);
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("Csoport: 4 fő (férfi 2, nő 2)"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("Jelölés nélküli fájl: 1"), std::string::npos);
    EXPECT_NE(
        text.out.find(
            "T_OD         3   70.33   10.21    66.0    63    82      0.0%     0.0%       66.7%    33.3%"),
        std::string::npos)
        << text.out;
    EXPECT_NE(text.out.find("EV  3.00"), std::string::npos);
}

}  // namespace
}  // namespace fkt::cli
