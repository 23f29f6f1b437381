/*
 * Checks the short information window, which shows an interpretation text with the figure's values
 * and passes selected text to the notepad. It is filled either by a click on the results sheet or
 * directly through ShowShortInfo, and it hides when the sheet becomes active or its close button
 * is pressed.
 */
#include "reports/r_inf.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>

#include "platform/cp1250.h"
#include "results/eredmeny.h"
#include "results/lookups.h"
#include "support/app_fixture.h"
#include "ui/text.h"

namespace fkt {
namespace {

class ShortInfoTest : public test::AppTest {
protected:
    // Just the two texts these tests ask for are put on the drive. They can follow the program's
    // start because they are read when a figure is shown.
    void SetUp() override {
        startProgram();
        drive.put("c:\\kelmar\\fkt\\help\\egy_KI.txt", hu("Önhibáztató megoldás.\r\n"));
        drive.put("c:\\kelmar\\fkt\\help\\EXPminu.txt", "E\r\n");
    }
    TRovid_inf& info() { return *ws->Rovid_inf; }
};

TEST_F(ShortInfoTest, LooksAsDesignedWithReadOnlyFields) {
    TRovid_inf& w = info();
    EXPECT_EQ(w.size(), QSize(413, 228));
    EXPECT_EQ(w.palette().color(QPalette::Window), QColor(0, 255, 0));
    for (QLineEdit* e : {w.mutato, w.Tertek, w.mertek, w.kieg})
        EXPECT_TRUE(e->isReadOnly()) << e->objectName().toStdString();
    EXPECT_TRUE(w.Memo1->isReadOnly());
    EXPECT_EQ(w.Notesz_Gomb->text(), "Noteszbe");
    EXPECT_EQ(w.BitBtn1->text(), ui::toQt(hu("Bezár")));
    EXPECT_EQ(w.BitBtn2->text(), "Ment");
    EXPECT_FALSE(w.BitBtn2->isEnabled());
}

TEST_F(ShortInfoTest, HidesWhenTheResultsSheetIsClickedAndShowsAgainForTheNextFigure) {
    TEredm& sheet = *ws->Eredm;
    sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    // Calling the handler directly brings up the KI text without a mouse press that would activate
    // the sheet.
    sheet.ki_gombClick();
    ASSERT_TRUE(info().isVisible());
    // Showing it makes it the active window (the platform reports that a moment later).
    for (int i = 0; i < 100 && QApplication::activeWindow() != &info(); ++i) QTest::qWait(10);
    // The wait above lasts about a second at most. The window must really be active here, or
    // activating the sheet next would not be the change that hides it.
    ASSERT_EQ(QApplication::activeWindow(), &info());
    EXPECT_EQ(info().caption(), "c:\\kelmar\\fkt\\help\\egy_KI.txt");
    EXPECT_EQ(info().Memo1->toPlainText(), ui::toQt(hu("Önhibáztató megoldás.")));

    test::activate(sheet);  // the press on the sheet activates it
    EXPECT_FALSE(info().isVisible());
    // and the release clicks; with no marks T_EXP is 20
    QTest::mouseClick(sheet.findChild<QAbstractButton*>("E4"), Qt::LeftButton);
    EXPECT_TRUE(info().isVisible());
    EXPECT_EQ(ui::fromQt(info().mutato->text()), hu("E-összes"));
    // A T-score of 20 selects EXPminu.txt, the second text from SetUp; no message means that it
    // was found and read.
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(ShortInfoTest, CloseButtonHidesAndTheFieldsKeepTheirTexts) {
    // The values are, in order, the text file, the figure's name, its T-score, the degree and the
    // additional word.
    info().ShowShortInfo({"c:\\kelmar\\fkt\\help\\egy_KI.txt", "KI", "47", "norm.", hu("átlagos")});
    info().BitBtn1->click();
    EXPECT_FALSE(info().isVisible());
    EXPECT_EQ(ui::fromQt(info().kieg->text()), hu("átlagos"));
    // Hiding clears neither the fields nor the shared state, which still names the file shown
    // last.
    EXPECT_EQ(ws->state.HelpFile, "c:\\kelmar\\fkt\\help\\egy_KI.txt");
}

TEST_F(ShortInfoTest, NoteszbeCopiesOnlyTheSelectedPartIntoTheNotepad) {
    info().ShowShortInfo({"c:\\kelmar\\fkt\\help\\egy_KI.txt", "KI", "47", "norm.", hu("átlagos")});
    QTextCursor c = info().Memo1->textCursor();
    c.setPosition(0);
    c.setPosition(4, QTextCursor::KeepAnchor);  // "Önhi"
    info().Memo1->setTextCursor(c);
    QTest::mouseClick(info().Notesz_Gomb, Qt::LeftButton);
    // The four selected characters arrive in code page 1250, followed by a line end and an empty
    // line.
    EXPECT_EQ(drive.get("c:\\kelmar\\fkt\\notesz.txt"), hu("Önhi") + "\r\n\r\n");
}

}  // namespace
}  // namespace fkt
