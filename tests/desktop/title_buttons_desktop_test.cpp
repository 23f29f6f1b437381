// The title-bar buttons under openbox. The program asks for each window kind's buttons through the window
// flags (Motif hints) and fixed sizes; openbox 3.6 honours a fixed size (no maximise, no resize) but keeps
// minimise and close on every framed window whatever it is asked. What it still offers must do no harm: the
// close box of a form whose one way out is a button does what that button does, and minimising a modal form
// (which openbox does to the whole program) is undone at once.
#include <QLineEdit>
#include <QWidget>

#include "desktop/desktop.h"
#include "personal/szem_ad.h"
#include "shell/fo_menu.h"
#include "shell/pw.h"
#include "shell/window_set.h"

namespace fkt::test {
namespace {

TEST_F(DesktopTest, WindowsWithAFixedBorderOfferNeitherMaximiseNorResize) {
    startAndUnlock();
    for (ui::Form* w : ws->windows()) {
        if (w == static_cast<ui::Form*>(ws->fomenu)) continue;
        w->show();
        ASSERT_TRUE(waitUntil([w] { return mappedByWm(*w); }, 3000)) << w->objectName().toStdString();
        const QStringList actions = allowedActions(*w);
        const bool fixed = w->style().fixedSize;
        EXPECT_EQ(actions.contains("MAXIMIZE_VERT"), !fixed) << w->objectName().toStdString();
        EXPECT_EQ(actions.contains("RESIZE"), !fixed) << w->objectName().toStdString();
        w->hide();
    }
    EXPECT_TRUE(allowedActions(*ws->fomenu).contains("MAXIMIZE_VERT"));
    EXPECT_TRUE(allowedActions(*ws->fomenu).contains("MINIMIZE"));
}

TEST_F(DesktopTest, MinimisingTheModalFormBringsItAndTheMainWindowBack) {
    startAndUnlock();
    TPwForm& pw = *ws->PwForm;
    bool back = false;
    onceShown(pw, [&] {
        ASSERT_TRUE(waitUntil([&] { return mappedByWm(pw); }));
        xdotool({"windowminimize", QString::number(pw.winId())});
        settle(500);
        back =
            waitUntil([&] { return !pw.isMinimized() && mappedByWm(pw) && mappedByWm(*ws->fomenu); }, 3000);
        pw.hide();
    });
    chooseMenu("Belltsok1", "Jelszmdosts1");
    EXPECT_TRUE(back) << "the modal form or the main window stayed iconified";
}

TEST_F(DesktopTest, TheCloseBoxOfThePersonalDataFormDoesWhatRendbenDoes) {
    startAndUnlock();
    chooseMenu("Vizsglat1", "Szemadatok1");
    TSzemAd& form = *ws->SzemAd;
    ASSERT_TRUE(waitUntil([&] { return form.isActiveWindow(); }));
    form.Edit4->setText("KOD");
    run("wmctrl", {"-i", "-c", QString::number(form.winId())});
    EXPECT_TRUE(waitUntil([&] { return !form.isVisible(); })) << "the close box did nothing";
    EXPECT_EQ(ws->exam.CurrentExamFile(), "c:\\kelmar\\fkt\\archivum\\KOD");
}

}  // namespace
}  // namespace fkt::test
