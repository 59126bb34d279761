// The guard around the application object's birth, the same on every system: Qt's messages of
// that time are held back and passed on once the object exists; a fatal one is reported by the
// system's own ReportFailure and ends the process with status 1.
#include <QString>
#include <QtGlobal>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "platform/Display.h"

namespace platform {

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
        ReportFailure(active_ != nullptr ? active_->title : QString(), text);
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
