// The window system on Windows: Qt's windows platform, always there on a desktop session, for
// a program that does not scale itself for the display's dots per inch (the system stretches
// its window on a high-DPI screen, as it does for the programs of that time).
#include <windows.h>

#include <QWidget>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "platform/Display.h"

namespace platform {

DisplayChoice ChooseDisplay(const DisplayEnvironment& environment) {
    if (!environment.qtPlatform.isEmpty()) {
        return {}; // the user's choice stands
    }
    return {QByteArrayLiteral("windows:dpiawareness=0"), {}};
}

DisplayEnvironment CurrentDisplayEnvironment() {
    return {qgetenv("QT_QPA_PLATFORM"), {}, {}, {}, {}, {}};
}

void SetIconName(QWidget* window, const QString& name) {
    window->setWindowIconText(name);
}

// ---- What the guard around the application object's birth says ---------------------------

// A program without a console has no standard error a user sees: when Qt cannot start its
// platform (its plugin missing beside the program), a stop box says so.
void DisplayStartGuard::ReportFailure(const QString& title, const QString& text) {
    const QString line = QStringLiteral("The window system could not be started:\n") + text;
    ::MessageBoxW(nullptr, reinterpret_cast<const wchar_t*>(line.utf16()),
                  reinterpret_cast<const wchar_t*>(title.utf16()), MB_OK | MB_ICONSTOP);
}

} // namespace platform
