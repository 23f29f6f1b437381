// The yardstick of start-up: a bare Qt Widgets window, shown maximized; prints when it first painted.
#include <QApplication>
#include <QWidget>

#include "first_paint.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle("bare");
    FirstPaintClock clock(&window, true);
    window.showMaximized();
    return QApplication::exec();
}
