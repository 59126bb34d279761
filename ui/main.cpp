// Start-up: the window system chosen, the application object with Qt's own texts in the
// user's language, the main window built hidden (FormCreate runs inside its construction),
// then the window shown and the event loop run until it is closed.
#include <QApplication>
#include <QTranslator>
#include <chrono>
#include <cstdio>
#include <optional>

#include "platform/Application.h"
#include "platform/DesktopServices.h"
#include "platform/Display.h"
#include "platform/Fonts.h"
#include "platform/Locale.h"
#include "platform/Paths.h"
#include "report/Report.h"
#include "ui/Context.h"
#include "ui/Ug1_1.h"

int main(int argc, char* argv[]) {
    // A save into a pipe whose reader has gone, or past the file size limit, is an error that
    // the error box shows, not the end of the program.
    report::IgnoreWriteSignals();

    // The window is laid out in its own pixels and drawn at the desktop's scale (Xft.dpi,
    // Wayland's output scale, QT_SCALE_FACTOR) by Qt, the whole window alike. A scale between
    // whole numbers is rounded to the nearer one (150 % draws at 2x): every pixel of the
    // layout stays a whole block of the screen's pixels, lines and text stay sharp.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::Round);

    // The font configuration is read meanwhile, while the display is checked and connected to,
    // which is mostly waiting for the display's answers.
    platform::FontConfigurationReader fontConfiguration;

    // Without a display there is no window to show: one line says so, and the run ends.
    const QString title =
        platform::ApplicationTitleFromPath(QString::fromLocal8Bit(argc > 0 ? argv[0] : ""));
    if (const QString problem = platform::PrepareDisplayOrProblem(); !problem.isEmpty()) {
        std::fprintf(stderr, "%s: %s\n", title.toLocal8Bit().constData(),
                     problem.toLocal8Bit().constData());
        return 1;
    }

    // The program takes nothing from its command line; Qt gets only the program name.
    int qtArgc = 1;
    std::optional<platform::DisplayStartGuard> guard(std::in_place, title);
    QApplication application(qtArgc, argv);
    guard.reset();

    // The save dialog and the boxes' own buttons speak the user's language; the program's
    // texts are its own.
    QTranslator qtTexts;
    if (platform::LoadQtTranslation(qtTexts, QLocale::system())) {
        QCoreApplication::installTranslator(&qtTexts);
    }

    // The window's font is the program's: a text box lays out a first, empty document in the
    // program's font before the window's reaches it, and so one font is loaded, not two.
    fontConfiguration.Wait();
    const QFont font = platform::WindowFont();
    QApplication::setFont(font);

    // What the window uses of the desktop, all of it the system's own.
    platform::DesktopServices services;
    platform::SystemFolders folders;
    platform::LocaleWatcher settings(&application);
    const ui::Context context{
        services,
        folders,
        [] { return std::chrono::system_clock::now(); },
        [&settings] { return settings.DecimalSeparator(); },
        font,
    };
    // The main window, alive for the whole run and owning the module's state.
    ui::TForm1 Form1(context);
    Form1.show();
    const int code = QApplication::exec();
    return code;
}
