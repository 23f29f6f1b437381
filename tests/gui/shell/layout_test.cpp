/*
 * Checks how the two window arrangements, recording and marking, are read from their files,
 * applied and saved again. Choosing a mode in the menu switches the arrangement and places the
 * windows that its file names; the save command writes the current positions to the file of the
 * mode in force. Positions are read through shownAt(), because they are final only after the
 * platform has shown the window.
 */
#include "shell/window_layout.h"

#include <gtest/gtest.h>

#include <QScreen>
#include <QTest>

#include "marking/jelol.h"
#include "marking/kep.h"
#include "marking/valaszok.h"
#include "platform/text_file.h"
#include "shell/fo_menu.h"
#include "support/app_fixture.h"

namespace fkt {
namespace {

class LayoutTest : public test::AppTest {};

// Where a window's frame stands once the platform has shown it.
QPoint shownAt(QWidget& w) {
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
    // Exposure does not yet mean that the position has settled, so pending events get a moment to
    // run before the frame is read.
    QTest::qWait(50);
    return w.frameGeometry().topLeft();
}

TEST_F(LayoutTest, ArrangementsPutTheWindowsWhereTheirFilesSay) {
    platform::writeLines(drive, "c:\\kelmar\\fkt\\jeloles.cfg",
                         {"Fomenu=0,0,600,800;", "HelpAblak=300,300,346,475;", "InfoKeret=20,70,220,420;",
                          "Jeloles=400,70,242,376;", "Kepek=660,70,403,370;", "Peldatar=20,330,200,420;",
                          "Valasz=400,350,180,376;", "Instrukcio=420,310,300,560;", "vege"});
    startProgram();
    unlock();
    Tfomenu& m = *ws->fomenu;
    m.Jells1->trigger();
    EXPECT_EQ(shownAt(*ws->Jeloles), QPoint(400, 70));
    EXPECT_EQ(ws->valasz->geometry().size(), QSize(376, 180));  // height before width in the file
    EXPECT_TRUE(ws->Jeloles->isVisible());
    // The offscreen screen is 800 by 600: a window that would stand partly off it is kept inside.
    const QRect screen = ws->KepForm->screen()->availableGeometry();
    // The file asks for left 660 and width 370, which would end at 1030 on a screen 800 wide, so
    // the window is moved left. QRect::right() is the last column inside, 799 here, hence the + 1.
    EXPECT_EQ(shownAt(*ws->KepForm).x() + ws->KepForm->frameGeometry().width(), screen.right() + 1);

    // A moved window, saved, comes back there; the other arrangement's file is untouched.
    const std::string recording = drive.get("c:\\kelmar\\fkt\\felvetel.cfg");
    ws->Jeloles->move(12, 333);
    EXPECT_EQ(shownAt(*ws->Jeloles), QPoint(12, 333));
    m.Ablakkonfigurcimentse1->trigger();
    m.Felvtel1->trigger();
    EXPECT_EQ(shownAt(*ws->KepForm), QPoint(20, 70));
    EXPECT_FALSE(ws->Jeloles->isVisible());
    m.Jells1->trigger();
    EXPECT_EQ(shownAt(*ws->Jeloles), QPoint(12, 333));
    EXPECT_EQ(drive.get("c:\\kelmar\\fkt\\felvetel.cfg"), recording);
    // Jeloles is the fourth line, index 3. Only its left and top have changed; the size keeps the
    // file's order of height, then width.
    EXPECT_EQ(platform::readLines(drive, "c:\\kelmar\\fkt\\jeloles.cfg")[3], "Jeloles=12,333,242,376;");
    EXPECT_EQ(platform::readLines(drive, "c:\\kelmar\\fkt\\jeloles.cfg").back(), "vege");
}

// The mode and its tick are set before the file is read, so they remain after the failure, while
// the windows stay hidden.
TEST_F(LayoutTest, AMissingLayoutFileStopsTheArrangementAfterItsFirstSteps) {
    startProgram();
    unlock();
    platform::removeFile(drive, "c:\\kelmar\\fkt\\felvetel.cfg");
    ws->fomenu->Felvtel1->trigger();
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_NE(platform.messages[0].find("felvetel.cfg"), std::string::npos);
    EXPECT_TRUE(ws->fomenu->Felvtel1->isChecked());
    EXPECT_EQ(ws->state.LayoutMode, "felvetel");
    EXPECT_FALSE(ws->KepForm->isVisible());
    EXPECT_FALSE(ws->valasz->isVisible());
}

// Without a chosen mode there is no file to save to. Both files are removed first, so that any
// write would show.
TEST_F(LayoutTest, SavingBeforeAnyArrangementWritesNothing) {
    startProgram();
    unlock();
    platform::removeFile(drive, "c:\\kelmar\\fkt\\felvetel.cfg");
    platform::removeFile(drive, "c:\\kelmar\\fkt\\jeloles.cfg");
    ws->fomenu->Ablakkonfigurcimentse1->trigger();
    EXPECT_FALSE(drive.has("c:\\kelmar\\fkt\\felvetel.cfg"));
    EXPECT_FALSE(drive.has("c:\\kelmar\\fkt\\jeloles.cfg"));
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(LayoutTest, AMalformedLineLeavesItsWindowInPlace) {
    // The second Jeloles line has a letter for a number and the first Kepek line has three numbers
    // instead of four, so both are skipped. The last line is well formed but stands after "vege",
    // where reading ends.
    platform::writeLines(
        drive, "c:\\kelmar\\fkt\\jeloles.cfg",
        {"Jeloles=100,100,242,376;", "Jeloles=5,x,242,376;", "Kepek=1,2,3;", "vege", "Kepek=9,9,403,370;"});
    startProgram();
    unlock();
    const QPoint kep = ws->KepForm->framePosition();
    ws->fomenu->Jells1->trigger();
    EXPECT_EQ(shownAt(*ws->Jeloles), QPoint(100, 100));
    EXPECT_EQ(ws->KepForm->framePosition(), kep);
}

}  // namespace
}  // namespace fkt
