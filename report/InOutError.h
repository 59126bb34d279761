// The one way a failed save is reported: an exception with the system's error code and the
// message shown for it. Plain C++20.
#pragma once

#include <stdexcept>
#include <string>

namespace report {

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

// Throws the EInOutError of an errno value.
[[noreturn]] void FailWithErrno(int errnoValue);

} // namespace report
