// main() of every test program that needs a Qt application (the window tests, the spin field's,
// the desktop's boxes): one QApplication on the offscreen platform, and the watchdog that fails
// the running test when a modal window opens outside the seams (tests/support/Watchdog.h).
#include <QApplication>
#include <gtest/gtest.h>

#include "tests/support/Watchdog.h"

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication application(argc, argv);
    testsupport::InstallWatchdog(application);
    return RUN_ALL_TESTS();
}
