#include "marking/similar_panel.h"

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "archive/archive_files.h"
#include "marking/jelol.h"
#include "marking/valaszok.h"
#include "platform/text_file.h"
#include "shell/fo_menu.h"
#include "shell/window_layout.h"
#include "support/app_fixture.h"
#include "ui/text.h"

namespace fkt {
namespace {

class SimilarAnswersTest : public test::AppTest {
protected:
    // Archived answers to pictures 1 and 2, each file with marks of its own on both (an answer without
    // marks is no example of marking, and is not shown).
    void SetUp() override {
        put("AZONOS", "Nem baj, majd kifizetem!", "Elkéstem.", {"EV", "NE", "", "(KM)"});
        put("MAS", "Majd holnap kifizetem.", "Elnézést, elkéstem.", {"IV", "", "", ""});
        put("SEMMI", "Teljesen más szavak.", "Nem.", {"MV", "", "", ""});
        startProgram();
        unlock();
        ws->fomenu->Jells1->trigger();
        ws->Jeloles->BitBtn16->click();  // the similar answers shown
    }
    void put(const std::string& code, const std::string& first, const std::string& second,
             const MarkRow& marks) {
        test::ArchivedExam exam{.name = code, .markedPictures = 0};
        exam.answers[0] = first;
        exam.answers[1] = second;
        exam.marks[0] = exam.marks[1] = marks;
        test::PutExam(drive, code + ".fkt", test::ExamBytes(exam));
    }
    SimilarAnswersPanel& panel() { return *ws->Jeloles->Similar; }
    // The codes shown, once the lookup that the last change scheduled has run.
    std::vector<std::string> codesShown(std::size_t expected) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return panel().shown().size() == expected; }, 10000));
        QTest::qWait(400);  // and nothing else follows
        std::vector<std::string> codes;
        for (const auto& a : panel().shown()) codes.push_back(a.code);
        return codes;
    }
};

TEST_F(SimilarAnswersTest, AnEqualArchivedAnswerComesFirstWithItsMarksAndCode) {
    EXPECT_EQ(ws->Jeloles->height(), 242 + panel().height());
    ws->valasz->Memo1->setPlainText(ui::toQt(hu("nem baj, majd KIFIZETEM")));
    EXPECT_EQ(codesShown(2), (std::vector<std::string>{"AZONOS", "MAS"}));
    EXPECT_EQ(panel().StringGrid1->item(0, 0)->text(), "AZONOS");
    EXPECT_EQ(panel().StringGrid1->item(0, 1)->text(), "EV NE (KM)");
    EXPECT_EQ(panel().StringGrid1->item(0, 2)->text(), "Nem baj, majd kifizetem!");
    EXPECT_EQ(panel().StringGrid1->item(1, 1)->text(), "IV");
    EXPECT_TRUE(panel().StringGrid1->item(2, 0)->text().isEmpty());

    // The current subject's own files never: by its code.
    ws->exam.personal().code = "AZONOS";
    ws->valasz->Memo1->setPlainText(ui::toQt(hu("Nem baj, majd kifizetem!")));
    EXPECT_EQ(codesShown(1), std::vector<std::string>{"MAS"});
}

TEST_F(SimilarAnswersTest, FollowsThePictureAndShowsNothingWithoutASimilarAnswer) {
    platform::writeLines(drive, "c:\\kelmar\\fkt\\aktualis\\2.val", {hu("Bocs, elkéstem")});
    ws->Jeloles->BitBtn15Click();  // picture 2, its answer loaded into the answer window
    EXPECT_EQ(codesShown(2), (std::vector<std::string>{"AZONOS", "MAS"}));
    ws->Jeloles->BitBtn14Click();  // back to picture 1: the answer window stays on picture 2
    EXPECT_EQ(codesShown(0), std::vector<std::string>{});  // picture 1's file is empty
    ws->valasz->Memo1->setPlainText("xyz");
    EXPECT_EQ(codesShown(0), std::vector<std::string>{});
}

TEST_F(SimilarAnswersTest, HiddenTheWindowIsAsBeforeAndTheLayoutKeepsTheChoice) {
    ws->Jeloles->BitBtn16->click();
    EXPECT_FALSE(panel().isVisible());
    EXPECT_EQ(ws->Jeloles->size(), QSize(376, 242));
    ws->valasz->Memo1->setPlainText(ui::toQt(hu("Nem baj, majd kifizetem!")));
    QTest::qWait(500);
    EXPECT_TRUE(panel().shown().empty());  // nothing is looked up for a hidden panel

    SaveLayout(*ws, "jeloles");
    EXPECT_EQ(platform::readLines(drive, "c:\\kelmar\\fkt\\jeloles.cfg")[9], "HasonloValaszok=0;");
    ws->Jeloles->ShowSimilarAnswers(true);
    ApplyLayout(*ws, "jeloles");
    EXPECT_FALSE(ws->Jeloles->SimilarAnswersShown());
    ApplyLayout(*ws, "felvetel");  // a file of before: the choice stays
    EXPECT_FALSE(ws->Jeloles->SimilarAnswersShown());
    EXPECT_EQ(ws->Jeloles->size(), QSize(376, 242));
}

}  // namespace
}  // namespace fkt
