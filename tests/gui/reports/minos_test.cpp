/*
 * Exercises the situation analysis window: the fields collecting the marks of picture groups, the
 * memo with the interpretation text, the picture tabs and the yellow highlight. Activation
 * collects the marks afresh and loads the general text, but leaves the highlight where the last
 * button put it. The tests therefore show and activate the window explicitly before they read its
 * contents, and then compare the memo with the files on the test drive.
 */
#include "reports/minos.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTextCursor>
#include <QToolButton>

#include "model/paths.h"
#include "platform/cp1250.h"
#include "platform/text_file.h"
#include "reports/notes.h"
#include "shell/fo_menu.h"
#include "support/app_fixture.h"
#include "ui/text.h"

namespace fkt {
namespace {

namespace fs = std::filesystem;

const std::string kGeneral = "c:\\kelmar\\fkt\\help\\Min_alt.txt";
const QColor kYellow(255, 255, 0);

class SituationAnalysisTest : public test::AppTest {
protected:
    // The program stays locked here, since most tests show the window directly; the test that goes
    // through the menu unlocks it first.
    SituationAnalysisTest() {
        drive.installShippedTree();
        startProgram();
    }
    TMinos_elemz& minos() { return *ws->Minos_elemz; }
    void open() {
        minos().show();
        test::activate(minos());
    }
    // Another window has to become active first, so that the return is a fresh activation.
    void leaveAndComeBack() {
        test::activate(*ws->Notesz);
        test::activate(minos());
    }
    std::string memo() { return ui::fromQt(minos().Memo1->toPlainText()); }
    // Passes the file through the same line joining and conversion as the memo's text, so that
    // differing line ends cannot upset the comparison.
    std::string text(const std::string& file) {
        return ui::fromQt(ui::linesToQt(platform::readLines(drive, file)));
    }
    static QColor colour(QWidget* w) { return w->palette().color(QPalette::Window); }
    // A real click also reaches a tab that is already selected, where setCurrentIndex would do
    // nothing.
    void clickTab(QTabBar* tabs, int index) {
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
    }
};

// Nothing has activated the window yet, so the mark fields still show their own names and no
// picture is loaded.
TEST_F(SituationAnalysisTest, StartsWithItsDesignTexts) {
    EXPECT_EQ(minos().Felettes->text(), "Felettes");
    EXPECT_EQ(minos().Agressziv->text(), "Agressziv");
    EXPECT_EQ(minos().Enyhitett->text(), "Enyhitett");
    for (QLineEdit* f : minos().marksFields()) EXPECT_FALSE(f->isEnabled());
    EXPECT_EQ(minos().Ssz->text(), "Ssz");
    EXPECT_FALSE(minos().Ssz->isEnabled());
    EXPECT_TRUE(minos().Image1->pixmap().isNull());
    EXPECT_FALSE(minos().BitBtn2->isEnabled());
    EXPECT_EQ(minos().GroupBox2->title(), QString::fromUtf8("Felettesén-fenyegető helyzetek:"));
    QStringList tabs;
    for (int i = 0; i < minos().TabSet1->count(); ++i) tabs << minos().TabSet1->tabText(i);
    EXPECT_EQ(tabs.join(' '), "2. 4. 5. 10. 16. 17. 19.");
    for (QTabBar* t : minos().tabSets()) EXPECT_EQ(t->currentIndex(), 0);
    EXPECT_EQ(colour(minos().Panel2), kYellow);
}

TEST_F(SituationAnalysisTest, ActivationFillsTheMarksFieldsAndLoadsTheGeneralText) {
    ws->exam.marks().setCell(MarkColumn::ED, 2, "NI");
    ws->exam.marks().setCell(MarkColumn::NP, 2, "KI");
    ws->exam.marks().setCell(MarkColumn::OD, 4, "EV");
    ws->exam.marks().setCell(MarkColumn::OD, 3, "MV");  // not in any group
    open();
    // Marks are gathered picture by picture, each followed by a comma, the last included. Picture
    // 2 gives NI and KI, then picture 4 gives EV; going column by column from O-D would put EV
    // first.
    EXPECT_EQ(minos().Felettes->text(), "NI,KI,EV,");
    EXPECT_EQ(minos().Agressziv->text(), "");
    EXPECT_EQ(memo(), text(kGeneral));
    EXPECT_EQ(minos().AnalysisTextFile(), kGeneral);

    // A mark set while the window is open appears only at the next activation, and it keeps its
    // parentheses.
    ws->exam.marks().setCell(MarkColumn::Parenthesised, 7, "(NE)");
    leaveAndComeBack();
    EXPECT_EQ(minos().Agressziv->text(), "(NE),");
}

TEST_F(SituationAnalysisTest, TabsShowTheirPictures) {
    open();
    clickTab(minos().TabSet1, 3);
    EXPECT_EQ(minos().TabSet1->currentIndex(), 3);
    EXPECT_EQ(minos().Ssz->text(), "10.");
    EXPECT_FALSE(minos().Image1->pixmap().isNull());
    minos().TabSet3->setCurrentIndex(2);  // the keyboard changes the tab too
    EXPECT_EQ(minos().Ssz->text(), "15.");

    // Each press loads once: a missing picture is reported once, also on the tab already selected.
    fs::remove(drive.drive().hostPath(paths::PictureFile(13)));
    // This click both presses the tab and changes the current index. If each of the two loaded the
    // picture, there would be two messages.
    clickTab(minos().TabSet2, 2);
    EXPECT_EQ(minos().Ssz->text(), "13.");
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_NE(platform.messages[0].find("13.bmp"), std::string::npos);
    // The index does not change now, yet the press tries the picture again, which brings the
    // running total of messages to two.
    clickTab(minos().TabSet2, 2);
    EXPECT_EQ(platform.messages.size(), 2u);
    // This tab stayed selected while the other tab sets changed the picture, so the press alone
    // has to bring picture 10 back.
    clickTab(minos().TabSet1, 3);
    EXPECT_EQ(minos().Ssz->text(), "10.");
    EXPECT_EQ(platform.messages.size(), 2u);
}

TEST_F(SituationAnalysisTest, GroupButtonsShowTextHighlightAndPictureAndActivationKeepsTheHighlight) {
    open();
    // Panel2 has the highlight at this point, so GroupBox2 supplies the ordinary colour for the
    // comparisons below.
    const QColor plain = colour(minos().GroupBox2);
    EXPECT_NE(plain, kYellow);
    QTest::mouseClick(minos().SpeedButton2, Qt::LeftButton);
    EXPECT_EQ(memo(), text("c:\\kelmar\\fkt\\help\\Min_2.txt"));
    EXPECT_EQ(colour(minos().GroupBox1), kYellow);
    EXPECT_EQ(colour(minos().GroupBox2), plain);
    EXPECT_EQ(colour(minos().GroupBox3), plain);
    EXPECT_EQ(colour(minos().Panel2), plain);
    EXPECT_EQ(minos().Ssz->text(), "7.");

    // Coming back resets the text but not the highlight, so the memo then shows the general text
    // while GroupBox1 is still yellow.
    leaveAndComeBack();
    EXPECT_EQ(memo(), text(kGeneral));
    EXPECT_EQ(colour(minos().GroupBox1), kYellow);

    QTest::mouseClick(minos().SpeedButton4, Qt::LeftButton);
    EXPECT_EQ(colour(minos().Panel2), kYellow);
    EXPECT_EQ(colour(minos().GroupBox1), plain);
    EXPECT_EQ(minos().Ssz->text(), "7.");  // the picture stays

    // A missing text: reported, the memo and the highlight stay, the file named is the one that failed.
    fs::remove(drive.drive().hostPath("c:\\kelmar\\fkt\\help\\Min_3.txt"));
    QTest::mouseClick(minos().SpeedButton3, Qt::LeftButton);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(memo(), text(kGeneral));
    // The name is that of the last file tried, not of the text on display. The highlight moves
    // only once a text has loaded, so it stays on Panel2.
    EXPECT_EQ(minos().AnalysisTextFile(), "c:\\kelmar\\fkt\\help\\Min_3.txt");
    EXPECT_EQ(colour(minos().Panel2), kYellow);
}

TEST_F(SituationAnalysisTest, NoteszbeCopiesTheSelection) {
    open();
    QTextCursor c = minos().Memo1->textCursor();
    c.setPosition(0);
    // Keeping the anchor at 0 selects the first five characters. The notepad receives just those,
    // followed by a line end and an empty line.
    c.setPosition(5, QTextCursor::KeepAnchor);
    minos().Memo1->setTextCursor(c);
    QTest::mouseClick(minos().Notesz_Gomb, Qt::LeftButton);
    EXPECT_EQ(drive.get(paths::NotepadFile), memo().substr(0, 5) + "\r\n\r\n");
}

TEST_F(SituationAnalysisTest, TheMenuOpensItWithEighteenMarkedPictures) {
    unlock();
    for (int p = 1; p <= 18; ++p) ws->exam.marks().setCell(MarkColumn::OD, p, "EV");
    ws->fomenu->Minsgielemzs1->trigger();
    EXPECT_TRUE(minos().isVisible());
    test::activate(minos());
    // One EV appears for each picture of this group among the 18 marked ones, which makes three.
    EXPECT_EQ(minos().Enyhitett->text(), "EV,EV,EV,");
}

}  // namespace
}  // namespace fkt
