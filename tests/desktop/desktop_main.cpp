// The desktop tests run on the X server that tests/desktop/xsession started, with one application object.
#include <gtest/gtest.h>

#include <QApplication>

#include "shell/startup.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    fkt::SetUpApplication();
    return RUN_ALL_TESTS();
}
