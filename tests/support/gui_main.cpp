// The window tests run on Qt's offscreen platform with one application object for the whole run.
#include <gtest/gtest.h>

#include <QApplication>

#include "shell/startup.h"
#include "support/private_printing.h"

int main(int argc, char** argv) {
    fkt::test::KeepAwayFromTheMachinesPrinters();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    fkt::SetUpApplication();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
