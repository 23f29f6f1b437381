// Interaction latency of the real program on a real X server (run under tests/desktop/xsession, see
// bench/desktop/latency.sh): from the input event reaching the program to the end of the last repaint it
// causes, for a press on a mark button (the marking grid and the GCR fields), a picture change in recording
// (the picture and the answer) and "Eredmények" (the results sheet). Input goes through the X server by
// xdotool. Between events the benchmark waits in the event loop, asleep as the program is when its user
// acts, so each sample includes waking from the poll. Prints the median and the 99th percentile of each, in
// milliseconds.
#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>
#include <string_view>
#include <vector>

#include "marking/jelol.h"
#include "marking/kep.h"
#include "marking/valaszok.h"
#include "results/eredmeny.h"
#include "shell/fo_menu.h"
#include "shell/startup.h"
#include "shell/window_set.h"
#include "ui/grid_view.h"
#include "ui/qt_platform.h"

namespace {

// Times the events: when the watched input arrives, and when the last paint of a watched widget ends.
class TimedApp : public QApplication {
public:
    using QApplication::QApplication;
    QElapsedTimer clock;
    QEvent::Type startOn = QEvent::None;
    qint64 started = -1, lastPaint = -1;
    std::set<QObject*> watched;
    std::function<void()> onPaint;  // after each paint of a watched widget

    bool notify(QObject* receiver, QEvent* e) override {
        if (e->type() == startOn && started < 0 && receiver->isWidgetType()) started = clock.nsecsElapsed();
        static const bool events = [] {
            const char* trace = std::getenv("FKT_BENCH_TRACE");
            return trace && std::string_view(trace) == "2";
        }();
        const qint64 before = clock.nsecsElapsed();
        if (events && started >= 0 && e->type() != QEvent::Paint && e->type() != QEvent::MetaCall &&
            e->type() != QEvent::Timer)
            std::fprintf(stderr, "%8.2f ms event %d to %s %s\n", double(before - started) / 1e6,
                         int(e->type()), receiver->metaObject()->className(),
                         qPrintable(receiver->objectName()));
        const bool result = QApplication::notify(receiver, e);
        if (events && started >= 0 && clock.nsecsElapsed() - before > 300000)
            std::fprintf(stderr, "%8.2f ms   (event %d to %s took %.2f ms)\n", double(before - started) / 1e6,
                         int(e->type()), receiver->metaObject()->className(),
                         double(clock.nsecsElapsed() - before) / 1e6);
        if (e->type() == QEvent::Paint && started >= 0 && isWatched(receiver)) {
            lastPaint = clock.nsecsElapsed();
            if (onPaint) onPaint();
            if (std::getenv("FKT_BENCH_TRACE")) {
                const QRect r = static_cast<QPaintEvent*>(e)->rect();
                std::fprintf(stderr, "%8.2f ms paint %s %s (%d,%d %dx%d)\n",
                             double(lastPaint - started) / 1e6, receiver->metaObject()->className(),
                             qPrintable(receiver->objectName()), r.x(), r.y(), r.width(), r.height());
            }
        }
        return result;
    }

private:
    bool isWatched(QObject* o) const {
        for (; o; o = o->parent())
            if (watched.count(o)) return true;
        return false;
    }
};

TimedApp* app;

// Waits in the event loop, asleep until an event comes, as the program waits for its user.
void idle(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void xdotool(const QStringList& args) {
    QProcess p;
    QEventLoop loop;
    QObject::connect(&p, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&p, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(3000, &loop, &QEventLoop::quit);
    p.start("xdotool", args);
    loop.exec();
    if (p.state() != QProcess::NotRunning) {
        std::fprintf(stderr, "xdotool %s did not end\n", qPrintable(args.join(' ')));
        p.kill();
        p.waitForFinished();
    }
}

void clickAt(QWidget& w, QPoint at) {
    const QPoint p = w.mapToGlobal(at);
    // "--sync" waits for the pointer to move, which it never does when it is already there.
    if (QCursor::pos() != p) xdotool({"mousemove", "--sync", QString::number(p.x()), QString::number(p.y())});
    idle(30);
}

// One sample: prepare, arm on the event type, give the input, and wait in the event loop until painting has
// been quiet for 150 ms (each paint of a watched widget restarts the wait; 3 s at most).
double sample(const std::function<void()>& prepare, QEvent::Type startOn,
              const std::function<void()>& input) {
    prepare();
    idle(120);
    app->started = app->lastPaint = -1;
    app->startOn = startOn;
    QEventLoop loop;
    QTimer quiet, limit;
    quiet.setSingleShot(true);
    QObject::connect(&quiet, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    app->onPaint = [&quiet] { quiet.start(150); };
    input();
    quiet.start(150);
    limit.start(3000);
    loop.exec();
    app->onPaint = nullptr;
    app->startOn = QEvent::None;
    if (app->started < 0 || app->lastPaint < 0) return -1;
    return double(app->lastPaint - app->started) / 1e6;
}

void report(const char* what, std::vector<double> ms) {
    ms.erase(std::remove(ms.begin(), ms.end(), -1.0), ms.end());
    if (std::getenv("FKT_BENCH_SAMPLES")) {  // every sample in its order
        std::printf("%s:", what);
        for (double m : ms) std::printf(" %.1f", m);
        std::printf("\n");
    }
    if (ms.empty()) {
        std::printf("%-40s no sample\n", what);
        return;
    }
    std::sort(ms.begin(), ms.end());
    const double median = ms[ms.size() / 2];
    const double p99 = ms[std::min(ms.size() - 1, std::size_t(double(ms.size()) * 0.99))];
    std::printf("%-40s n=%3zu  median %6.2f ms  p99 %6.2f ms\n", what, ms.size(), median, p99);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "xcb");
    TimedApp a(argc, argv);
    app = &a;
    a.clock.start();
    fkt::SetUpApplication();
    const fkt::platform::Drive drive(fkt::platform::Drive::defaultRoot());
    fkt::ui::QtPlatform platform(drive);
    auto ws = fkt::StartFkt(platform, drive, {});
    if (!ws) return 1;
    idle(500);
    for (char c : std::string("123456")) xdotool({"type", QString(c)});
    idle(300);
    if (ws->fomenu->IsLocked()) {
        std::fprintf(stderr, "the password did not unlock\n");
        return 1;
    }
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
                clickAt(ev, ev.rect().center() + QPoint(i % 2 ? 2 : -2, 0));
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
        pictures.push_back(sample([&] { clickAt(b, b.rect().center()); }, QEvent::MouseButtonPress,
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
                clickAt(bar, bar.actionGeometry(menu.menuAction()).center());
                xdotool({"click", "1"});
                idle(200);
                clickAt(menu, menu.actionGeometry(ws->fomenu->Eredmnyek1).center());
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
                    clickAt(*showBare, showBare->rect().center() + QPoint(i % 2 ? 2 : -2, 0));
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
