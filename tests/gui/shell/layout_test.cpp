#include "shell/window_layout.h"

#include <gtest/gtest.h>

#include "marking/jelol.h"
#include "marking/kep.h"
#include "marking/valaszok.h"
#include "platform/text_file.h"
#include "shell/fo_menu.h"
#include "support/app_fixture.h"

namespace fkt {
namespace {

class LayoutTest : public test::AppTest {};

TEST_F(LayoutTest, ArrangementsPutTheWindowsWhereTheirFilesSay) {
    startProgram();
    unlock();
    Tfomenu& m = *ws->fomenu;
    m.Jells1->trigger();
    EXPECT_EQ(ws->Jeloles->pos(), QPoint(460, 70));
    EXPECT_EQ(ws->KepForm->pos(), QPoint(860, 70));
    EXPECT_EQ(ws->valasz->geometry().size(), QSize(376, 180));  // height before width in the file
    EXPECT_TRUE(ws->Jeloles->isVisible());

    // A moved window, saved, comes back there; the other arrangement's file is untouched.
    const std::string recording = drive.get("c:\\kelmar\\fkt\\felvetel.cfg");
    ws->Jeloles->move(-12, 333);
    m.Ablakkonfigurcimentse1->trigger();
    m.Felvtel1->trigger();
    EXPECT_EQ(ws->KepForm->pos(), QPoint(20, 70));
    EXPECT_FALSE(ws->Jeloles->isVisible());
    m.Jells1->trigger();
    EXPECT_EQ(ws->Jeloles->pos(), QPoint(-12, 333));
    EXPECT_EQ(drive.get("c:\\kelmar\\fkt\\felvetel.cfg"), recording);
    EXPECT_EQ(platform::readLines(drive, "c:\\kelmar\\fkt\\jeloles.cfg")[3], "Jeloles=-12,333,242,376;");
    EXPECT_EQ(platform::readLines(drive, "c:\\kelmar\\fkt\\jeloles.cfg").back(), "vege");
}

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
    platform::writeLines(
        drive, "c:\\kelmar\\fkt\\jeloles.cfg",
        {"Jeloles=100,100,242,376;", "Jeloles=5,x,242,376;", "Kepek=1,2,3;", "vege", "Kepek=9,9,403,370;"});
    startProgram();
    unlock();
    const QPoint kep = ws->KepForm->pos();
    ws->fomenu->Jells1->trigger();
    EXPECT_EQ(ws->Jeloles->pos(), QPoint(100, 100));
    EXPECT_EQ(ws->KepForm->pos(), kep);
}

}  // namespace
}  // namespace fkt
