/*
 * Runs the event loop while an application-wide event filter looks for a paint event in the given
 * window.
 */
#include "ui/wait.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QWidget>

namespace fkt::ui {
namespace {

class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget& window) : window_(window) { qApp->installEventFilter(this); }
    ~PaintWatch() override { qApp->removeEventFilter(this); }
    bool painted = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Child widgets get paint events of their own, so each is matched by its top-level window.
        if (event->type() == QEvent::Paint)
            if (auto* w = qobject_cast<QWidget*>(watched); w && w->window() == &window_) painted = true;
        // The event still has to reach its widget, which paints only after this filter returns.
        return false;
    }

private:
    QWidget& window_;
};

}  // namespace

void WaitUntilPainted(QWidget& window) {
    PaintWatch watch(window);
    QElapsedTimer clock;
    clock.start();
    // A window that gets no paint event, such as a hidden one, ends the wait by the clock.
    while (!watch.painted && clock.elapsed() < 500)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
    // Let the painted window reach the screen.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace fkt::ui
