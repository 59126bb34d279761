// Putting the chosen window system in force, the same on every system; the choice and the
// environment it reads are each system's own (linux/Display_linux.cpp, win/Display_win.cpp).
#include <QtGlobal>

#include "platform/Display.h"

namespace platform {

QString PrepareDisplayOrProblem() {
    const DisplayChoice choice = ChooseDisplay(CurrentDisplayEnvironment());
    if (choice.problem.isEmpty() && !choice.qtPlatform.isEmpty()) {
        qputenv("QT_QPA_PLATFORM", choice.qtPlatform);
    }
    return choice.problem;
}

} // namespace platform
