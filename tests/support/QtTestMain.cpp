// main() of every window test: one QApplication on the offscreen platform, and a watchdog
// that fails the running test and closes any modal window that opened outside the seams, so
// that a test that accidentally opens a real dialog fails instead of blocking forever.
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication application(argc, argv);

    QTimer watchdog;
    QObject::connect(&watchdog, &QTimer::timeout, &application, [] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            ADD_FAILURE() << "an unexpected modal window opened: "
                          << modal->windowTitle().toStdString();
            modal->close();
        }
    });
    watchdog.start(200);

    return RUN_ALL_TESTS();
}
