/*
 * Ignoring these signals makes the failing write return EPIPE or EFBIG instead of ending the
 * process.
 */
#include <csignal>

#include "report/WriteSignals.h"

namespace report {

void IgnoreWriteSignals() {
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}

} // namespace report
