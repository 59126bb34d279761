// Report files: the time-stamped name stem and writing the result text to a file.
// Plain C++20 and POSIX; no Qt.
#pragma once

#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace report {

// The clock that TimeStampName() reads. Tests replace it; nullptr restores the system clock.
using Clock = std::function<std::chrono::system_clock::time_point()>;
void SetClock(Clock clock);

// D-M-YYYY_H-M-S of the given instant in UTC, each field in plain decimal without leading zeros.
std::string TimeStampName(std::chrono::system_clock::time_point instant);
// The same for one reading of the current clock.
std::string TimeStampName();

// An input/output error: the system's error code and the message shown for it.
class EInOutError : public std::runtime_error {
public:
    EInOutError(int errorCode, const std::string& message)
        : std::runtime_error(message)
        , ErrorCode(errorCode) {}
    int ErrorCode;
};

// The message for an errno value: "Invalid filename", "Too many open files",
// "File access denied" or "I/O error %d".
std::string InOutErrorMessage(int errnoValue);

// Writes the bytes of text to path unchanged, replacing what was there.
//
// A new file is written beside the old one, unseen, and put in its place in one step, so that
// a failure leaves the old file (or nothing) exactly as it was. That is done when the target
// does not exist yet, or is a regular file with one link whose owner and mode the new file can
// be given, in a folder this user may write. Anything else is written in place, as the file it
// is: a file with more links, of another owner the new file could not get, or in a folder that
// may not be written is cut and written, and keeps its owner, mode and links; a pipe or a
// device takes the bytes as they come. A symbolic link is followed by the system, except one in
// a sticky folder that everyone may write, planted by neither this user nor the folder's owner,
// which is refused. Throws EInOutError.
void WriteReportFile(const std::string& path, std::string_view text);

// Makes writing into a pipe whose reader has gone, or past the file size limit, fail with an
// error (EPIPE, EFBIG) instead of ending the process. Called once at start-up.
void IgnoreWriteSignals();

} // namespace report
