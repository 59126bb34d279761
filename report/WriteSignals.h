// The signals that writing may raise.
#pragma once

namespace report {

// Makes writing into a pipe whose reader has gone, or past the file size limit, fail with an
// error (EPIPE, EFBIG) instead of ending the process. Called once at start-up.
void IgnoreWriteSignals();

} // namespace report
