/*
 * Measures how long a running program takes to repaint after an input that comes through the X
 * server. sample() resets the state in the global app, arms it on an event type and sends the
 * input; notify(), which Qt calls to deliver events, then stamps the input's arrival and the end
 * of each watched paint. The two share started, lastPaint, armed and startOn, so samples must not
 * overlap, and app must be set before the first one. Waiting is done in event loops, because the
 * measured program lives in this same process and thread.
 */
#include "desktop/x_bench.h"

#include <QCursor>
#include <QEventLoop>
#include <QPaintEvent>
#include <QProcess>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "shell/fo_menu.h"
#include "shell/startup.h"

namespace fkt::bench {

TimedApp* app;

bool TimedApp::notify(QObject* receiver, QEvent* e) {
    // A key that is a shortcut reaches the program as the ShortcutOverride before it, and never as a press.
    const bool keyArrives = startOn == QEvent::KeyPress && e->type() == QEvent::ShortcutOverride;
    // Just the first matching event starts the clock, since started stays set until the next
    // sample. Qt hands an input to the window's QWindow object before the widget, and
    // isWidgetType() passes over that delivery.
    if ((e->type() == startOn || keyArrives) && started < 0 && receiver->isWidgetType()) {
        started = clock.nsecsElapsed();
        armed = true;
    }
    // Read once and kept, as this runs for each event. The value 2 adds the events to the trace,
    // while the paint trace below needs the variable merely to be set.
    static const bool events = [] {
        const char* trace = std::getenv("FKT_BENCH_TRACE");
        return trace && std::string_view(trace) == "2";
    }();
    const qint64 before = clock.nsecsElapsed();
    if (events && armed && e->type() != QEvent::Paint && e->type() != QEvent::MetaCall &&
        e->type() != QEvent::Timer)
        std::fprintf(stderr, "%8.2f ms event %d to %s %s\n", double(before - started) / 1e6, int(e->type()),
                     receiver->metaObject()->className(), qPrintable(receiver->objectName()));
    const bool result = QApplication::notify(receiver, e);
    // 300000 ns is 0.3 ms: quicker deliveries are left out of the trace.
    if (events && armed && clock.nsecsElapsed() - before > 300000)
        std::fprintf(stderr, "%8.2f ms   (event %d to %s took %.2f ms)\n", double(before - started) / 1e6,
                     int(e->type()), receiver->metaObject()->className(),
                     double(clock.nsecsElapsed() - before) / 1e6);
    // Stamped after the delivery has returned, so the time spent painting is part of the sample.
    // Paints before the input find armed false and are not counted.
    if (e->type() == QEvent::Paint && armed && isWatched(receiver)) {
        lastPaint = clock.nsecsElapsed();
        const auto* w = static_cast<QWidget*>(receiver);
        const QRegion& region = static_cast<QPaintEvent*>(e)->region();
        paints.push_back({lastPaint - started,
                          QString::fromLatin1(w->window()->metaObject()->className()) + "/" +
                              QString::fromLatin1(w->metaObject()->className()) + " " +
                              (w->parentWidget() ? w->parentWidget()->objectName() : QString()) + "." +
                              w->objectName(),
                          int(region.rectCount())});
        if (onPaint) onPaint();
        if (std::getenv("FKT_BENCH_TRACE")) {
            const QRect r = region.boundingRect();
            std::fprintf(stderr, "%8.2f ms paint %s (%d,%d %dx%d, %d rectangles)\n",
                         double(lastPaint - started) / 1e6, qPrintable(paints.back().widget), r.x(), r.y(),
                         r.width(), r.height(), paints.back().rectangles);
        }
    }
    return result;
}

// Climbs the parents, so that watching a table also takes in the viewport that does its painting.
bool TimedApp::isWatched(QObject* o) const {
    if (watched.empty()) return o->isWidgetType();
    for (; o; o = o->parent())
        if (watched.count(o)) return true;
    return false;
}

void idle(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void xdotool(const QStringList& args) {
    QProcess p;
    QEventLoop loop;
    // A program that cannot be started gives errorOccurred and no finished, so both end the wait;
    // the timer covers one that hangs.
    QObject::connect(&p, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&p, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(3000, &loop, &QEventLoop::quit);
    p.start("xdotool", args);
    loop.exec();
    if (p.state() != QProcess::NotRunning) {
        std::fprintf(stderr, "xdotool %s did not end\n", qPrintable(args.join(' ')));
        p.kill();
        // The process must have ended before p goes out of scope.
        p.waitForFinished();
    }
}

void pointerTo(QWidget& w, QPoint at) {
    const QPoint p = w.mapToGlobal(at);
    // "--sync" waits for the pointer to move, which it never does when it is already there.
    if (QCursor::pos() != p) xdotool({"mousemove", "--sync", QString::number(p.x()), QString::number(p.y())});
    idle(30);
}

double sample(const std::function<void()>& prepare, QEvent::Type startOn, const std::function<void()>& input,
              const std::function<void()>& onQuiet) {
    prepare();
    // Lets the repaints that prepare() caused pass before the figures are cleared.
    idle(120);
    app->started = app->lastPaint = -1;
    app->paints.clear();
    app->startOn = startOn;
    QEventLoop loop;
    QTimer quiet, limit;
    quiet.setSingleShot(true);
    bool over = false;
    const auto end = [&] {
        // Both timers can lead here, and the second call must not run onQuiet again.
        if (over) return;
        over = true;
        app->armed = false;
        app->startOn = QEvent::None;
        if (onQuiet) onQuiet();
        loop.quit();
    };
    // Quiet counts from the input's arrival: xdotool may take longer than that to deliver it.
    QObject::connect(&quiet, &QTimer::timeout, &loop, [&] { app->started < 0 ? quiet.start(150) : end(); });
    QObject::connect(&limit, &QTimer::timeout, &loop, end);
    app->onPaint = [&quiet] { quiet.start(150); };
    // Started first: the input may open a modal window, whose own event loop runs inside it.
    quiet.start(150);
    limit.start(3000);
    input();
    // When input() ran an event loop of its own, the sample may already be over. The quit() was
    // then given to a loop not yet running and has no effect, so exec() would never return.
    if (!over) {
        // As long again after the input's program has ended: the next sample's click then never comes
        // within a double click's interval of this one.
        quiet.start(150);
        loop.exec();
    }
    // The callback refers to the local timer quiet and must not outlive it.
    app->onPaint = nullptr;
    if (app->started < 0 || app->lastPaint < 0) return -1;
    // The quiet time is not included: an arrival at 2,000,000 ns and a last paint ending at
    // 14,500,000 ns give 12.5 ms.
    return double(app->lastPaint - app->started) / 1e6;
}

std::unique_ptr<WindowSet> StartAndUnlock(ui::QtPlatform& platform, const platform::Drive& drive) {
    auto ws = StartFkt(platform, drive, {});
    if (!ws) {
        std::fprintf(stderr, "the program did not start\n");
        return nullptr;
    }
    idle(500);
    // One run of xdotool for each character, each ended before the next begins, which keeps them
    // in order.
    for (char c : std::string("123456")) xdotool({"type", QString(c)});
    idle(300);
    if (ws->fomenu->IsLocked()) {
        std::fprintf(stderr, "the password did not unlock\n");
        return nullptr;
    }
    return ws;
}

void report(const char* what, std::vector<double> ms) {
    // sample() returns exactly -1 for a failed sample, so comparing for equality finds them all.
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
    // The index is cut to a whole number: 50 samples give 49.5, so 49, the largest; 250 give
    // 247.5, so 247, the third largest. An even count takes the upper of the two middle values as
    // its median.
    const double p99 = ms[std::min(ms.size() - 1, std::size_t(double(ms.size()) * 0.99))];
    std::printf("%-40s n=%3zu  median %6.2f ms  p99 %6.2f ms\n", what, ms.size(), median, p99);
}

}  // namespace fkt::bench
