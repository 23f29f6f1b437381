#include "shell/current_exam.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "marking/exam_file.h"
#include "marking/jelol.h"
#include "personal/szem_ad.h"
#include "platform/cp1250.h"
#include "platform/text_file.h"
#include "shell/fo_menu.h"
#include "support/app_fixture.h"

namespace fkt {
namespace {

const std::string kArchive = "c:\\kelmar\\fkt\\archivum";

class CurrentExaminationTest : public test::AppTest {
protected:
    void SetUp() override {
        startProgram();
        unlock();
    }
    // Gives the file's raw bytes, so a comparison has to include the line end, as in
    // "megmarad\r\n".
    std::string answer(int n) {
        return drive.get("c:\\kelmar\\fkt\\aktualis\\" + std::to_string(n) + ".val");
    }
    // Writes straight to the drive without going through a form, so a command sees the text only
    // if it works on the answer files themselves.
    void setAnswer(int n, const std::string& bytes) {
        platform::writeFile(drive, "c:\\kelmar\\fkt\\aktualis\\" + std::to_string(n) + ".val", bytes);
    }
};

TEST_F(CurrentExaminationTest, NewExaminationEmptiesAllButCodeAndSchooling) {
    PersonalData& p = ws->state.personal;
    // The texts are single-byte CP1250, not UTF-8: \xC9 is "É" and \xE1 is "á".
    p = {"Kiss \xC9va", "KE01", "1970.01.02.", "gimn\xE1zium", "2026.12.30.", "dr. Nagy", Sex::Female};
    ws->state.marks.setCell(1, 4, "EV");
    // The column comes first, then the picture: (4, 4) is column 4 of picture 4.
    ws->state.marks.setCell(4, 4, "(NE)");
    setAnswer(4, "valami\r\n");
    ws->fomenu->jvizsglat1->trigger();
    EXPECT_EQ(p, (PersonalData{"", "KE01", "", "gimn\xE1zium", "", "", Sex::Male}));
    EXPECT_EQ(ws->state.marks.cell(1, 4), "");
    EXPECT_EQ(ws->state.marks.cell(4, 4), "");
    EXPECT_EQ(ws->state.marks.cell(0, 4), "4.");  // the picture column stays
    for (int n = 1; n <= 24; ++n) EXPECT_EQ(answer(n), "") << n;
    // Nothing here confirms the personal-data form, so the neutral name stays; a confirmed form
    // puts the archive folder and the code in its place.
    EXPECT_EQ(ws->state.CurrentExamFile, "noname.fkt");
    EXPECT_EQ(platform.callsStartingWith("modal:"), std::vector<std::string>{"modal: SzemAd"});
}

TEST_F(CurrentExaminationTest, SaveProposesTheCurrentNameInTheArchive) {
    // Right after start-up: an empty name, and the previous run's answers go into the file.
    setAnswer(2, "el\xF5z\xF5\r\n");
    platform.fileChoices = {kArchive + "\\ELSO.fkt"};
    ws->fomenu->Ment1->trigger();
    ASSERT_EQ(platform.dialogs.size(), 1u);
    const ui::FileDialogOptions& o = platform.dialogs[0];
    EXPECT_EQ(o.fileName, "");
    EXPECT_EQ(o.filter, hu("FKT vizsg. eredm.|*.fkt"));
    EXPECT_EQ(o.defaultExt, "fkt");
    EXPECT_EQ(o.initialDir, kArchive);
    EXPECT_EQ(ws->state.CurrentExamFile, kArchive + "\\ELSO.fkt");
    const ExaminationFile saved = LoadExaminationFile(drive, kArchive + "\\ELSO.fkt");
    // The list counts from 0 and the files from 1, so answers[1] holds the text of 2.val, split
    // into lines without their "\r\n".
    EXPECT_EQ(saved.answers[1], platform::Lines{"el\xF5z\xF5"});

    // The next save proposes the file just written; cancelling changes nothing.
    platform.fileChoices = {std::nullopt};
    ws->fomenu->Ment1->trigger();
    EXPECT_EQ(platform.dialogs[1].fileName, kArchive + "\\ELSO.fkt");
    EXPECT_EQ(ws->state.CurrentExamFile, kArchive + "\\ELSO.fkt");
}

TEST_F(CurrentExaminationTest, OpenReadsTheFileAndRecomputesTheGcrEvenWhenCancelled) {
    MarkingGrid marks;
    marks.setCell(2, 1, "NM");  // the small installation's key of picture 1 is MV,NM
    PersonalData p{"Teszt", "", "1980", "egyetem", "2026", "dr. X", Sex::Female};
    std::filesystem::create_directory(drive.root() / "masik");
    WriteExaminationFile(drive, "c:\\masik\\other.fkt", p, marks);  // a file from another folder

    platform.fileChoices = {std::nullopt};
    ws->fomenu->Betlt1->trigger();
    EXPECT_EQ(platform.dialogs[0].filter, hu("FKT. vizsg. eredm.|*.fkt"));
    EXPECT_EQ(platform.dialogs[0].initialDir, kArchive);
    // "0.0" rather than an empty cell is the proof that the computation ran.
    EXPECT_EQ(ws->state.marks.cell(6, 1), "0.0");  // recomputed although cancelled
    EXPECT_EQ(ws->state.CurrentExamFile, "");

    platform.fileChoices = {"c:\\masik\\other.fkt"};
    ws->fomenu->Betlt1->trigger();
    EXPECT_EQ(ws->state.CurrentExamFile, "c:\\masik\\other.fkt");
    EXPECT_EQ(ws->state.personal.name, "Teszt");
    // The code was written empty, so this one comes from the file's name in capitals: other.fkt
    // gives OTHER.
    EXPECT_EQ(ws->state.personal.code, "OTHER");
    EXPECT_EQ(ws->state.personal.sex, Sex::Female);
    EXPECT_EQ(ws->state.marks.cell(2, 1), "NM");
    EXPECT_EQ(ws->state.marks.cell(6, 1), "1");
    EXPECT_EQ(ws->state.gcr.GcrTotal, 1.0);
}

TEST_F(CurrentExaminationTest, ABrokenFileLeavesTheExaminationAsItWas) {
    ws->state.personal.name = "Marad";
    ws->state.marks.setCell(1, 7, "EV");
    setAnswer(7, "megmarad\r\n");
    // Three lines are too few for an examination; nincs.fkt below is never created, so the two
    // choices cover an unreadable content and an absent file.
    drive.put(kArchive + "\\rossz.fkt", "csak\r\nn\xE9h\xE1ny\r\nsor\r\n");
    platform.fileChoices = {kArchive + "\\rossz.fkt", kArchive + "\\nincs.fkt"};
    ws->fomenu->Betlt1->trigger();
    ws->fomenu->Betlt1->trigger();
    ASSERT_EQ(platform.messages.size(), 2u);
    EXPECT_NE(platform.messages[0].find("rossz.fkt"), std::string::npos);
    EXPECT_NE(platform.messages[1].find("nincs.fkt"), std::string::npos);
    EXPECT_EQ(ws->state.personal.name, "Marad");
    EXPECT_EQ(ws->state.marks.cell(1, 7), "EV");
    EXPECT_EQ(answer(7), "megmarad\r\n");
    EXPECT_EQ(ws->state.marks.cell(6, 7), "");  // a failed reading skips the recomputation
    // The name follows the last choice even though its reading failed; only the data stay.
    EXPECT_EQ(ws->state.CurrentExamFile, kArchive + "\\nincs.fkt");
    EXPECT_TRUE(platform.callsStartingWith("modal:").empty());
}

// The personal-data form, as the examiner fills it: a code, then "rendben".
void typeCodeAndConfirm(TSzemAd& form, const char* code) {
    // keyClicks adds to the text already in the field, so a code left there would run together
    // with the typed one.
    form.Edit4->clear();
    QTest::keyClicks(form.Edit4, code);
    QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
}

TEST_F(CurrentExaminationTest, TheProposedNameFollowsItsFourEvents) {
    platform.onModal = [&](ui::Form&) { typeCodeAndConfirm(*ws->SzemAd, "ABC"); };
    ws->fomenu->jvizsglat1->trigger();
    EXPECT_EQ(ws->state.CurrentExamFile, kArchive + "\\ABC");
    platform.fileChoices = {kArchive + "\\ABC.fkt"};
    ws->fomenu->Ment1->trigger();
    // The proposal has no extension; the ".fkt" of the written file comes from the dialog's
    // answer.
    EXPECT_EQ(platform.dialogs.back().fileName, kArchive + "\\ABC");
    EXPECT_TRUE(drive.has(kArchive + "\\ABC.fkt"));

    // A file opened from another folder: after "rendben" the archive and the code are proposed again.
    std::filesystem::create_directory(drive.root() / "masik");
    WriteExaminationFile(drive, "c:\\masik\\kov12.fkt", ws->state.personal, ws->state.marks);
    platform.onModal = [&](ui::Form&) { QTest::mouseClick(ws->SzemAd->BitBtn1, Qt::LeftButton); };
    // The first answer is for opening, the second cancels the save, whose dialog is recorded all
    // the same.
    platform.fileChoices = {"c:\\masik\\kov12.fkt", std::nullopt};
    ws->fomenu->Betlt1->trigger();
    EXPECT_EQ(ws->state.CurrentExamFile, kArchive + "\\KOV12");
    ws->fomenu->Ment1->trigger();
    EXPECT_EQ(platform.dialogs.back().fileName, kArchive + "\\KOV12");

    // Two new examinations in a row keep the code of the one before them.
    platform.onModal = [&](ui::Form&) { QTest::mouseClick(ws->SzemAd->BitBtn1, Qt::LeftButton); };
    ws->fomenu->jvizsglat1->trigger();
    ws->fomenu->jvizsglat1->trigger();
    EXPECT_EQ(ws->state.personal.code, "KOV12");
    // The form is confirmed without typing, so the code survives only if the form was filled from
    // the state first.
    EXPECT_EQ(ws->SzemAd->Edit4->text(), "KOV12");
}

}  // namespace
}  // namespace fkt
