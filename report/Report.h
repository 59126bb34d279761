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

// Writes the bytes of text to path unchanged, replacing what was there. The file is written
// beside the target and put in its place in one step, so a failure leaves the old file (or
// nothing) exactly as it was. Throws EInOutError.
void WriteReportFile(const std::string& path, std::string_view text);

} // namespace report
