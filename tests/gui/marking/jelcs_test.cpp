/*
 * Drives the dialog that deletes marks of the current picture, mostly by way of the marking
 * window's delete button. The fixture sets the four mark cells of picture 6, and platform.onModal
 * runs while the dialog is open, so a test can read the button captions, press some and confirm
 * with OK. Afterwards the cells are read back from the examination's grid. The seven buttons
 * follow the cells: two each for OD, ED and NP, then one for the parenthesised mark.
 */
#include "marking/jelcs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QPushButton>
#include <QTest>

#include "marking/jelol.h"
#include "platform/cp1250.h"
#include "support/app_fixture.h"
#include "ui/text.h"

namespace fkt {
namespace {

class DeletionDialogTest : public test::AppTest {
protected:
    void SetUp() override {
        startProgram();
        // setRow and row work on picture 6 by its number, so the current picture has to agree with
        // them.
        ws->state.CurrentPicture = 6;
    }
    void setRow(const char* od, const char* ed, const char* np, const char* paren) {
        MarkingGrid& g = ws->exam.marks();
        g.setCell(MarkColumn::OD, 6, od);
        g.setCell(MarkColumn::ED, 6, ed);
        g.setCell(MarkColumn::NP, 6, np);
        g.setCell(MarkColumn::Parenthesised, 6, paren);
    }
    std::string row() const {
        const MarkingGrid& g = ws->exam.marks();
        return g.cell(1, 6) + "/" + g.cell(2, 6) + "/" + g.cell(3, 6) + "/" + g.cell(4, 6);
    }
    // The buttons as the dialog shows them: caption, or "-" for a disabled one.
    std::string faces(const TJelCsere& d) const {
        std::string out;
        // Each button adds a space after itself, so the expected strings end in one as well.
        for (QPushButton* b : d.Buttons) out += (b->isEnabled() ? ui::fromQt(b->text()) : "-") + " ";
        return out;
    }
    // Opens the dialog through the delete button, pressing the given buttons (1..7) before OK.
    std::string openAndPress(std::vector<int> pressed) {
        std::string seen;
        // Has to be set before the click below, which returns only after the dialog has been dealt
        // with.
        platform.onModal = [&](ui::Form& form) {
            auto& d = dynamic_cast<TJelCsere&>(form);
            seen = faces(d);
            EXPECT_TRUE(d.OKBtn->hasFocus());
            for (int k : pressed) QTest::mouseClick(d.Buttons[k - 1], Qt::LeftButton);
            QTest::mouseClick(d.OKBtn, Qt::LeftButton);
            EXPECT_FALSE(d.isVisible());
        };
        ws->Jeloles->BitBtn13Click();
        return seen;
    }
};

TEST_F(DeletionDialogTest, ShowsTheMarksOfTheCurrentPictureAndDeletesThePressedOnes) {
    setRow("EVMV", "", "KE", "(NI)");
    // Button 1 is EV and button 7 is (NI), so "EVMV" shrinks to "MV", the parenthesised cell
    // becomes empty and KE stays.
    EXPECT_EQ(openAndPress({1, 7}), "EV MV - - KE - (NI) ");
    EXPECT_EQ(row(), "MV//KE/");
    for (QPushButton* b : ws->JelCsere->Buttons) EXPECT_FALSE(b->isChecked());  // released for the next time

    // The captions follow the row at each opening; a second click releases a button.
    ws->state.CurrentPicture = 7;
    ws->exam.marks().setCell(MarkColumn::ED, 7, "NEII");
    // Button 3 (NE) stays pressed, while button 4 (II) is pressed and released again, so "NEII"
    // loses only NE.
    EXPECT_EQ(openAndPress({3, 4, 4}), "- - NE II - - - ");
    EXPECT_EQ(ws->exam.marks().cell(MarkColumn::ED, 7), "II");
}

TEST_F(DeletionDialogTest, OkWithNothingPressedKeepsTheRow) {
    setRow("", "", "", "");
    EXPECT_EQ(openAndPress({}), "- - - - - - - ");
    EXPECT_EQ(row(), "///");
    setRow("IV", "NM", "", "(KE)");
    EXPECT_EQ(openAndPress({}), "IV - NM - - - (KE) ");
    EXPECT_EQ(row(), "IV/NM//(KE)");
}

TEST_F(DeletionDialogTest, ReturnPressesOkAlsoAfterAToggleTookTheFocus) {
    setRow("EVMV", "", "KE", "");
    platform.onModal = [&](ui::Form& form) {
        auto& d = dynamic_cast<TJelCsere&>(form);
        QTest::mouseClick(d.Buttons[0], Qt::LeftButton);
        // With the focus on the toggle, Return must neither release it nor go unheard: EV is still
        // deleted and the dialog closes.
        d.Buttons[0]->setFocus();
        QTest::keyClick(d.Buttons[0], Qt::Key_Return);
        EXPECT_FALSE(d.isVisible());
    };
    ws->Jeloles->BitBtn13Click();
    EXPECT_EQ(row(), "MV//KE/");
}

TEST_F(DeletionDialogTest, OnlyOkClosesIt) {
    // Opened with show(), not modally, so the test itself can look at the dialog between the
    // events.
    ws->JelCsere->show();
    QCloseEvent close;
    QSpontaneKeyEvent::setSpontaneous(&close);
    QApplication::sendEvent(ws->JelCsere, &close);
    EXPECT_TRUE(ws->JelCsere->isVisible());
    QTest::mouseClick(ws->JelCsere->OKBtn, Qt::LeftButton);
    EXPECT_FALSE(ws->JelCsere->isVisible());
}

}  // namespace
}  // namespace fkt
