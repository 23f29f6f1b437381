// Every window the user opens stands inside the screen's available area and leaves the main window's menu
// bar free for the mouse, on the screens the program meets: run at 1280×1024, and by ctest also at 1366×768
// and at 1920×1080 with QT_SCALE_FACTOR=2.
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>

#include "desktop/desktop.h"
#include "model/marking_grid.h"
#include "shell/fo_menu.h"
#include "shell/window_set.h"
#include "ui/form.h"

namespace fkt::test {
namespace {

// The work area of the screen as the window manager gives it (_NET_WORKAREA), in screen pixels.
QRect workArea() {
    const QString out = run("xprop", {"-root", "_NET_WORKAREA"});
    const auto m = QRegularExpression("=\\s*(\\d+),\\s*(\\d+),\\s*(\\d+),\\s*(\\d+)").match(out);
    return {m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt()};
}

// A widget's rectangle on the screen in screen pixels.
QRect onScreen(const QWidget& w) {
    const qreal ratio = w.devicePixelRatioF();
    const QPoint p = w.mapToGlobal(QPoint(0, 0));
    return {int(p.x() * ratio), int(p.y() * ratio), int(w.width() * ratio), int(w.height() * ratio)};
}

class ScreenTest : public DesktopTest {
protected:
    // Each shown floating window stands inside the work area and off the menu bar; the menu bar still
    // answers the mouse.
    void checkShownWindows(const char* step) {
        const QRect area = workArea(), bar = onScreen(*ws->fomenu->MainMenu1);
        for (ui::Form* w : ws->windows()) {
            if (w == ws->fomenu || !w->isVisible()) continue;
            const QRect frame = wmFrame(*w);
            EXPECT_TRUE(area.contains(frame))
                << step << ": " << w->objectName().toStdString() << " at " << frame.x() << "," << frame.y()
                << " " << frame.width() << "x" << frame.height() << " outside " << area.width() << "x"
                << area.height();
            EXPECT_FALSE(frame.intersects(bar))
                << step << ": " << w->objectName().toStdString() << " covers the menu bar";
        }
        click(*ws->fomenu->MainMenu1,
              ws->fomenu->MainMenu1->actionGeometry(ws->fomenu->nn1->menuAction()).center());
        EXPECT_TRUE(waitUntil([this] { return ws->fomenu->nn1->isVisible(); }, 2000))
            << step << ": the File menu did not open";
        xdotool({"key", "Escape"});
        waitUntil([this] { return !ws->fomenu->nn1->isVisible(); }, 2000);
    }
};

TEST_F(ScreenTest, EveryWindowStandsInsideTheScreenAndOffTheMenuBar) {
    startAndUnlock();
    chooseMenu("Vizsglat1", "Felvtel1");
    checkShownWindows("Felvétel");
    chooseMenu("Vizsglat1", "Jells1");
    checkShownWindows("Jelölés");
    for (int p = 1; p <= 18; ++p) ws->exam.marks().setCell(1, p, "EV");
    chooseMenu("Vizsglat1", "Eredmnyek1");
    chooseMenu("Ablakok", "Dominelrend1");
    chooseMenu("Ablakok", "Notesz1");
    checkShownWindows("Eredmények, help text, notepad");
    chooseMenu("Vizsglat1", "Szemadatok1");
    checkShownWindows("Szem. adatok");
}

}  // namespace
}  // namespace fkt::test
