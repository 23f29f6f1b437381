// One examination from start to finish, through the real windows: new examination and personal data,
// recording answers picture by picture, marking by mouse presses, results, protocols, saving, and reading it
// back in a later run.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include "marking/exam_file.h"
#include "marking/jelol.h"
#include "marking/kep.h"
#include "marking/valaszok.h"
#include "model/number_text.h"
#include "model/paths.h"
#include "personal/szem_ad.h"
#include "platform/cp1250.h"
#include "platform/text_file.h"
#include "results/eredmeny.h"
#include "results/marks_fixture.h"
#include "shell/fo_menu.h"
#include "support/app_fixture.h"
#include "ui/text.h"

namespace fkt {
namespace {

// The code each picture gets: every code at least once, 20 pictures with one mark, 4 with two.
const char* const kMarks[24][2] = {
    {"NM", nullptr}, {"NI", nullptr}, {"NE", nullptr}, {"KI", nullptr}, {"NI", "KI"},    {"MV", nullptr},
    {"NE", nullptr}, {"KE", nullptr}, {"EV", nullptr}, {"KI", nullptr}, {"NM", nullptr}, {"KE", nullptr},
    {"EE", nullptr}, {"MV", nullptr}, {"NM", "KM"},    {"NI", nullptr}, {"II", nullptr}, {"KM", nullptr},
    {"II", "IV"},    {"EV", nullptr}, {"KE", nullptr}, {"MV", nullptr}, {"NE", "EV"},    {"NM", nullptr},
};

class ExaminationFlowTest : public test::AppTest {
protected:
    void SetUp() override {
        drive.installShippedTree();
        startProgram();
        unlock();
    }
    Tfomenu& menu() { return *ws->fomenu; }
    void pressMark(const char* code) {
        QPushButton* b = ws->Jeloles->MarkButtons[MarkCodeNumber(code) - 1];
        QTest::mousePress(b, Qt::LeftButton);
        QTest::mouseRelease(b, Qt::LeftButton);
    }
};

TEST_F(ExaminationFlowTest, FromNewExaminationToTheArchiveAndBack) {
    // "Új vizsgálat": the personal-data form, filled and confirmed.
    platform.onModal = [&](ui::Form&) {
        TSzemAd& f = *ws->SzemAd;
        f.Edit1->setText(QString::fromUtf8("Fekete Ödön"));  // typed; keyClicks knows no accented letters
        f.Edit4->clear();
        QTest::keyClicks(f.Edit4, "fo01");
        f.RadioButton2->setChecked(true);
        QTest::mouseClick(f.BitBtn1, Qt::LeftButton);
    };
    menu().jvizsglat1->trigger();
    EXPECT_EQ(ws->exam.personal().code, "FO01");
    EXPECT_EQ(ws->exam.personal().sex, Sex::Female);
    EXPECT_EQ(ws->exam.CurrentExamFile(), "c:\\kelmar\\fkt\\archivum\\FO01");

    // "Felvétel": an answer typed for every picture, each saved when the next picture is chosen.
    menu().Felvtel1->trigger();
    for (int p = 1; p <= 24; ++p) {
        QTest::mouseClick(ws->KepForm->SpeedButtons[p - 1], Qt::LeftButton);
        ws->valasz->Memo1->insertPlainText(QString::fromUtf8("válasz %1").arg(p));
    }
    // The last answer is still being typed when the examiner goes on to marking.
    EXPECT_EQ(drive.get(paths::AnswerFile(23)), hu("válasz 23") + "\r\n");
    EXPECT_EQ(drive.get(paths::AnswerFile(24)), "");

    // "Jelölés": marks by mouse presses, picture by picture through "következő kérdés".
    menu().Jells1->trigger();
    QTest::mouseClick(ws->KepForm->SpeedButtons[0], Qt::LeftButton);
    for (int p = 1; p <= 24; ++p) {
        ASSERT_EQ(ws->state.CurrentPicture, p);
        for (const char* code : kMarks[p - 1])
            if (code) pressMark(code);
        if (p < 24) QTest::mouseClick(ws->Jeloles->BitBtn15, Qt::LeftButton);
    }
    EXPECT_EQ(ws->exam.marks().cell(MarkColumn::ED, 5), "NI");
    EXPECT_EQ(ws->exam.marks().cell(MarkColumn::NP, 5), "KI");
    EXPECT_EQ(ws->exam.marks().cell(MarkColumn::ED, 19), "II");
    EXPECT_EQ(ws->exam.marks().cell(MarkColumn::OD, 19), "IV");
    EXPECT_EQ(MarkedCount(ws->exam.marks()), 24);
    const std::string gcrTotal = OneDecimal(ws->exam.gcr().GcrTotal);

    // "Eredmények": the sheet shows the figures of these marks for a woman.
    menu().Eredmnyek1->trigger();
    ASSERT_TRUE(ws->Eredm->isVisible());
    test::activate(*ws->Eredm);
    EXPECT_EQ(ui::fromQt(ws->Eredm->Fsz->text()), "24");
    EXPECT_EQ(ui::fromQt(ws->Eredm->GCRnyerspont->text()), gcrTotal);
    const ScoreProfile shown = ws->exam.profile();
    EXPECT_EQ(shown.AnswerCount, 24);
    EXPECT_EQ(shown.Raw_EV + shown.Raw_IV + shown.Raw_MV + shown.Raw_NE + shown.Raw_NI + shown.Raw_NM +
                  shown.Raw_KE + shown.Raw_KI + shown.Raw_KM,
              24);

    // "Kész jegyzőkönyv": the page holds the answer still being typed, and is handed to the browser.
    menu().Kszjegyzknyv1->trigger();
    EXPECT_EQ(platform.callsStartingWith("shell:"),
              std::vector<std::string>{"shell: c:\\kelmar\\fkt\\html\\FO01.html"});
    EXPECT_EQ(drive.get(paths::AnswerFile(24)), hu("válasz 24") + "\r\n");
    const std::string page = drive.get("c:\\kelmar\\fkt\\html\\FO01.html");
    EXPECT_NE(page.find(hu("válasz 24<BR>")), std::string::npos);
    EXPECT_NE(page.find(hu("Fekete Ödön (nő) FKT vizsgálata")), std::string::npos);

    // "Mentés" into the archive, then a later run reads it back whole.
    platform.fileChoices = {"c:\\kelmar\\fkt\\archivum\\FO01.fkt"};
    menu().Ment1->trigger();
    EXPECT_EQ(platform.dialogs.back().fileName, "c:\\kelmar\\fkt\\archivum\\FO01");
    const MarkingGrid marks = ws->exam.marks();
    const PersonalData personal = ws->exam.personal();

    startProgram();
    unlock();
    platform.onModal = [&](ui::Form&) { QTest::mouseClick(ws->SzemAd->BitBtn1, Qt::LeftButton); };
    for (int p = 1; p <= 24; ++p) platform::writeFile(drive, paths::AnswerFile(p), {});
    platform.fileChoices = {"c:\\kelmar\\fkt\\archivum\\FO01.fkt"};
    menu().Betlt1->trigger();
    EXPECT_EQ(ws->exam.personal(), personal);
    for (int p = 1; p <= 24; ++p)
        for (int c = MarkColumn::OD; c <= MarkColumn::Parenthesised; ++c)
            EXPECT_EQ(ws->exam.marks().cell(c, p), marks.cell(c, p)) << p << "/" << c;
    for (int p = 1; p <= 24; ++p)
        EXPECT_EQ(drive.get(paths::AnswerFile(p)), hu("válasz ") + std::to_string(p) + "\r\n");
    EXPECT_EQ(OneDecimal(ws->exam.gcr().GcrTotal), gcrTotal);
    EXPECT_EQ(ui::fromQt(ws->valasz->Memo1->toPlainText()), hu("válasz 1"));  // the current picture's answer
    EXPECT_TRUE(platform.messages.empty());
}

// The export and the finished protocol carry the figures of the marks and the sex as they are now, with the
// results sheet never shown.
TEST_F(ExaminationFlowTest, TheExportAndTheProtocolNeedNoResultsSheet) {
    PersonalData subject;
    subject.name = "Kiss";
    subject.code = "KISS";
    drive.put(paths::ArchiveFolder + std::string("\\KISS.fkt"),
              FormatExaminationFile(subject, test::WorkedExample(), Answers{}));
    platform.onModal = [&](ui::Form&) { QTest::mouseClick(ws->SzemAd->BitBtn1, Qt::LeftButton); };
    platform.fileChoices = {paths::ArchiveFolder + std::string("\\KISS.fkt")};
    menu().Betlt1->trigger();
    ASSERT_EQ(ws->exam.personal().code, "KISS");

    const std::string exportFile = paths::ExcelFolder + std::string("\\kiss.txt");
    const std::string page = "c:\\kelmar\\fkt\\html\\KISS.html";
    // The worked example's EV: 4.0, T 60 for a man and 57 for a woman (the sheet's " 4.0/60").
    for (const auto& [sex, tEV] : {std::pair{Sex::Male, "60"}, std::pair{Sex::Female, "57"}}) {
        ws->exam.personal().sex = sex;
        ws->exam.changed();
        platform.fileChoices = {exportFile};
        menu().MentsEXCELhez1->trigger();
        menu().Kszjegyzknyv1->trigger();
        EXPECT_EQ(platform::splitLines(drive.get(exportFile)).back().substr(0, 8),
                  std::string("Kiss;") + tEV + ";");
        EXPECT_NE(drive.get(page).find(std::string(" 4.0/") + tEV), std::string::npos) << tEV;
    }
    EXPECT_FALSE(ws->Eredm->isVisible());
    EXPECT_TRUE(platform.messages.empty());
}

}  // namespace
}  // namespace fkt
