// Put into the real program by hostile_fp_launcher as a DLL that hooks its messages, as an input
// method, an accessibility hook or a driver would be: it puts the process into the
// floating-point state that RESCUERS_TEST_FP_STATE names (tests/support/FloatingPointStates.h)
// when it is loaded and again each time the program's main thread takes a message, so that the
// press of Enter is handled in that state whatever the program did with the state in between.
// It says once on standard error which state it set and in which program.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "tests/support/FloatingPointStates.h"

namespace {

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
                             state.ToString().c_str(), file);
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

void Apply() {
    if (const testsupport::FloatingPointState* state = Chosen()) {
        testsupport::SetFloatingPointState(*state);
    }
}

} // namespace

// The WH_GETMESSAGE hook: called in the program's thread for each message it takes from its
// queue, before the message is handled.
extern "C" __declspec(dllexport) LRESULT CALLBACK
    BeforeEachMessage(int code, WPARAM wParam, LPARAM lParam) {
    const LRESULT result = CallNextHookEx(nullptr, code, wParam, lParam);
    Apply();
    return result;
}

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        Apply();
    }
    return TRUE;
}
