// The fktscore executable, run as a user runs it.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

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
    EXPECT_TRUE(run.out.starts_with(hu("Kiss \"Öcsi\" Ödön;60;45;51;"))) << run.out;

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
    const Outcome run = Score({good1, missing, truncated, folder, good2});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, Expected({good1, good2}, false));
    EXPECT_EQ(run.err, "fktscore: " + missing + ": No such file or directory\n" + "fktscore: " + truncated +
                           ": damaged examination file: line 27 is not what the program writes there\n" +
                           "fktscore: " + folder + ": Is a directory\n");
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

    fs::remove(drive_.drive().hostPath(paths::GcrKeyFile));
    run = Score({worked});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("magyar.gcr"), std::string::npos) << run.err;
}

TEST_F(Fktscore, UsageErrorsScoreNothing) {
    const std::string worked = Fixture("exam_worked_example.fkt");
    const std::vector<std::vector<std::string>> cases{
        {}, {"--json"}, {"--bogus", worked}, {"-j", worked}, {worked, "--key"}, {"--key", worked},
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
    for (const char* topic : {"--key FILE", "Exit status", "code page 1250", "UTF-8", "CR LF"})
        EXPECT_NE(run.out.find(topic), std::string::npos) << topic;
}

TEST_F(Fktscore, OutputThatCannotBeWritten) {
    const Outcome run = Score({Fixture("exam_worked_example.fkt")}, "/dev/full");
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.err, "fktscore: cannot write standard output: No space left on device\n");
}

}  // namespace
}  // namespace fkt::cli
