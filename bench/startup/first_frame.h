#pragma once
// The clock of the start-up benchmarks: prints the wall-clock time (nanoseconds, CLOCK_REALTIME) at which a
// window's first frame was on the screen. That is when the window-system event during which the window
// first painted (an expose or an update request) has been handled, so its backing store has been flushed,
// and, on X, the server has answered a round trip, so it has taken the picture. The same clock times the
// program and both yardsticks. Optionally ends the event loop then.

#include <xcb/xcb.h>

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>

// The state lives outside the application object, because QApplication's constructor already sends events
// through notify, before a derived class's members exist.
struct FirstFrameWatch {
    std::function<bool(QWidget*)> isWatched = [](QWidget*) { return false; };
    bool quit = false, painted = false, done = false;
    QWidget* window = nullptr;
};
inline FirstFrameWatch firstFrame;

class FirstFrameApplication : public QApplication {
public:
    using QApplication::QApplication;

    // Watches the first window for which isWatched holds when it is shown (by its object name, say).
    static void watch(std::function<bool(QWidget*)> isWatched, bool quit) {
        firstFrame.isWatched = std::move(isWatched);
        firstFrame.quit = quit;
    }

    bool notify(QObject* receiver, QEvent* event) override {
        FirstFrameWatch& w = firstFrame;
        if (w.done) return QApplication::notify(receiver, event);
        if (!w.window && event->type() == QEvent::Show && receiver->isWidgetType() &&
            w.isWatched(static_cast<QWidget*>(receiver)))
            w.window = static_cast<QWidget*>(receiver);
        if (w.window && event->type() == QEvent::Paint && receiver->isWidgetType() &&
            static_cast<QWidget*>(receiver)->window() == w.window)
            w.painted = true;
        const bool result = QApplication::notify(receiver, event);
        if (w.painted && w.window && receiver == w.window->windowHandle()) stamp();
        return result;
    }

private:
    void stamp() {
        firstFrame.done = true;
        auto* x11 = nativeInterface<QNativeInterface::QX11Application>();
        if (platformName() == QLatin1String("xcb") && x11 && x11->connection()) {
            xcb_connection_t* c = x11->connection();
            free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        }
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        std::printf("%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
        std::fflush(stdout);
        if (std::getenv("FKT_BENCH_EXIT_AT_FIRST_FRAME")) std::_Exit(0);  // to profile the way there alone
        if (firstFrame.quit)
            QMetaObject::invokeMethod(
                this, [] { QApplication::exit(0); }, Qt::QueuedConnection);
    }
};
