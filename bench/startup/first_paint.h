#pragma once
// Ends the event loop when a window (or any widget in it) has painted for the first time: the moment the
// user sees it.

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>

class QuitAtFirstPaint : public QObject {
public:
    explicit QuitAtFirstPaint(QWidget* window) : window_(window) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::Paint && widget && widget->window() == window_) {
            qApp->removeEventFilter(this);
            QMetaObject::invokeMethod(qApp, [] { QApplication::exit(0); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    QWidget* window_;
};
