#include "marking/answer_set.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/file_error.h"
#include "support/subject_answers.h"
#include "support/temp_drive.h"

namespace fs = std::filesystem;

namespace fkt {
namespace {

// A set whose every file names its subject and picture, so that a mixture shows.
Answers SubjectSet(const std::string& subject) {
    Answers a;
    for (int n = 1; n <= kPictureCount; ++n) a[n - 1] = {subject + " " + std::to_string(n)};
    return a;
}

void PutSet(const test::TempDrive& t, const std::string& folder, const std::string& subject, int count = 24) {
    for (int n = 1; n <= count; ++n)
        t.put(folder + "\\" + std::to_string(n) + ".val", subject + " " + std::to_string(n) + "\r\n");
}

using test::SubjectOfWorkFolder;

const std::string kWork = "c:\\kelmar\\fkt\\aktualis";

TEST(AnswerSet, ReplacesAllTwentyFourAndKeepsEverythingElse) {
    test::TempDrive t;
    PutSet(t, kWork, "A");
    t.put(kWork + "\\megjegyzes.txt", "marad");
    t.put(kWork + "\\alb\\belso.txt", "ez is");
    EXPECT_FALSE(ReplaceAnswers(t, SubjectSet("B")));  // no failure to say
    EXPECT_EQ(SubjectOfWorkFolder(t), "B");
    EXPECT_EQ(t.get(kWork + "\\megjegyzes.txt"), "marad");
    EXPECT_EQ(t.get(kWork + "\\alb\\belso.txt"), "ez is");
    EXPECT_FALSE(fs::exists(t.drive().hostPath(AnswerStagingFolder)));
    EXPECT_FALSE(fs::exists(t.drive().hostPath(AnswerRetiredFolder)));

    EXPECT_FALSE(ReplaceAnswers(t, Answers{}));  // "Új vizsgálat"
    for (int n = 1; n <= kPictureCount; ++n) EXPECT_EQ(t.get(paths::AnswerFile(n)), "") << n;
}

TEST(AnswerSet, AMissingWorkFolderIsAFileErrorAndCreatesNothing) {
    test::TempDrive t;
    fs::remove_all(t.root() / "kelmar" / "fkt" / "aktualis");
    try {
        (void)ReplaceAnswers(t, SubjectSet("B"));
        FAIL() << "no error";
    } catch (const platform::FileError& e) {
        EXPECT_EQ(e.path(), paths::WorkFolder);
        EXPECT_EQ(e.reason(), platform::FileError::Reason::NotFound);
    }
    EXPECT_FALSE(fs::exists(t.drive().hostPath(AnswerStagingFolder)));
    EXPECT_FALSE(fs::exists(t.drive().hostPath(kWork)));
}

// What a crash can leave at each moment of a switch, and what the next start makes of it.
TEST(AnswerSet, RecoveryLeavesOneWholeSetAfterACrashAtAnyStep) {
    struct Case {
        const char* moment;
        int oldInWork;  // answer files of subject A in the WorkFolder (-1: no WorkFolder)
        int newInStaging;
        bool exchanged;  // the staging folder holds the old set, the WorkFolder the new
        bool retired;    // the two-rename switch: A sits in aktualis.regi
        const char* subject;
    } cases[] = {
        {"staging folder made, empty", 24, 0, false, false, "A"},
        {"staging half written", 24, 11, false, false, "A"},
        {"staging complete, not switched", 24, 24, false, false, "A"},
        {"exchanged, old set not yet removed", 24, 24, true, false, "B"},
        {"two renames: old set moved aside", -1, 24, false, true, "B"},
        {"two renames: new set in place", -1, 0, false, true, "B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moment);
        test::TempDrive t;
        const std::string staging = AnswerStagingFolder, retired = AnswerRetiredFolder;
        if (c.exchanged) {
            PutSet(t, kWork, "B");
            PutSet(t, staging, "A");
            t.put(staging + "\\sajat.txt", "a felhaszn\xE1l\xF3 f\xE1jlja");  // not yet moved over
        } else if (c.retired) {
            fs::remove_all(t.root() / "kelmar" / "fkt" / "aktualis");
            PutSet(t, retired, "A");
            if (c.newInStaging)
                PutSet(t, staging, "B");
            else
                PutSet(t, kWork, "B");
        } else {
            PutSet(t, kWork, "A", c.oldInWork);
            fs::create_directories(t.drive().hostPath(staging));
            PutSet(t, staging, "B", c.newInStaging);
        }
        RecoverAnswers(t);
        EXPECT_EQ(SubjectOfWorkFolder(t), c.subject);
        EXPECT_FALSE(fs::exists(t.drive().hostPath(staging)));
        EXPECT_FALSE(fs::exists(t.drive().hostPath(retired)));
        if (c.exchanged) {
            EXPECT_EQ(t.get(kWork + "\\sajat.txt"), "a felhaszn\xE1l\xF3 f\xE1jlja");
        }
        RecoverAnswers(t);  // nothing left to do
        EXPECT_EQ(SubjectOfWorkFolder(t), c.subject);
    }
}

}  // namespace
}  // namespace fkt
