#include "marking/valaszok.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <algorithm>
#include <filesystem>

#include "marking/exam_file.h"
#include "marking/instruk.h"
#include "marking/jelol.h"
#include "marking/kep.h"
#include "model/paths.h"
#include "platform/cp1250.h"
#include "platform/text_file.h"
#include "shell/fo_menu.h"
#include "support/app_fixture.h"
#include "ui/text.h"

namespace fkt {
namespace {

class RecordingTest : public test::AppTest {
protected:
    void SetUp() override {
        startProgram();
        unlock();
        ws->fomenu->Felvtel1->trigger();
    }
    void clickPicture(int n) { QTest::mouseClick(ws->KepForm->SpeedButtons[n - 1], Qt::LeftButton); }
    // Typed key by key, also the accented letters that keyClicks cannot give.
    void type(const char* utf8) {
        for (QChar c : QString::fromUtf8(utf8))
            QTest::sendKeyEvent(QTest::Click, ws->valasz->Memo1, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    std::string answerShown() const { return ui::fromQt(ws->valasz->Memo1->toPlainText()); }
    int pictureWidth() const { return ws->KepForm->Image1->pixmap().width(); }
    // The one pressed number button, or 0 when none or several are pressed.
    int pressedButton() const {
        int pressed = 0;
        for (int n = 1; n <= 24; ++n)
            if (ws->KepForm->SpeedButtons[n - 1]->isChecked()) pressed = pressed ? -1 : n;
        return std::max(pressed, 0);
    }
    // The picture, its captions, the current answer file and the field all name the same picture.
    void expectShowing(int n) const {
        EXPECT_EQ(ws->state.CurrentPicture, n);
        EXPECT_EQ(ws->state.CurrentAnswerFile, paths::AnswerFile(n));
        EXPECT_EQ(ws->valasz->caption(), hu("A(z) ") + std::to_string(n) + hu(". képre adott válasz"));
        EXPECT_EQ(ui::fromQt(ws->Jeloles->Edit1->text()), std::to_string(n) + ".");
        EXPECT_EQ(pressedButton(), n);
    }
};

TEST_F(RecordingTest, StartsOnPictureOneAndStepsThroughThePicturesSavingEachAnswer) {
    expectShowing(1);
    EXPECT_EQ(pictureWidth(), 1);
    EXPECT_EQ(ws->vv_instr->Memo1->toPlainText(), QString::fromUtf8("Instrukció"));

    drive.put(paths::AnswerFile(4), "M\xE1r megint?\r\n");
    clickPicture(3);
    type("Bocs\xC3\xA1nat!");  // "Bocsánat!"
    EXPECT_TRUE(ws->valasz->IsEdited());
    clickPicture(4);
    EXPECT_EQ(drive.get(paths::AnswerFile(3)), "Bocs\xE1nat!\r\n");
    expectShowing(4);
    EXPECT_EQ(pictureWidth(), 4);
    EXPECT_EQ(answerShown(), "M\xE1r megint?");
    EXPECT_FALSE(ws->valasz->IsEdited());
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), ws->valasz);  // the examiner types the next answer at once
    EXPECT_TRUE(ws->valasz->Memo1->hasFocus());
    clickPicture(3);
    EXPECT_EQ(answerShown(), "Bocs\xE1nat!");
    EXPECT_EQ(drive.get(paths::AnswerFile(4)), "M\xE1r megint?\r\n");  // not edited, not written

    // The current picture's button saves a pending edit and reloads it.
    QTest::keyClick(ws->valasz->Memo1, Qt::Key_Return);
    type("Jaj.");
    clickPicture(3);
    EXPECT_EQ(drive.get(paths::AnswerFile(3)), "Bocs\xE1nat!\r\nJaj.\r\n");
    EXPECT_EQ(answerShown(), "Bocs\xE1nat!\nJaj.");
    EXPECT_FALSE(ws->valasz->IsEdited());

    // A picture without an answer file shows an empty field; the file comes only with a typed answer.
    platform::removeFile(drive, paths::AnswerFile(5));
    clickPicture(5);
    EXPECT_EQ(answerShown(), "");
    clickPicture(6);
    EXPECT_FALSE(drive.has(paths::AnswerFile(5)));
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(RecordingTest, AnAnswerFileThatCannotBeWrittenStopsThePictureChange) {
    clickPicture(3);
    type("Nem az \xC3\xA9n hib\xC3\xA1m.");
    // A folder in place of the file: the write cannot replace it.
    platform::removeFile(drive, paths::AnswerFile(3));
    std::filesystem::create_directories(drive.drive().hostPath(paths::AnswerFile(3)) / "x");
    clickPicture(4);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_NE(platform.messages[0].find("3.val"), std::string::npos);
    expectShowing(3);
    EXPECT_EQ(pictureWidth(), 3);
    EXPECT_EQ(answerShown(), "Nem az \xE9n hib\xE1m.");
    EXPECT_TRUE(ws->valasz->IsEdited());  // the next change tries again
}

TEST_F(RecordingTest, APictureThatCannotBeLoadedCompletesTheChangeAndIsReportedOnce) {
    drive.put(paths::AnswerFile(5), "\xD6t\r\n");
    platform::removeFile(drive, paths::PictureFile(5));
    drive.put(paths::PictureFile(6), "not a bitmap");
    clickPicture(5);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_NE(platform.messages[0].find("5.bmp"), std::string::npos);
    expectShowing(5);
    EXPECT_TRUE(ws->KepForm->Image1->pixmap().isNull());
    EXPECT_EQ(answerShown(), "\xD6t");
    type("!");
    clickPicture(6);
    EXPECT_EQ(drive.get(paths::AnswerFile(5)), "\xD6t!\r\n");  // into its own picture's file
    ASSERT_EQ(platform.messages.size(), 2u);
    EXPECT_NE(platform.messages[1].find("6.bmp"), std::string::npos);
    expectShowing(6);
    clickPicture(7);
    EXPECT_EQ(pictureWidth(), 7);
}

TEST_F(RecordingTest, APendingAnswerReachesItsFileBeforeTheExaminationFileAndAtExit) {
    clickPicture(2);
    type("Elk\xC3\xA9stem.");
    platform.fileChoices = {std::string("c:\\kelmar\\fkt\\archivum\\kiss.fkt")};
    ws->fomenu->Ment1->trigger();
    EXPECT_EQ(drive.get(paths::AnswerFile(2)), "Elk\xE9stem.\r\n");
    const auto saved = LoadExaminationFile(drive, "c:\\kelmar\\fkt\\archivum\\kiss.fkt");
    EXPECT_EQ(saved.answers[1], platform::Lines{"Elk\xE9stem."});
    EXPECT_FALSE(ws->valasz->IsEdited());

    type(" Bocs.");
    platform.answers = {true, false};  // leave, without saving the examination
    EXPECT_TRUE(ws->fomenu->close());
    EXPECT_EQ(drive.get(paths::AnswerFile(2)), "Elk\xE9stem. Bocs.\r\n");
}

TEST_F(RecordingTest, AfterANewExaminationOrAReadFileTheFieldShowsTheFileUnedited) {
    platform::writeLines(drive, paths::AnswerFile(2), {"Ez a f\xE1jlban van."});
    WriteExaminationFile(drive, "c:\\kelmar\\fkt\\archivum\\nagy.fkt", {}, ws->exam.marks());
    platform::writeLines(drive, paths::AnswerFile(2), {});

    clickPicture(2);
    type("elavult");
    platform.fileChoices = {std::string("c:\\kelmar\\fkt\\archivum\\nagy.fkt")};
    platform.threeWayAnswers = {ui::Answer::No, ui::Answer::No};  // the typed answer is given up
    ws->fomenu->Betlt1->trigger();
    EXPECT_EQ(answerShown(), "Ez a f\xE1jlban van.");
    EXPECT_FALSE(ws->valasz->IsEdited());
    clickPicture(3);
    EXPECT_EQ(drive.get(paths::AnswerFile(2)), "Ez a f\xE1jlban van.\r\n");

    clickPicture(2);
    type("elavult");
    ws->fomenu->jvizsglat1->trigger();
    EXPECT_EQ(answerShown(), "");
    EXPECT_FALSE(ws->valasz->IsEdited());
    clickPicture(3);
    EXPECT_EQ(drive.get(paths::AnswerFile(2)), "");
}

// The closing line of its own picture's block would cut the answer short in the examination file: it never
// stands in the field, whether typed, pasted or made by joining lines. Other tags are answer text.
TEST_F(RecordingTest, TheClosingLineOfItsOwnPictureIsRefusedWhereItIsTyped) {
    clickPicture(2);
    type("elso sor");
    QTest::keyClick(ws->valasz->Memo1, Qt::Key_Return);
    type("[/2]");
    EXPECT_EQ(answerShown(), "elso sor\n[/2");
    EXPECT_EQ(platform.beeps, 1);
    EXPECT_NE(QToolTip::text().indexOf(QString::fromUtf8("„[/2]”")), -1) << QToolTip::text().toStdString();
    EXPECT_NE(QToolTip::text().indexOf(QString::fromUtf8("2. kép")), -1);
    ws->valasz->Memo1->undo();  // undo does not bring the line back either
    EXPECT_EQ(answerShown(), "elso sor\n[/2");
    platform.beeps = 1;

    ws->valasz->Memo1->moveCursor(QTextCursor::End);
    QGuiApplication::clipboard()->setText("\n[/1]\n[3]\n[/2]\nharmadik sor");
    ws->valasz->Memo1->paste();
    EXPECT_EQ(answerShown(), "elso sor\n[/2\n[/1]\n[3]\n[/2\nharmadik sor");
    EXPECT_EQ(platform.beeps, 2);

    ws->valasz->Memo1->setPlainText("[/2\n]");  // a deletion that joins two lines
    ws->valasz->Memo1->moveCursor(QTextCursor::Start);
    ws->valasz->Memo1->moveCursor(QTextCursor::EndOfLine);
    QTest::keyClick(ws->valasz->Memo1, Qt::Key_Delete);
    EXPECT_EQ(answerShown(), "[/2");
    EXPECT_EQ(platform.beeps, 3);

    clickPicture(3);
    type("[/2]");  // picture 2's closing line is text in picture 3
    EXPECT_EQ(answerShown(), "[/2]");
    EXPECT_EQ(platform.beeps, 3);
    clickPicture(4);
    platform.fileChoices = {std::string("c:\\kelmar\\fkt\\archivum\\tag.fkt")};
    ws->fomenu->Ment1->trigger();
    const auto saved = LoadExaminationFile(drive, "c:\\kelmar\\fkt\\archivum\\tag.fkt");
    EXPECT_EQ(saved.answers[1], platform::Lines{"[/2"});
    EXPECT_EQ(saved.answers[2], platform::Lines{"[/2]"});
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(RecordingTest, TheInstructionIsSavedWhenItsWindowIsClosed) {
    ws->vv_instr->Memo1->setPlainText(QString::fromUtf8("Mondja, mit válaszol!"));
    ws->vv_instr->close();
    EXPECT_FALSE(ws->vv_instr->isVisible());
    EXPECT_EQ(drive.get(paths::InstructionFile), "Mondja, mit v\xE1laszol!\r\n");
}

class InstructionTest : public test::AppTest {};

TEST_F(InstructionTest, AMissingInstructionIsReportedAndClosingCreatesIt) {
    platform::removeFile(drive, paths::InstructionFile);
    startProgram();
    EXPECT_EQ(platform.messages,
              std::vector<std::string>{hu("Egy fájl hiányzik, telepítse újra a programot!")});
    EXPECT_EQ(ws->vv_instr->Memo1->toPlainText(), "");
    ws->vv_instr->show();
    ws->vv_instr->close();
    EXPECT_TRUE(drive.has(paths::InstructionFile));
    EXPECT_EQ(drive.get(paths::InstructionFile), "");
}

}  // namespace
}  // namespace fkt
