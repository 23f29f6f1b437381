// The examination when the disk fails under it (support/fault_injection).
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "marking/answer_set.h"
#include "support/examination_fixture.h"
#include "support/fault_injection.h"

namespace fkt {
namespace {

using test::ExaminationTest;
using test::FileSystemFault;
using test::kArchive;

// Once the answer set has been switched, a failure to remove the old set must not stop the opening half
// way: subject A's data and marks would stand over subject B's answers, unmodified, and a save would write
// the mixture. Every removal of the old set is made to fail in turn (EIO).
TEST_F(ExaminationTest, AFailedCleanUpAfterTheSwitchNeverMixesTwoSubjects) {
    putSubject(kArchive + "\\ANNA.fkt", "A");
    putSubject(kArchive + "\\BELA.fkt", "B");
    exam.openPath(kArchive + "\\ANNA.fkt");
    const std::filesystem::path staging = drive.drive().hostPath(AnswerStagingFolder);
    int removals = 0;
    {
        // How many there are: one for each entry of the old set, and the folder's own at the end.
        const FileSystemFault counting = FileSystemFault::FailingRemoval(staging, 0, 0);
        exam.openPath(kArchive + "\\BELA.fkt");
        removals = FileSystemFault::Removals();
    }
    ASSERT_GT(removals, kPictureCount);
    for (int n = 1; n <= removals; ++n) {
        SCOPED_TRACE("removal " + std::to_string(n));
        const std::string to = subjectOfAnswers() == "A" ? "B" : "A";
        const std::string path = kArchive + (to == "A" ? "\\ANNA.fkt" : "\\BELA.fkt");
        dialogs.messages.clear();
        {
            const FileSystemFault failing = FileSystemFault::FailingRemoval(staging, n, EIO);
            EXPECT_NO_THROW(exam.openPath(path));
            ASSERT_GE(FileSystemFault::Removals(), n) << "the failure was not met";
        }
        EXPECT_EQ(subjectOfAnswers(), to);
        EXPECT_EQ(exam.personal().name, to + " neve");
        EXPECT_EQ(exam.marks().cell(MarkColumn::NP, 24), "KE");
        EXPECT_EQ(exam.CurrentExamFile(), path);
        EXPECT_FALSE(exam.modified());
        ASSERT_EQ(dialogs.messages.size(), 1u);  // said on its own
        EXPECT_NE(dialogs.messages[0].find(AnswerStagingFolder), std::string::npos) << dialogs.messages[0];
        // The next start removes what is left, and the answers stay.
        test::ScriptedDialogs<Dialogs> nextDialogs;
        test::FakeExaminationView nextView(drive);
        Examination next(drive, nextDialogs, nextView);
        EXPECT_TRUE(nextDialogs.messages.empty());
        EXPECT_FALSE(std::filesystem::exists(staging));
        EXPECT_EQ(subjectOfAnswers(), to);
    }
}

}  // namespace
}  // namespace fkt
