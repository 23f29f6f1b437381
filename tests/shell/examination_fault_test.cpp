// The examination when the disk fails under it (support/fault_shim.cpp, preloaded by the CTest entry).
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "marking/answer_set.h"
#include "support/examination_fixture.h"
#include "support/fault_injection.h"

namespace fkt {
namespace {

using test::kArchive;

class ExaminationFaultTest : public test::ExaminationTest {
protected:
    test::FaultShim shim;
};

// Once the answer set has been switched, a failure to remove the old set must not stop the opening half
// way: subject A's data and marks would stand over subject B's answers, unmodified, and a save would write
// the mixture. Every call that removes the old set is made to fail in turn (EIO).
TEST_F(ExaminationFaultTest, AFailedCleanUpAfterTheSwitchNeverMixesTwoSubjects) {
    putSubject(kArchive + "\\ANNA.fkt", "A");
    putSubject(kArchive + "\\BELA.fkt", "B");
    exam.openPath(kArchive + "\\ANNA.fkt");
    // How many removals there are: one for each entry of the old set, and the folder's own at the end.
    shim.failNth("unlinkat", "aktualis.uj", 0, 0);
    exam.openPath(kArchive + "\\BELA.fkt");
    const int removals = shim.calls();
    ASSERT_GE(removals, kPictureCount);
    struct Point {
        const char* call;
        int n;
    };
    std::vector<Point> points;
    for (int n = 1; n <= removals; ++n) points.push_back({"unlinkat", n});
    points.push_back({"remove", 1});
    for (const Point& point : points) {
        SCOPED_TRACE(std::string(point.call) + " " + std::to_string(point.n));
        const std::string from = subjectOfAnswers() == "A" ? "A" : "B", to = from == "A" ? "B" : "A";
        const std::string path = kArchive + (to == "A" ? "\\ANNA.fkt" : "\\BELA.fkt");
        dialogs.messages.clear();
        shim.failNth(point.call, "aktualis.uj", point.n, EIO);
        EXPECT_NO_THROW(exam.openPath(path));
        ASSERT_EQ(shim.calls(), point.n) << "the failure was not met";
        shim.failNth("", "", 0, 0);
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
        EXPECT_FALSE(std::filesystem::exists(drive.drive().hostPath(AnswerStagingFolder)));
        EXPECT_EQ(subjectOfAnswers(), to);
    }
}

}  // namespace
}  // namespace fkt
