#pragma once
// Prints the wall-clock time (nanoseconds, CLOCK_REALTIME) at which a window, or any widget in it, first
// painted: the moment the user sees it. Optionally ends the event loop then.

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>
#include <cstdio>
#include <ctime>

class FirstPaintClock : public QObject {
public:
    FirstPaintClock(QWidget* window, bool quit) : window_(window), quit_(quit) {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::Paint && widget && widget->window() == window_) {
            qApp->removeEventFilter(this);
            timespec now{};
            clock_gettime(CLOCK_REALTIME, &now);
            std::printf("%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
            std::fflush(stdout);
            if (quit_)
                QMetaObject::invokeMethod(
                    qApp, [] { QApplication::exit(0); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    QWidget* window_;
    bool quit_;
};
