// The messages of the errno values.
#include "report/InOutError.h"

#include <cerrno>

namespace report {

std::string InOutErrorMessage(int errnoValue) {
    switch (errnoValue) {
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
        return "Invalid filename";
    case EMFILE:
    case ENFILE:
        return "Too many open files";
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return "File access denied";
    default:
        // A code without a text of its own stays readable by its number: EIO, 5 on Linux, gives
        // "I/O error 5".
        return "I/O error " + std::to_string(errnoValue);
    }
}

// Several codes share one text, so a caller tells them apart by ErrorCode.
void FailWithErrno(int errnoValue) {
    throw EInOutError(errnoValue, InOutErrorMessage(errnoValue));
}

} // namespace report
