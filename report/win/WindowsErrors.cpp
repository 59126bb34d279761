/*
 * Maps Windows error codes to the program's messages and exception, which the conversion of UTF-8
 * paths to UTF-16 also throws for its own failures.
 */
#include "report/win/WindowsErrors.h"

#include <windows.h>

#include <limits>

#include "report/InOutError.h"

namespace report {

std::string WindowsErrorMessage(unsigned long code) {
    switch (code) {
    case ERROR_FILE_NOT_FOUND:
        return "File not found";
    case ERROR_PATH_NOT_FOUND:
        return "Invalid filename";
    case ERROR_TOO_MANY_OPEN_FILES:
        return "Too many open files";
    case ERROR_ACCESS_DENIED:
        return "File access denied";
    default:
        return "I/O error " + std::to_string(code);
    }
}

void FailWithWindowsError(unsigned long code) {
    throw EInOutError(static_cast<int>(code), WindowsErrorMessage(code));
}

std::wstring WidePath(std::string_view path) {
    if (path.empty()) {
        return {};
    }
    // The system call takes its length as an int, so a longer path has to fail before the
    // narrowing cast below.
    if (path.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        FailWithWindowsError(ERROR_FILENAME_EXCED_RANGE);
    }
    const int bytes = static_cast<int>(path.size());
    // This first call only measures. With an explicit length no terminator is counted: the 3 bytes
    // of "é1" give a size of 2.
    const int size =
        ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), bytes, nullptr, 0);
    if (size <= 0) {
        FailWithWindowsError(ERROR_INVALID_NAME);
    }
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), bytes, wide.data(), size);
    return wide;
}

} // namespace report
