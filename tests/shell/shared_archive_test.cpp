// Two computers saving into one archive: neither replaces the other's save unasked.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "marking/exam_file.h"
#include "model/paths.h"
#include "platform/cp1250.h"
#include "platform/text_file.h"
#include "shell/examination.h"
#include "support/fake_examination_view.h"
#include "support/scripted_dialogs.h"
#include "support/temp_drive.h"

namespace fkt::test {
namespace {

const std::string kFile = "c:\\kelmar\\fkt\\archivum\\KOVACS1.fkt";

class SharedArchiveTest : public ::testing::Test {
protected:
    SharedArchiveTest() {
        for (int n = 1; n <= kPictureCount; ++n) platform::writeFile(drive, paths::AnswerFile(n), {});
        exam.offerRestore();
    }
    // The other computer's save of the file: a subject of that name.
    void otherSaves(const std::string& name) {
        PersonalData p;
        p.name = name;
        drive.put(kFile, FormatExaminationFile(p, MarkingGrid{}, Answers{}));
    }
    std::string nameInFile() const { return LoadExaminationFile(drive, kFile).personal.name; }
    void saveAs(const std::string& name) {
        exam.personal().name = name;
        dialogs.fileChoices.push_back(kFile);
        exam.save();
    }

    TempDrive drive;
    ScriptedDialogs<Dialogs> dialogs;
    FakeExaminationView view{drive};  // its meanwhile: another computer saving between look and write
    Examination exam{drive, dialogs, view};
};

TEST_F(SharedArchiveTest, ANewFileTheOtherComputerSavedMeanwhileIsAskedAbout) {
    view.meanwhile = [this] { otherSaves("Masik"); };
    dialogs.answers = {false};  // "Nem": the dialog again, cancelled
    dialogs.fileChoices = {kFile, std::nullopt};
    exam.personal().name = "Enyem";
    EXPECT_FALSE(exam.save());
    EXPECT_EQ(nameInFile(), "Masik");
    ASSERT_EQ(dialogs.callsStartingWith("question").size(), 1u);
    EXPECT_NE(dialogs.calls[1].find(hu("közben egy másik gép vagy program elmentette")), std::string::npos);

    view.meanwhile = [this] { otherSaves("Harmadik"); };
    dialogs.answers = {true, true};  // the file there now: "Igen"; then again after the other's save
    saveAs("Enyem");
    EXPECT_EQ(nameInFile(), "Enyem");
    EXPECT_EQ(dialogs.callsStartingWith("question").size(), 3u);
}

TEST_F(SharedArchiveTest, AnExaminationChangedOnDiskSinceItWasOpenedIsNotOverwrittenUnasked) {
    otherSaves("Elso");
    exam.read(kFile);
    // Saved again here, unchanged elsewhere: the usual question.
    dialogs.answers = {true};
    saveAs("Elso itt");
    ASSERT_EQ(dialogs.callsStartingWith("question").size(), 1u);
    EXPECT_NE(dialogs.calls.back().find(hu("fájl már létezik")), std::string::npos);

    otherSaves("Masik gepen");
    dialogs.answers = {false};
    dialogs.fileChoices = {kFile, std::nullopt};
    exam.personal().name = "Itt";
    EXPECT_FALSE(exam.save());
    EXPECT_EQ(nameInFile(), "Masik gepen");
    const auto questions = dialogs.callsStartingWith("question");
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_NE(questions[1].find(hu("megváltozott, mióta ez a vizsgálat beolvasta vagy elmentette")),
              std::string::npos);

    dialogs.answers = {true};
    saveAs("Itt");
    EXPECT_EQ(nameInFile(), "Itt");
    dialogs.answers = {true};
    saveAs("Itt ismet");  // its own save is no change elsewhere
    EXPECT_NE(dialogs.callsStartingWith("question").back().find(hu("fájl már létezik")), std::string::npos);
}

}  // namespace
}  // namespace fkt::test
