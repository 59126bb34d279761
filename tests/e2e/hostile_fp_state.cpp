// Preloaded into the real program by test_fp_state.sh (LD_PRELOAD), as a plug-in or a driver
// would be: it puts the process into the floating-point state that RESCUERS_TEST_FP_STATE names
// (tests/support/FloatingPointStates.h) when it is loaded and again each time the program's
// event loop returns from waiting, so that the press of OK is handled in that state whatever
// the program did with the state in between. It says once on standard error which state it set.
#include <dlfcn.h>
#include <poll.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "tests/support/FloatingPointStates.h"

namespace {

const testsupport::FloatingPointState* Chosen() {
    static const auto chosen = [] {
        static testsupport::FloatingPointState state;
        const char* name = std::getenv("RESCUERS_TEST_FP_STATE");
        for (const auto& [stateName, hostile] : testsupport::HostileFloatingPointStates()) {
            if (name != nullptr && stateName == std::string_view(name)) {
                state = hostile;
                std::fprintf(stderr, "hostile_fp_state: %s (%s)\n", name, state.ToString().c_str());
                return &state;
            }
        }
        std::fprintf(stderr, "hostile_fp_state: no state named \"%s\"\n", name ? name : "");
        return static_cast<testsupport::FloatingPointState*>(nullptr);
    }();
    return chosen;
}

void Apply() {
    if (const testsupport::FloatingPointState* state = Chosen()) {
        testsupport::SetFloatingPointState(*state);
    }
}

template <class Function> Function* Next(const char* name) {
    return reinterpret_cast<Function*>(dlsym(RTLD_NEXT, name));
}

[[gnu::constructor]] void WhenLoaded() {
    Apply();
}

} // namespace

// glib's main loop waits in poll, Qt's own in ppoll.
extern "C" int poll(pollfd* fds, nfds_t count, int timeout) {
    static auto* const next = Next<int(pollfd*, nfds_t, int)>("poll");
    const int result = next(fds, count, timeout);
    Apply();
    return result;
}

extern "C" int ppoll(pollfd* fds, nfds_t count, const timespec* timeout, const sigset_t* mask) {
    static auto* const next = Next<int(pollfd*, nfds_t, const timespec*, const sigset_t*)>("ppoll");
    const int result = next(fds, count, timeout, mask);
    Apply();
    return result;
}
