// The window system on Windows: Qt's windows platform, always there on a desktop session. The
// program is aware of each monitor's dots per inch (its manifest says so) and Qt draws the
// window at the monitor's scale.
#include <windows.h>

#include <QWidget>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "platform/Display.h"

namespace platform {

DisplayChoice ChooseDisplay(const DisplayEnvironment& environment) {
    // The user's choice stands; else Qt's default, the windows platform with the awareness
    // that the manifest declared.
    static_cast<void>(environment);
    return {};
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
