// The examination through its windows: the commands from the menus, the modified flag as the examiner
// makes it, and the journal across a crash.
#include "shell/exam_windows.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <functional>

#include "marking/answer_set.h"
#include "marking/exam_file.h"
#include "marking/jelcs.h"
#include "marking/jelol.h"
#include "marking/kep.h"
#include "marking/valaszok.h"
#include "personal/szem_ad.h"
#include "platform/cp1250.h"
#include "platform/text_file.h"
#include "shell/fo_menu.h"
#include "shell/journal.h"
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
    std::string answer(int n) {
        return drive.get("c:\\kelmar\\fkt\\aktualis\\" + std::to_string(n) + ".val");
    }
    void setAnswer(int n, const std::string& bytes) {
        platform::writeFile(drive, "c:\\kelmar\\fkt\\aktualis\\" + std::to_string(n) + ".val", bytes);
    }
};

TEST_F(CurrentExaminationTest, NewExaminationEmptiesAllButCodeAndSchooling) {
    PersonalData& p = ws->exam.personal();
    p = {"Kiss \xC9va", "KE01", "1970.01.02.", "gimn\xE1zium", "2026.12.30.", "dr. Nagy", Sex::Female};
    ws->exam.marks().setCell(1, 4, "EV");
    ws->exam.marks().setCell(4, 4, "(NE)");
    setAnswer(4, "valami\r\n");
    ws->fomenu->jvizsglat1->trigger();
    EXPECT_EQ(p, (PersonalData{"", "KE01", "", "gimn\xE1zium", "", "", Sex::Male}));
    EXPECT_EQ(ws->exam.marks().cell(1, 4), "");
    EXPECT_EQ(ws->exam.marks().cell(4, 4), "");
    EXPECT_EQ(ws->exam.marks().cell(0, 4), "4.");  // the picture column stays
    for (int n = 1; n <= 24; ++n) EXPECT_EQ(answer(n), "") << n;
    EXPECT_EQ(ws->exam.CurrentExamFile(), "noname.fkt");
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
    EXPECT_EQ(ws->exam.CurrentExamFile(), kArchive + "\\ELSO.fkt");
    const ExaminationFile saved = LoadExaminationFile(drive, kArchive + "\\ELSO.fkt");
    EXPECT_EQ(saved.answers[1], platform::Lines{"el\xF5z\xF5"});

    // The next save proposes the file just written; cancelling changes nothing.
    platform.fileChoices = {std::nullopt};
    ws->fomenu->Ment1->trigger();
    EXPECT_EQ(platform.dialogs[1].fileName, kArchive + "\\ELSO.fkt");
    EXPECT_EQ(ws->exam.CurrentExamFile(), kArchive + "\\ELSO.fkt");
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
    EXPECT_EQ(ws->exam.marks().cell(6, 1), "0.0");  // recomputed although cancelled
    EXPECT_EQ(ws->exam.CurrentExamFile(), "");

    platform.fileChoices = {"c:\\masik\\other.fkt"};
    ws->fomenu->Betlt1->trigger();
    EXPECT_EQ(ws->exam.CurrentExamFile(), "c:\\masik\\other.fkt");
    EXPECT_EQ(ws->exam.personal().name, "Teszt");
    EXPECT_EQ(ws->exam.personal().code, "OTHER");
    EXPECT_EQ(ws->exam.personal().sex, Sex::Female);
    EXPECT_EQ(ws->exam.marks().cell(2, 1), "NM");
    EXPECT_EQ(ws->exam.marks().cell(6, 1), "1");
    EXPECT_EQ(ws->exam.gcr().GcrTotal, 1.0);
}

// Marks that mark entry never writes are read as they stand, and a message names their pictures before the
// personal-data form opens, with the lines the reader skipped and a sex line it read as female.
TEST_F(CurrentExaminationTest, UnusualMarksAreReadAndTheirPicturesNamed) {
    MarkingGrid marks;
    marks.setCell(MarkColumn::OD, 3, "EVIVMV");
    marks.setCell(MarkColumn::ED, 3, "NE");
    marks.setCell(MarkColumn::OD, 9, "NE");  // a code of another column
    marks.setCell(MarkColumn::NP, 12, "KE");
    std::string bytes =
        FormatExaminationFile(PersonalData{"Furcsa", "", "", "", "", "", Sex::Male}, marks, {});
    bytes.replace(bytes.find("\r\n1\r\n"), 5, "\r\nx\r\n");  // a sex line the program does not write
    bytes.insert(bytes.find("[1]\r\n"), "EV,,,;\r\n");       // a 25th MarkLine, line 31
    drive.put(kArchive + "\\furcsa.fkt", bytes);
    platform.fileChoices = {kArchive + "\\furcsa.fkt"};
    ws->fomenu->Betlt1->trigger();
    EXPECT_EQ(ws->exam.marks().cell(MarkColumn::OD, 3), "EVIVMV");
    EXPECT_EQ(ws->exam.marks().cell(MarkColumn::OD, 9), "NE");
    EXPECT_EQ(ws->exam.personal().sex, Sex::Female);
    EXPECT_EQ(ws->exam.marks().cell(MarkColumn::GcrPoints, 12), "1");  // the small key's KE
    const std::vector<std::string> calls = {platform.calls.end() - 2, platform.calls.end()};
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_TRUE(calls[0].starts_with("message: " + UnusualMarksMessage({3, 9}) + "\n")) << calls[0];
    EXPECT_NE(calls[0].find(hu("A(z) 31. sort a program kihagyta")), std::string::npos) << calls[0];
    EXPECT_NE(calls[0].find(hu("nőként olvasta be")), std::string::npos) << calls[0];
    EXPECT_EQ(calls[1], "modal: SzemAd");
}

TEST_F(CurrentExaminationTest, ABrokenFileLeavesTheExaminationAsItWas) {
    ws->exam.personal().name = "Marad";
    ws->exam.marks().setCell(1, 7, "EV");
    setAnswer(7, "megmarad\r\n");
    drive.put(kArchive + "\\rossz.fkt", "csak\r\nn\xE9h\xE1ny\r\nsor\r\n");
    platform.fileChoices = {kArchive + "\\rossz.fkt", kArchive + "\\nincs.fkt"};
    ws->fomenu->Betlt1->trigger();
    ws->fomenu->Betlt1->trigger();
    ASSERT_EQ(platform.messages.size(), 2u);
    EXPECT_NE(platform.messages[0].find("rossz.fkt"), std::string::npos);
    EXPECT_NE(platform.messages[1].find("nincs.fkt"), std::string::npos);
    EXPECT_EQ(ws->exam.personal().name, "Marad");
    EXPECT_EQ(ws->exam.marks().cell(1, 7), "EV");
    EXPECT_EQ(answer(7), "megmarad\r\n");
    EXPECT_EQ(ws->exam.marks().cell(6, 7), "");  // a failed reading skips the recomputation
    EXPECT_EQ(ws->exam.CurrentExamFile(), kArchive + "\\nincs.fkt");
    EXPECT_TRUE(platform.callsStartingWith("modal:").empty());
}

// The personal-data form, as the examiner fills it: a code, then "rendben".
void typeCodeAndConfirm(TSzemAd& form, const char* code) {
    form.Edit4->clear();
    QTest::keyClicks(form.Edit4, code);
    QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
}

TEST_F(CurrentExaminationTest, TheProposedNameFollowsItsFourEvents) {
    platform.onModal = [&](ui::Form&) { typeCodeAndConfirm(*ws->SzemAd, "ABC"); };
    ws->fomenu->jvizsglat1->trigger();
    EXPECT_EQ(ws->exam.CurrentExamFile(), kArchive + "\\ABC");
    platform.fileChoices = {kArchive + "\\ABC.fkt"};
    ws->fomenu->Ment1->trigger();
    EXPECT_EQ(platform.dialogs.back().fileName, kArchive + "\\ABC");
    EXPECT_TRUE(drive.has(kArchive + "\\ABC.fkt"));

    // A file opened from another folder: after "rendben" the archive and the code are proposed again.
    std::filesystem::create_directory(drive.root() / "masik");
    WriteExaminationFile(drive, "c:\\masik\\kov12.fkt", ws->exam.personal(), ws->exam.marks());
    platform.onModal = [&](ui::Form&) { QTest::mouseClick(ws->SzemAd->BitBtn1, Qt::LeftButton); };
    platform.fileChoices = {"c:\\masik\\kov12.fkt", std::nullopt};
    ws->fomenu->Betlt1->trigger();
    EXPECT_EQ(ws->exam.CurrentExamFile(), kArchive + "\\KOV12");
    ws->fomenu->Ment1->trigger();
    EXPECT_EQ(platform.dialogs.back().fileName, kArchive + "\\KOV12");

    // Two new examinations in a row keep the code of the one before them.
    platform.onModal = [&](ui::Form&) { QTest::mouseClick(ws->SzemAd->BitBtn1, Qt::LeftButton); };
    ws->fomenu->jvizsglat1->trigger();
    ws->fomenu->jvizsglat1->trigger();
    EXPECT_EQ(ws->exam.personal().code, "KOV12");
    EXPECT_EQ(ws->SzemAd->Edit4->text(), "KOV12");
}

TEST_F(CurrentExaminationTest, SavingOverAnExistingFileAsksFirst) {
    const std::string old = kArchive + "\\REGI.fkt", other = kArchive + "\\UJ.fkt";
    drive.put(old,
              "a kor\xE1"
              "bbi vizsg\xE1lat");
    ws->exam.personal().name = "\xDAj alany";
    const std::string question = hu("A(z) ") + old + hu(" fájl már létezik.\nFelülírja?");

    // "Nem": the dialog opens again with the name just chosen; another name is saved without a question.
    platform.fileChoices = {old, other};
    platform.answers = {false};
    EXPECT_TRUE(ws->exam.save());
    EXPECT_EQ(platform.callsStartingWith("question"), std::vector<std::string>{"question: " + question});
    ASSERT_EQ(platform.dialogs.size(), 2u);
    EXPECT_EQ(platform.dialogs[1].fileName, old);
    EXPECT_EQ(drive.get(old),
              "a kor\xE1"
              "bbi vizsg\xE1lat");
    EXPECT_EQ(LoadExaminationFile(drive, other).personal.name, "\xDAj alany");

    // "Nem" and then cancelling: nothing written; "Igen": replaced.
    platform.fileChoices = {old, std::nullopt, old};
    platform.answers = {false, true};
    EXPECT_FALSE(ws->exam.save());
    EXPECT_EQ(drive.get(old),
              "a kor\xE1"
              "bbi vizsg\xE1lat");
    EXPECT_EQ(ws->exam.CurrentExamFile(), other);
    EXPECT_TRUE(ws->exam.save());
    EXPECT_EQ(LoadExaminationFile(drive, old).personal.name, "\xDAj alany");
    EXPECT_TRUE(platform.answers.empty());
}

// The ways the examiner changes an examination, each of which makes it hold unsaved work.
struct Change {
    const char* name;
    std::function<void(test::FakePlatform&, WindowSet&)> make;
};

void typeAnswer(WindowSet& ws, const char* text) {
    QTest::mouseClick(ws.KepForm->SpeedButtons[4], Qt::LeftButton);  // picture 5
    QTest::keyClicks(ws.valasz->Memo1, text);
}

void pressMark(WindowSet& ws) {
    QTest::mousePress(ws.Jeloles->MarkButtons[0], Qt::LeftButton);  // EV on the current picture
}

const Change kChanges[] = {
    {"Mark", [](test::FakePlatform&, WindowSet& ws) { pressMark(ws); }},
    {"Name", [](test::FakePlatform&, WindowSet& ws) { QTest::keyClicks(ws.SzemAd->Edit1, "Kiss"); }},
    {"Sex",
     [](test::FakePlatform&, WindowSet& ws) {
         ws.SzemAd->RadioButton2->setChecked(true);
         QTest::mouseClick(ws.SzemAd->BitBtn1, Qt::LeftButton);
     }},
    {"Answer", [](test::FakePlatform&, WindowSet& ws) { typeAnswer(ws, "Jaj"); }},
    {"Deletion",
     [](test::FakePlatform& platform, WindowSet& ws) {
         pressMark(ws);
         platform.fileChoices = {kArchive + "\\ELOTTE.fkt"};
         if (platform::fileExists(ws.drive, kArchive + "\\ELOTTE.fkt")) platform.answers = {true};  // replace
         ws.exam.save();  // saved: unmodified, and then the mark is deleted
         platform.onModal = [](ui::Form& form) {
             auto& dialog = dynamic_cast<TJelCsere&>(form);
             QTest::mouseClick(dialog.Buttons[0], Qt::LeftButton);
             QTest::mouseClick(dialog.OKBtn, Qt::LeftButton);
         };
         QTest::mouseClick(ws.Jeloles->BitBtn13, Qt::LeftButton);
         platform.onModal = {};
     }},
};

class ModifiedFlagTest : public CurrentExaminationTest, public ::testing::WithParamInterface<Change> {
protected:
    std::size_t questions() const { return platform.callsStartingWith("question3: ").size(); }
};

TEST_P(ModifiedFlagTest, NewAndOpenAskBeforeTheyReplaceUnsavedWork) {
    const std::string saved = kArchive + "\\MENTETT.fkt";
    // Unmodified: no question. A read and its "rendben" leave the examination unmodified.
    platform.onModal = [&](ui::Form&) { QTest::mouseClick(ws->SzemAd->BitBtn1, Qt::LeftButton); };
    ws->fomenu->jvizsglat1->trigger();
    platform.onModal = {};
    EXPECT_FALSE(ws->exam.modified());

    GetParam().make(platform, *ws);
    ASSERT_TRUE(ws->exam.modified());
    const JournalRecord changed = ws->exam.record();
    const std::size_t modals = platform.callsStartingWith("modal:").size();

    // "Mégse", and "Igen" with the save dialog cancelled: nothing is replaced.
    platform.threeWayAnswers = {ui::Answer::Cancel, ui::Answer::Cancel, ui::Answer::Yes};
    platform.fileChoices = {std::nullopt};
    ws->fomenu->jvizsglat1->trigger();
    ws->fomenu->Betlt1->trigger();
    ws->fomenu->jvizsglat1->trigger();
    EXPECT_EQ(questions(), 3u);
    EXPECT_EQ(
        platform.callsStartingWith(hu("question3: Az aktuális vizsgálat változásai nincsenek elmentve."))
            .size(),
        3u);
    EXPECT_TRUE(platform.callsStartingWith("open:").empty());
    EXPECT_EQ(platform.callsStartingWith("modal:").size(), modals);
    EXPECT_EQ(ws->exam.record(), changed);
    EXPECT_TRUE(ws->exam.modified());

    // "Igen" and saved: the file holds the change, then the new examination starts.
    platform.threeWayAnswers = {ui::Answer::Yes};
    platform.fileChoices = {saved};
    ws->fomenu->jvizsglat1->trigger();
    const ExaminationFile file = LoadExaminationFile(drive, saved);
    for (int p = 1; p <= kPictureCount; ++p)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(file.marks[p - 1][c], changed.marks[p - 1][c]);
    EXPECT_EQ(file.personal.name, changed.personal.name);
    if (changed.answer) {
        EXPECT_EQ(file.answers[4], platform::splitLines(*changed.answer));
    }
    EXPECT_FALSE(ws->exam.modified());
    EXPECT_EQ(ws->exam.personal().name, "");

    // "Nem": the change is given up and the file is read.
    GetParam().make(platform, *ws);
    platform.threeWayAnswers = {ui::Answer::No};
    platform.fileChoices = {saved};
    ws->fomenu->Betlt1->trigger();
    EXPECT_EQ(ws->exam.CurrentExamFile(), saved);
    EXPECT_FALSE(ws->exam.modified());
    EXPECT_FALSE(JournalPresent(drive));
    EXPECT_TRUE(platform.threeWayAnswers.empty());
}

INSTANTIATE_TEST_SUITE_P(EachChange, ModifiedFlagTest, ::testing::ValuesIn(kChanges),
                         [](const auto& tested) { return std::string(tested.param.name); });

class RecoveryTest : public CurrentExaminationTest {
protected:
    // The examiner's work: a name, the sex, a mark on picture 1 and an answer being typed on picture 5.
    JournalRecord work() {
        QTest::keyClicks(ws->SzemAd->Edit1, "Kiss");
        ws->SzemAd->RadioButton2->setChecked(true);
        QTest::mouseClick(ws->SzemAd->BitBtn1, Qt::LeftButton);
        pressMark(*ws);
        typeAnswer(*ws, "Jaj");
        return ws->exam.record();
    }
    // The process dies: no exit question, nothing written at its end.
    void crashAndStart(std::vector<std::string> commandLine = {}) {
        ws.reset();
        startProgram(std::move(commandLine));
    }
};

TEST_F(RecoveryTest, AfterACrashTheUnsavedExaminationIsOfferedBack) {
    const JournalRecord before = work();
    ASSERT_TRUE(before.answer.has_value());
    crashAndStart();
    platform.answers = {true};  // "Helyreállítja?" Igen
    unlock();
    const auto asked = platform.callsStartingWith("question: ");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].find(hu("nem szabályosan ért véget")), std::string::npos);
    EXPECT_NE(asked[0].find("Kiss"), std::string::npos);
    EXPECT_EQ(ws->exam.record(), before);
    EXPECT_TRUE(ws->exam.modified());
    EXPECT_EQ(ws->SzemAd->Edit1->text(), "Kiss");
    EXPECT_TRUE(ws->SzemAd->RadioButton2->isChecked());
    EXPECT_EQ(ws->state.CurrentPicture, 5);
    EXPECT_EQ(ws->valasz->Memo1->toPlainText(), "Jaj");
    EXPECT_EQ(ws->exam.marks().cell(MarkColumn::GcrPoints, 1), "0.0");  // the GCR follows the restored marks
    EXPECT_EQ(ParseJournal(ReadJournal(drive)->record), before);        // a second crash loses nothing either

    crashAndStart();
    platform.answers = {false};  // Nem: the journal goes
    unlock();
    EXPECT_FALSE(JournalPresent(drive));
    EXPECT_EQ(ws->exam.personal().name, "");
    EXPECT_FALSE(ws->exam.modified());
}

TEST_F(RecoveryTest, ARestoredExaminationIsNotReplacedByTheStartCommandUnasked) {
    PersonalData other;
    other.name = "M\xE1sik";
    WriteExaminationFile(drive, kArchive + "\\MASIK.fkt", other, MarkingGrid{});
    work();
    crashAndStart({"_tan", kArchive + "\\MASIK.fkt"});
    platform.answers = {true};
    platform.threeWayAnswers = {ui::Answer::Cancel};
    unlock();
    EXPECT_EQ(platform.callsStartingWith("question3: ").size(), 1u);
    EXPECT_EQ(ws->exam.personal().name, "Kiss");
}

TEST_F(RecoveryTest, ACleanExitLeavesNothingToRestoreUnlessTheSaveAskedForDidNotHappen) {
    work();
    platform.answers = {true, true};  // leave, save: the dialog cancelled
    platform.fileChoices = {std::nullopt};
    EXPECT_TRUE(ws->fomenu->close());
    EXPECT_TRUE(JournalPresent(drive));

    crashAndStart();
    platform.answers = {true, true, false};  // restore; then leave without saving
    unlock();
    EXPECT_TRUE(ws->fomenu->close());
    EXPECT_FALSE(JournalPresent(drive));
    EXPECT_EQ(drive.get(paths::AnswerFile(5)), "Jaj\r\n");  // the typed answer is kept, as at every exit
}

TEST_F(RecoveryTest, ADamagedJournalIsSetAsideWithAMessage) {
    crashAndStart();
    drive.put(JournalFiles[0], "FKT-NAPLO-RESZ 1 20 0\r\nFKT-NAPLO 1\r\n5:Kiss");  // damaged by hand or disk
    unlock();
    EXPECT_TRUE(platform.callsStartingWith("question: ").empty());
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_NE(platform.messages[0].find(JournalFiles[0] + DamagedJournalSuffix), std::string::npos);
    EXPECT_FALSE(JournalPresent(drive));
    EXPECT_EQ(drive.get(JournalFiles[0] + DamagedJournalSuffix),
              "FKT-NAPLO-RESZ 1 20 0\r\nFKT-NAPLO 1\r\n5:Kiss");
}

}  // namespace
}  // namespace fkt
