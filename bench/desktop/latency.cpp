// Interaction latency of the real program on a real X server (run under tests/desktop/xsession, see
// bench/desktop/latency.sh): from the input event reaching the program to the end of the last repaint it
// causes, for a press on a mark button (the marking grid and the GCR fields), a picture change in recording
// (the picture and the answer) and "Eredmények" (the results sheet). Input goes through the X server by
// xdotool. Between events the benchmark waits in the event loop, asleep as the program is when its user
// acts, so each sample includes waking from the poll. Prints the median and the 99th percentile of each, in
// milliseconds.
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "desktop/x_bench.h"
#include "marking/jelol.h"
#include "marking/kep.h"
#include "marking/valaszok.h"
#include "results/eredmeny.h"
#include "shell/fo_menu.h"
#include "shell/startup.h"
#include "shell/window_set.h"
#include "ui/grid_view.h"
#include "ui/qt_platform.h"

using namespace fkt::bench;

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "xcb");
    TimedApp a(argc, argv);
    app = &a;
    a.clock.start();
    fkt::SetUpApplication();
    const fkt::platform::Drive drive(fkt::platform::Drive::defaultRoot());
    fkt::ui::QtPlatform platform(drive);
    auto ws = StartAndUnlock(platform, drive);
    if (!ws) return 1;
    const int runs = argc > 1 ? std::atoi(argv[1]) : 100;
    const std::string only = argc > 2 ? argv[2] : "";  // mark, picture or sheet: that one alone
    const auto measures = [&only](const char* what) { return only.empty() || only == what; };

    // A press on a mark button: the grid and the GCR fields.
    ws->fomenu->Jells1->trigger();
    idle(500);
    fkt::TJeloles& j = *ws->Jeloles;
    a.watched = {j.StringGrid1, j.GCRosszesito, j.gcrT};
    QPushButton& ev = *j.MarkButtons[0];
    std::vector<double> marks;
    for (int i = 0; i < runs && measures("mark"); ++i) {
        const int picture = i % 24 + 1;
        marks.push_back(sample(
            [&] {
                for (int c = 1; c <= 4; ++c) ws->exam.marks().setCell(c, picture, "");
                fkt::GoToPicture(*ws, picture);
                j.RefreshGrid();
                // The pointer comes onto the button as a user's does, a pixel off the last place, so that
                // its feedback scrolls the grid to the picture's row before the press.
                pointerTo(ev, ev.rect().center() + QPoint(i % 2 ? 2 : -2, 0));
            },
            QEvent::MouseButtonPress,
            [] {
                xdotool({"click", "1"});
            }));
    }

    // A picture change in recording: the picture and the answer.
    ws->fomenu->Felvtel1->trigger();
    idle(500);
    a.watched = {ws->KepForm, ws->valasz->Memo1};
    std::vector<double> pictures;
    for (int i = 0; i < runs && measures("picture"); ++i) {
        QToolButton& b = *ws->KepForm->SpeedButtons[(i % 2) ? 0 : 1];
        pictures.push_back(sample([&] { pointerTo(b, b.rect().center()); }, QEvent::MouseButtonPress,
                                  [] {
                                      xdotool({"click", "1"});
                                  }));
    }

    // "Eredmények": from the release on the menu item to the sheet painted.
    for (int p = 1; p <= 18; ++p) ws->exam.marks().setCell(1, p, "EV");
    a.watched = {ws->Eredm};
    QMenu& menu = *ws->fomenu->Vizsglat1;
    std::vector<double> sheets;
    for (int i = 0; i < std::max(10, runs / 2) && measures("sheet"); ++i) {
        sheets.push_back(sample(
            [&] {
                ws->Eredm->hide();
                QMenuBar& bar = *ws->fomenu->MainMenu1;
                pointerTo(bar, bar.actionGeometry(menu.menuAction()).center());
                xdotool({"click", "1"});
                idle(200);
                pointerTo(menu, menu.actionGeometry(ws->fomenu->Eredmnyek1).center());
            },
            QEvent::MouseButtonRelease,
            [] {
                xdotool({"click", "1"});
            }));
    }

    // The floor of a window's showing under this window manager: a bare window of the sheet's size and kind,
    // with the main window as its owner, shown by the release of a plain button.
    // (Owned by the main window, which deletes them.)
    auto* bareOwner = new QWidget(ws->fomenu, Qt::Tool);
    auto* showBare = new QPushButton(QStringLiteral("show"), bareOwner);
    bareOwner->setGeometry(700, 80, 120, 60);
    showBare->setGeometry(10, 10, 100, 40);
    auto* bare = new QWidget(
        ws->fomenu, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    bare->setAutoFillBackground(true);
    bare->setGeometry(ws->Eredm->geometry());
    QObject::connect(showBare, &QPushButton::clicked, [bare] {
        bare->show();
        bare->raise();
        bare->activateWindow();
    });
    std::vector<double> bareShowings;
    if (measures("sheet")) {
        ws->Eredm->hide();
        bareOwner->show();
        idle(300);
        a.watched = {bare};
        for (int i = 0; i < std::max(10, runs / 2); ++i)
            bareShowings.push_back(sample(
                [&] {
                    bare->hide();
                    pointerTo(*showBare, showBare->rect().center() + QPoint(i % 2 ? 2 : -2, 0));
                    xdotool({"mousedown", "1"});
                },
                QEvent::MouseButtonRelease,
                [] {
                    xdotool({"mouseup", "1"});
                }));
    }

    if (measures("mark")) report("mark button -> grid and GCR repainted", marks);
    if (measures("picture")) report("picture change in recording", pictures);
    if (measures("sheet")) report("Eredmenyek -> results sheet painted", sheets);
    if (measures("sheet")) report("(floor: a bare window of its size shown)", bareShowings);
    ws.reset();
    return 0;
}
