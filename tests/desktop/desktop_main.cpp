// The desktop and printing tests run on the X server that tests/desktop/xsession started, with one
// application object; the printing tests inside tests/printing/private-cups, whose service they print to.
#include <gtest/gtest.h>

#include <QApplication>

#include "shell/startup.h"
#include "support/private_printing.h"

int main(int argc, char** argv) {
    fkt::test::KeepAwayFromTheMachinesPrinters();
    ::testing::InitGoogleTest(&argc, argv);
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    fkt::SetUpApplication();
    return RUN_ALL_TESTS();
}
