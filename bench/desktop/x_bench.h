#pragma once
// What the benchmarks on a real X server share (run under tests/desktop/xsession): an application that
// times the events, from the watched input reaching the program to the end of the last paint it causes, and
// logs each of those paints; input through the X server by xdotool; a sample that waits in the event loop,
// asleep as the program is when its user acts, until painting has been quiet for 150 ms.
#include <QApplication>
#include <QElapsedTimer>
#include <QRegion>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "platform/drive.h"
#include "shell/window_set.h"
#include "ui/qt_platform.h"

class QWidget;

namespace fkt::bench {

class TimedApp : public QApplication {
public:
    using QApplication::QApplication;

    struct Paint {
        qint64 at;       // when it ended, in ns after the input
        QString widget;  // its window's class / its class, its parent's name and its own
        int rectangles;  // of its region
    };

    QElapsedTimer clock;
    QEvent::Type startOn = QEvent::None;
    bool armed = false;  // paints are counted from the input until the sample is over
    qint64 started = -1, lastPaint = -1;
    std::set<QObject*> watched;     // empty: every widget
    std::vector<Paint> paints;      // those of the current sample
    std::function<void()> onPaint;  // after each paint of a watched widget

    bool notify(QObject* receiver, QEvent* e) override;

private:
    bool isWatched(QObject* o) const;
};

extern TimedApp* app;

// Waits in the event loop, asleep until an event comes, as the program waits for its user.
void idle(int ms);
void xdotool(const QStringList& args);
// Moves the pointer onto a point of the widget and lets the move arrive.
void pointerTo(QWidget& w, QPoint at);

// One sample: prepare, arm on the event type, give the input, and wait in the event loop until painting has
// been quiet for 150 ms (each paint of a watched widget restarts the wait; 3 s at most). onQuiet runs when
// the sample is over, after the paints stopped counting (it ends a modal window the input opened). Returns
// the milliseconds from the input's arrival to the end of the last paint, or -1 when either is missing.
double sample(const std::function<void()>& prepare, QEvent::Type startOn, const std::function<void()>& input,
              const std::function<void()>& onQuiet = {});

// Starts the program on the drive and types the password of a fresh drive through the X server; null, with
// the reason said, when it did not start or unlock.
std::unique_ptr<WindowSet> StartAndUnlock(ui::QtPlatform& platform, const platform::Drive& drive);

// Prints the median and the 99th percentile (and, with FKT_BENCH_SAMPLES, every sample in its order).
void report(const char* what, std::vector<double> ms);

}  // namespace fkt::bench
