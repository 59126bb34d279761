// Put into the real program by hostile_fp_launcher as a DLL that hooks its messages, as an input
// method, an accessibility hook or a driver would be: it puts the program's main thread into the
// floating-point state that RESCUERS_TEST_FP_STATE names (tests/support/FloatingPointStates.h)
// before each event the application handles, so that the press of Enter on OK is handled in that
// state whatever the program did with the state in between.
//
// The state is set from an event filter of the whole application, not from the hook itself:
// Wine calls the hook from inside the program's call for its next message, and gives that call
// back the floating-point state it was made in when it returns, so a state set in the hook is
// gone before any event is handled. The hook only installs the filter, the first time it is
// called once the application exists. The filter runs in the program's own call chain, right
// before the event reaches its widget.
//
// On standard error it says once which state it sets and in which program, and for each press
// of Enter, in which thread and which state it read back just before the key goes on.
#include <windows.h>

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QObject>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "tests/support/FloatingPointStates.h"

namespace {

// The parts of a state that choose how the arithmetic rounds: the x87 control word and MXCSR
// without its flags (the program's own arithmetic may raise flags between two events).
std::string Controls(const testsupport::FloatingPointState& s) {
    char text[64];
    std::snprintf(text, sizeof text, "x87 control %04X, MXCSR controls %04X",
                  unsigned{s.x87Control}, unsigned{s.mxcsr & ~0x3fu});
    return text;
}

const testsupport::FloatingPointState* Chosen() {
    static const auto chosen = [] {
        static testsupport::FloatingPointState state;
        const char* name = std::getenv("RESCUERS_TEST_FP_STATE");
        char program[MAX_PATH] = "";
        GetModuleFileNameA(nullptr, program, sizeof program);
        const char* file = std::strrchr(program, '\\');
        file = file != nullptr ? file + 1 : program;
        for (const auto& [stateName, hostile] : testsupport::HostileFloatingPointStates()) {
            if (name != nullptr && stateName == std::string_view(name)) {
                state = hostile;
                std::fprintf(stderr, "hostile_fp_state: %s (%s) in %s\n", name,
                             Controls(state).c_str(), file);
                std::fflush(stderr);
                return &state;
            }
        }
        std::fprintf(stderr, "hostile_fp_state: no state named \"%s\"\n", name ? name : "");
        std::fflush(stderr);
        return static_cast<testsupport::FloatingPointState*>(nullptr);
    }();
    return chosen;
}

class HostileState : public QObject {
public:
    explicit HostileState(const testsupport::FloatingPointState& state)
        : QObject(QCoreApplication::instance())
        , state_(state) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        testsupport::SetFloatingPointState(state_);
        if (event->type() == QEvent::KeyPress &&
            static_cast<const QKeyEvent*>(event)->key() == Qt::Key_Return) {
            std::fprintf(stderr, "hostile_fp_state: Enter in thread %lu, in %s\n",
                         GetCurrentThreadId(),
                         Controls(testsupport::CurrentFloatingPointState()).c_str());
            std::fflush(stderr);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    testsupport::FloatingPointState state_;
};

bool installed = false;

} // namespace

// The WH_GETMESSAGE hook: called in the program's main thread for each message it takes from
// its queue.
extern "C" __declspec(dllexport) LRESULT CALLBACK
    BeforeEachMessage(int code, WPARAM wParam, LPARAM lParam) {
    if (!installed && QCoreApplication::instance() != nullptr) {
        installed = true;
        if (const testsupport::FloatingPointState* state = Chosen()) {
            QCoreApplication::instance()->installEventFilter(new HostileState(*state));
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}
