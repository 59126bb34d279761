// The messages of Windows error codes, and the path form the Windows writer takes.
#pragma once

#include <string>
#include <string_view>

namespace report {

// The message for a Windows error code, by the table the program has always used:
// 2 "File not found", 3 "Invalid filename", 4 "Too many open files", 5 "File access denied",
// any other "I/O error %d" (a full disk is 112, a file held by another program 32).
std::string WindowsErrorMessage(unsigned long code);

// Throws the EInOutError of a Windows error code.
[[noreturn]] void FailWithWindowsError(unsigned long code);

// A path of the report writer (UTF-8 on Windows) in the system's wide form; throws
// "I/O error 123" (the system's invalid name) when it is not UTF-8.
std::wstring WidePath(std::string_view path);

} // namespace report
