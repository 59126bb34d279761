// The least a Qt Widgets program does to put a titled main window on the screen: the yardstick
// for how fast the real program's window appears and how much memory it takes.
//
// With the argument "menu" the window also gets a menu bar with one item. A window with only a
// title draws no text of its own (the window manager draws the caption), so Qt never loads a
// font; the menu bar is the least that makes it do what every window with a text does.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <cstring>

int main(int argc, char* argv[]) {
    // The same start-up setting as the real program.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    const bool withMenu = argc > 1 && std::strcmp(argv[1], "menu") == 0;
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("bare_window"));
    if (withMenu) {
        window.menuBar()->addAction(QStringLiteral("Menu"));
    }
    window.show();
    return QApplication::exec();
}
