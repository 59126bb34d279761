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

QString PrepareDisplay() {
    const DisplayChoice choice = ChooseDisplay(CurrentDisplayEnvironment());
    if (choice.problem.isEmpty() && !choice.qtPlatform.isEmpty()) {
        qputenv("QT_QPA_PLATFORM", choice.qtPlatform);
    }
    return choice.problem;
}

void SetIconName(QWidget* window, const QString& name) {
    window->setWindowIconText(name);
}

// ---- The guard around the application object's birth -----------------------------------
// A program without a console has no standard error a user sees: when Qt cannot start its
// platform (its plugin missing beside the program), a stop box says so and the run ends with
// status 1.

namespace {

struct HeldMessage {
    QtMsgType type;
    const char* file; // the context's strings are literals of the code that logged
    int line;
    const char* function;
    const char* category;
    QString text;
};

} // namespace

struct DisplayStartGuard::State {
    QString title;
    QtMessageHandler previousHandler = nullptr;
    std::vector<HeldMessage> held;
};

DisplayStartGuard::State* DisplayStartGuard::active_ = nullptr;

void DisplayStartGuard::Handler(QtMsgType type, const QMessageLogContext& context,
                                const QString& text) {
    if (type == QtFatalMsg) {
        const QString title = active_ != nullptr ? active_->title : QString();
        const QString line = QStringLiteral("The window system could not be started:\n") + text;
        ::MessageBoxW(nullptr, reinterpret_cast<const wchar_t*>(line.utf16()),
                      reinterpret_cast<const wchar_t*>(title.utf16()), MB_OK | MB_ICONSTOP);
        std::_Exit(1);
    }
    if (active_ != nullptr) {
        active_->held.push_back(
            {type, context.file, context.line, context.function, context.category, text});
    }
}

DisplayStartGuard::DisplayStartGuard(QString programTitle)
    : state_(std::make_unique<State>()) {
    state_->title = std::move(programTitle);
    active_ = state_.get();
    state_->previousHandler = qInstallMessageHandler(&Handler);
}

DisplayStartGuard::~DisplayStartGuard() {
    qInstallMessageHandler(state_->previousHandler);
    active_ = nullptr;
    for (const HeldMessage& message : state_->held) {
        const QMessageLogContext context(message.file, message.line, message.function,
                                         message.category);
        qt_message_output(message.type, context, message.text);
    }
}

} // namespace platform
