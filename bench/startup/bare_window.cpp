// The first yardstick of start-up: a bare Qt Widgets window, shown maximized; prints when its first frame
// was on the screen (first_frame.h).
#include <QWidget>

#include "first_frame.h"

int main(int argc, char** argv) {
    FirstFrameApplication app(argc, argv);
    app.watch([](QWidget* w) { return w->objectName() == "bare"; }, true);
    QWidget window;
    window.setObjectName("bare");
    window.setWindowTitle("bare");
    window.showMaximized();
    return QApplication::exec();
}
