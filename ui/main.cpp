// Start-up: the application object, the main window built hidden (FormCreate runs inside its
// construction), then the window shown and the event loop run until it is closed.
#include <QApplication>
#include <cstdlib>

#include "platform/Locale.h"
#include "report/Report.h"
#include "ui/Ug1_1.h"

int main(int argc, char* argv[]) {
    // A save into a pipe whose reader has gone, or past the file size limit, is an error that
    // the error box shows, not the end of the program.
    report::IgnoreWriteSignals();

    // Positions, sizes and the font height are used unchanged on every display.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");

    // The program takes nothing from its command line; Qt gets only the program name.
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    (void)argc;
    platform::LocaleWatcher localeWatcher(&application);
    platform::RefreshDecimalSeparator();

    ui::ResetModuleState();
    ui::TForm1 form;
    form.show();
    const int code = QApplication::exec();
    return code;
}
