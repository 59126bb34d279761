// The font configuration's reader on a thread of its own: the program starts whether or not a
// thread can be made.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/Fonts.h"

namespace {

// Runs `body` in a child process as the user nobody (65534), who may have no process or thread
// beyond this one; the child's exit status: 0 when `body` returned, 2 when the limit could not
// be set up, 3 when `body` threw (the program would end there), else what ended it.
template <typename Body> int RunAloneAsNobody(Body body) {
    const pid_t child = ::fork();
    if (child == 0) {
        const rlimit one{1, 1};
        if (::setgid(65534) != 0 || ::setuid(65534) != 0 || ::setrlimit(RLIMIT_NPROC, &one) != 0) {
            ::_exit(2);
        }
        try {
            body();
        } catch (...) {
            ::_exit(3);
        }
        ::_exit(0);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child) {
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(FontConfigurationReader, WaitsForItsThreadOnceHoweverOftenAsked) {
    // A second join of the same thread throws; the destructor waits a third time.
    platform::FontConfigurationReader reader;
    EXPECT_NO_THROW(reader.Wait());
    EXPECT_NO_THROW(reader.Wait());
}

TEST(FontConfigurationReader, StartsWhereNoThreadCanBeMade) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root, to become a user whose process limit is reached";
    }
    // Without the reader's care, the refused thread ends the program with std::system_error.
    const int status = RunAloneAsNobody([] {
        platform::FontConfigurationReader reader;
        reader.Wait();
    });
    EXPECT_EQ(status, 0);
}

} // namespace
