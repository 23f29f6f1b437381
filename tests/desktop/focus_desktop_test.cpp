// The keyboard after "Felvétel" and after every picture change is in the answer window's text field.
#include <QPlainTextEdit>
#include <QToolButton>

#include "desktop/desktop.h"
#include "marking/instruk.h"
#include "marking/kep.h"
#include "marking/valaszok.h"
#include "shell/window_set.h"

namespace fkt::test {
namespace {

// Types a different answer on each of the first four pictures without clicking the answer window,
// so the text arrives only if the program itself moved the keyboard there.
TEST_F(DesktopTest, TypingAfterRecordingAndAfterEachPictureGoesIntoTheAnswer) {
    startAndUnlock();
    // Read after the menu choice, so the comparison at the end shows whether any typed key landed
    // here instead.
    const QString instruction = [&] {
        chooseMenu("Vizsglat1", "Felvtel1");
        return ws->vv_instr->Memo1->toPlainText();
    }();
    QPlainTextEdit& answer = *ws->valasz->Memo1;
    for (int picture = 1; picture <= 4; ++picture) {
        // Recording opens on picture 1; the buttons count from zero, so picture 2 is index 1.
        if (picture > 1) click(*ws->KepForm->SpeedButtons[picture - 1]);
        ASSERT_EQ(ws->state.CurrentPicture, picture);
        const QString typed = QString("valasz%1").arg(picture);
        xdotool({"type", "--delay", "20", typed});
        EXPECT_TRUE(waitUntil([&] { return answer.toPlainText() == typed; }))
            << "picture " << picture << ": the answer holds \"" << answer.toPlainText().toStdString() << "\"";
        EXPECT_TRUE(answer.hasFocus()) << "picture " << picture;
    }
    EXPECT_EQ(ws->vv_instr->Memo1->toPlainText(), instruction);
    // Picture 3 was left for picture 4, so its answer is already on the drive.
    EXPECT_EQ(drive.get("c:\\kelmar\\fkt\\aktualis\\3.val"), "valasz3\r\n");
}

}  // namespace
}  // namespace fkt::test
