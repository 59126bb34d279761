// The least a Qt Widgets program does to put a titled main window on the screen: the yardstick
// for how fast the real program's window appears and how much memory it takes.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[]) {
    // The same start-up setting as the real program.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QApplication application(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("bare_window"));
    window.show();
    return QApplication::exec();
}
