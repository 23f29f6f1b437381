// The fktscore executable, run as a user runs it.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/random_exams.h"
#include "cli/score_file.h"
#include "model/paths.h"
#include "platform/cp1250.h"
#include "support/temp_drive.h"

namespace fkt::cli {
namespace {

namespace fs = std::filesystem;

struct Outcome {
    int status = -1;
    std::string out, err;
};

std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Fixture(const char* name) {
    return std::string(FKT_FIXTURES) + "/" + name;
}

class Fktscore : public ::testing::Test {
protected:
    void SetUp() override { drive_.put(paths::GcrKeyFile, ShippedKey()); }

    static std::string ShippedKey() {
        return Slurp(std::string(FKT_SHIPPED_TREE) + "/kelmar/fkt/magyar.gcr");
    }

    // Runs fktscore with FKT_DRIVE_C set to the test's drive; standard output goes to stdoutPath if given.
    Outcome Score(const std::vector<std::string>& args, const std::string& stdoutPath = {}) const {
        const fs::path out = stdoutPath.empty() ? drive_.root() / "stdout" : fs::path(stdoutPath);
        const fs::path err = drive_.root() / "stderr";
        const pid_t pid = ::fork();
        if (pid == 0) {
            const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (o < 0 || e < 0 || ::dup2(o, 1) < 0 || ::dup2(e, 2) < 0) ::_exit(126);
            ::setenv("FKT_DRIVE_C", drive_.root().c_str(), 1);
            ::alarm(60);  // a run that blocks fails instead of hanging the suite
            std::vector<char*> argv{const_cast<char*>(FKTSCORE_EXE)};
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(FKTSCORE_EXE, argv.data());
            ::_exit(127);
        }
        Outcome run;
        int status = 0;
        if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status))
            run.status = WEXITSTATUS(status);
        if (stdoutPath.empty()) run.out = Slurp(out);
        run.err = Slurp(err);
        return run;
    }

    // The lines the core unit writes for these files against the shipped key.
    static std::string Expected(const std::vector<std::string>& files, bool json) {
        Scorer scorer(ReadGcrKeys(platform::Drive(FKT_SHIPPED_TREE)));
        std::string out;
        for (const std::string& file : files) {
            EXPECT_TRUE(scorer.Score(Slurp(file))) << file;
            if (json)
                AppendJsonLine(out, file, scorer.score());
            else
                AppendExportLine(out, scorer.score());
        }
        return out;
    }

    test::TempDrive drive_{false};
};

TEST_F(Fktscore, WritesOneLineAFileInArgumentOrderInBothForms) {
    const std::vector<std::string> files{Fixture("exam_worked_example.fkt"), Fixture("exam_complete.fkt"),
                                         Fixture("exam_complete.fkt"), Fixture("exam_worked_example.fkt")};
    Outcome run = Score(files);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, Expected(files, false));
    EXPECT_TRUE(run.out.starts_with(hu("Kiss 'Öcsi' Ödön;60;45;51;"))) << run.out;

    std::vector<std::string> args{"--json"};
    args.insert(args.end(), files.begin(), files.end());
    run = Score(args);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, Expected(files, true));
    EXPECT_NE(run.out.find("\"code\":\"EXAM_WORKED_EXAMPLE\",\"name\":\"Kiss \\\"Öcsi\\\" Ödön\""),
              std::string::npos)
        << run.out;
}

TEST_F(Fktscore, NamesFilesItCannotScoreAndScoresTheRest) {
    const std::string good1 = Fixture("exam_worked_example.fkt"), good2 = Fixture("exam_complete.fkt");
    const std::string missing = (drive_.root() / "missing.fkt").string();
    const std::string truncated = Fixture("exam_truncated.fkt");
    const std::string folder = drive_.root().string();
    const std::string fifo = (drive_.root() / "fifo.fkt").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string large = (drive_.root() / "large.fkt").string();
    std::ofstream(large) << Slurp(good1) << std::string(FileReader::kExaminationLimit, '\n');
    const Outcome run = Score({good1, missing, truncated, folder, fifo, "/dev/zero", large, good2});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, Expected({good1, good2}, false));
    EXPECT_EQ(run.err, "fktscore: " + missing + ": No such file or directory\n" + "fktscore: " + truncated +
                           ": damaged examination file: line 27 is not what the program writes there\n" +
                           "fktscore: " + folder + ": Is a directory\n" + "fktscore: " + fifo +
                           ": not a regular file\n" + "fktscore: /dev/zero: not a regular file\n" +
                           "fktscore: " + large + ": larger than 1 MiB\n");
}

TEST_F(Fktscore, KeyFromTheDriveOrFromKeyOption) {
    const std::string worked = Fixture("exam_worked_example.fkt");
    EXPECT_TRUE(Score({worked}).out.ends_with(";44;16;\r\n"));
    // The short key rewards pictures 1 and 2 with 1 point each and picture 13 with 0.5: 2.5 gives 22 for a
    // man.
    EXPECT_TRUE(Score({"--key", Fixture("gcr_short.gcr"), worked}).out.ends_with(";44;22;\r\n"));
    EXPECT_TRUE(Score({worked, "--key", Fixture("gcr_short.gcr")}).out.ends_with(";44;22;\r\n"));

    const std::string missingKey = (drive_.root() / "none.gcr").string();
    Outcome run = Score({"--key", missingKey, worked});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "fktscore: cannot read the GCR key " + missingKey + ": No such file or directory\n");

    // An empty key, one without a code and one that is no regular file are errors, not keys that give
    // every picture "0.0".
    const fs::path root = drive_.root();
    std::ofstream(root / "empty.gcr");
    std::ofstream(root / "heading.gcr") << "FKT kulcs\r\n";
    std::ofstream(root / "nocode.gcr") << "FKT kulcs\r\nev,;\r\nXY,ZZ;\r\n";
    ASSERT_EQ(::mkfifo((root / "fifo.gcr").c_str(), 0600), 0);
    const std::pair<const char*, std::string> bad[] = {
        {"empty.gcr", " is empty"},
        {"heading.gcr", " holds no key: none of its lines 2 to 25 names one of the codes"},
        {"nocode.gcr", " holds no key: none of its lines 2 to 25 names one of the codes"},
        {"fifo.gcr", ": not a regular file"},
    };
    for (const auto& [name, reason] : bad) {
        const std::string key = (root / name).string();
        run = Score({"--key", key, worked});
        EXPECT_EQ(run.status, 2) << name;
        EXPECT_EQ(run.out, "");
        const std::string prefix =
            std::string(name) == "fifo.gcr" ? "cannot read the GCR key " : "the GCR key ";
        EXPECT_EQ(run.err, "fktscore: " + prefix + key + reason + "\n");
    }
    drive_.put(paths::GcrKeyFile, "");
    EXPECT_EQ(Score({worked}).status, 2);

    fs::remove(drive_.drive().hostPath(paths::GcrKeyFile));
    run = Score({worked});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("magyar.gcr"), std::string::npos) << run.err;
}

TEST_F(Fktscore, UsageErrorsScoreNothing) {
    const std::string worked = Fixture("exam_worked_example.fkt");
    const std::vector<std::vector<std::string>> cases{
        {},
        {"--json"},
        {"--bogus", worked},
        {"-j", worked},
        {worked, "--key"},
        {"--key", worked},
        {"--explain", "--agree", worked, worked},
        {"--agree", worked},
        {"--agree", worked, worked, worked},
    };
    for (const auto& args : cases) {
        const Outcome run = Score(args);
        EXPECT_EQ(run.status, 2) << ::testing::PrintToString(args);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("usage: fktscore [--key FILE] [--json] FILE..."), std::string::npos)
            << run.err;
    }
}

TEST_F(Fktscore, DoubleDashMakesTheRestFiles) {
    const Outcome run = Score({Fixture("exam_worked_example.fkt"), "--", "--json"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, Expected({Fixture("exam_worked_example.fkt")}, false));
    EXPECT_EQ(run.err, "fktscore: --json: No such file or directory\n");
}

TEST_F(Fktscore, HelpNamesEveryJsonField) {
    const Outcome run = Score({"--help", "--bogus"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    const std::string json = Expected({Fixture("exam_worked_example.fkt")}, true);
    const std::regex key("\"(\\w+)\":");
    for (auto it = std::sregex_iterator(json.begin(), json.end(), key); it != std::sregex_iterator(); ++it)
        EXPECT_NE(run.out.find((*it)[1].str()), std::string::npos) << (*it)[1].str();
    for (const char* topic : {"--key FILE", "Exit status", "code page 1250", "UTF-8", "CR LF", "--explain",
                              "--agree FIRST SECOND", "PictureAgreement", "Kappa", "\"qualifier\"", "1 MiB"})
        EXPECT_NE(run.out.find(topic), std::string::npos) << topic;
}

// --explain --json and --json of the same run, over generated files of both sexes: the same figures.
TEST_F(Fktscore, ExplainGivesTheFiguresOfJson) {
    test::RandomExams exams(1314);
    std::vector<std::string> files;
    for (int n = 0; n < 40; ++n) {
        files.push_back((drive_.root() / ("e" + std::to_string(n) + ".fkt")).string());
        std::ofstream(files.back(), std::ios::binary)
            << test::RandomExams::File(exams.Marks(), exams.AnySex());
    }
    std::vector<std::string> args{"--json"};
    args.insert(args.end(), files.begin(), files.end());
    const Outcome plain = Score(args);
    args.insert(args.begin(), "--explain");
    const Outcome explain = Score(args);
    ASSERT_EQ(plain.status, 0);
    ASSERT_EQ(explain.status, 0);
    EXPECT_EQ(explain.err, "");
    std::istringstream plainLines(plain.out), explainLines(explain.out);
    std::string plainLine, explainLine;
    int lines = 0;
    while (std::getline(plainLines, plainLine) && std::getline(explainLines, explainLine)) {
        ++lines;
        const auto p = nlohmann::json::parse(plainLine), e = nlohmann::json::parse(explainLine);
        EXPECT_EQ(e["file"], p["file"]);
        EXPECT_EQ(e["AnswerCount"], p["AnswerCount"]);
        for (const auto& f : e["figures"]) EXPECT_EQ(f["T"], p["T_" + std::string(f["figure"])]) << f;
        EXPECT_EQ(e["gcr"]["total"], p["GcrTotal"]);
        EXPECT_EQ(e["gcr"]["T"], p["GcrTScore"]);
        for (const auto& pct : e["percentages"]) EXPECT_EQ(pct["value"], p[std::string(pct["percentage"])]);
    }
    EXPECT_EQ(lines, 40);

    const Outcome text = Score({"--explain", files[0], (drive_.root() / "missing.fkt").string(), files[1]});
    EXPECT_EQ(text.status, 1);
    EXPECT_NE(text.out.find("Teszt Elek — " + files[0] + " (kód: E0)\nNem: "), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("Teszt Elek — " + files[1] + " (kód: E1)\nNem: "), std::string::npos) << text.out;
    EXPECT_NE(text.err.find("missing.fkt: No such file or directory"), std::string::npos);
}

TEST_F(Fktscore, AgreeComparesOnlyTwoMarkingsOfOneExamination) {
    const std::string worked = Fixture("exam_worked_example.fkt");
    const std::string bytes = Slurp(worked);
    const fs::path root = drive_.root();
    const auto write = [&](const char* name, std::string content) {
        std::ofstream(root / name, std::ios::binary) << content;
        return (root / name).string();
    };
    std::string remarked = bytes;
    remarked.replace(remarked.find("EV,,,;"), 6, "IV,,,;");  // picture 1
    const std::string second = write("second.fkt", remarked);
    std::string otherAnswer = bytes;
    otherAnswer.insert(otherAnswer.find("[/1]"), "Egy sor\r\n");
    const std::string different = write("answers.fkt", otherAnswer);
    std::string woman = bytes;
    woman.replace(woman.find("\r\n1\r\n"), 5, "\r\n2\r\n");
    const std::string female = write("woman.fkt", woman);

    Outcome run = Score({"--agree", worked, second});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_NE(run.out.find("PictureAgreement = 23/24 = 0.9583"), std::string::npos) << run.out;
    run = Score({"--json", "--agree", worked, second});
    EXPECT_EQ(run.status, 0);
    const auto json = nlohmann::json::parse(run.out);
    EXPECT_EQ(json["AgreeingPictures"], 23);
    EXPECT_TRUE(run.out.ends_with("}\n"));

    run = Score({"--agree", worked, different});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err,
              "fktscore: " + worked + " and " + different +
                  " hold different answers (picture 1): they are not two markings of one examination\n");
    run = Score({"--agree", female, worked});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("give the subject different sexes"), std::string::npos) << run.err;
    run = Score({"--agree", worked, (root / "missing.fkt").string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("missing.fkt: No such file or directory"), std::string::npos) << run.err;
}

// A name that a spreadsheet would take for a formula, or that holds terminal escapes: the export line
// shows it as text, without control characters; JSON escapes them.
TEST_F(Fktscore, NamesDoNotActOnTheReader) {
    std::string bytes = Slurp(Fixture("exam_worked_example.fkt"));
    bytes.replace(0, bytes.find("\r\n"), "=HYPERLINK(\"http://x\")\x1b[2J;@SUM(1)\t");
    const std::string file = (drive_.root() / "formula.fkt").string();
    std::ofstream(file, std::ios::binary) << bytes;
    Outcome run = Score({file});
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.out.starts_with("'=HYPERLINK('http://x')?[2J,@SUM(1)?;60;45;")) << run.out;
    for (std::size_t i = 0; i + 2 < run.out.size(); ++i)
        EXPECT_GE(static_cast<unsigned char>(run.out[i]), 0x20);
    run = Score({"--json", file});
    EXPECT_NE(run.out.find(R"("name":"=HYPERLINK(\"http://x\")\u001b[2J;@SUM(1)\t")"), std::string::npos)
        << run.out;
}

TEST_F(Fktscore, OutputThatCannotBeWritten) {
    const Outcome run = Score({Fixture("exam_worked_example.fkt")}, "/dev/full");
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.err, "fktscore: cannot write standard output: No space left on device\n");
}

}  // namespace
}  // namespace fkt::cli
