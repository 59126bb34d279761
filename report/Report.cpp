#include "report/Report.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace report {
namespace {

Clock& CurrentClock() {
    static Clock clock;
    return clock;
}

[[noreturn]] void Fail(int errnoValue) {
    throw EInOutError(errnoValue, InOutErrorMessage(errnoValue));
}

std::string FolderOf(const std::string& path) {
    const std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// The file that the path finally names: a symbolic link is followed (also one that points
// to a file not yet created), so that saving through a link writes the linked file and
// leaves the link itself in place.
std::string FollowLinks(std::string path) {
    for (int hops = 0;; ++hops) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            return path;
        }
        if (hops >= 40) {
            Fail(ELOOP);
        }
        std::string target(PATH_MAX, '\0');
        const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
        if (length < 0) {
            Fail(errno);
        }
        target.resize(static_cast<std::size_t>(length));
        if (target.empty()) {
            Fail(ENOENT);
        }
        path = target.front() == '/' ? target : FolderOf(path) + "/" + target;
    }
}

void WriteAll(int fd, std::string_view text) {
    const char* data = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            Fail(errno);
        }
        if (written == 0) {
            Fail(EIO);
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
}

// A file that is not a regular file (a device, a pipe) cannot be replaced by another file:
// its text goes straight into it.
void WriteInPlace(const std::string& path, std::string_view text) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        Fail(errno);
    }
    try {
        WriteAll(fd, text);
    } catch (...) {
        ::close(fd);
        throw;
    }
    if (::close(fd) != 0 && errno != EINTR) {
        Fail(errno);
    }
}

// A new file beside the target that no one else has opened: open with O_EXCL under a name
// that is not taken yet.
std::pair<int, std::string> CreateTemporaryBeside(const std::string& target) {
    static std::mt19937_64 generator{std::random_device{}()};
    const std::string folder = FolderOf(target);
    const std::string prefix =
        (folder == "/" ? std::string() : folder) + "/.rescuers-" + std::to_string(::getpid()) + "-";
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = prefix + std::to_string(generator() % 1000000000u) + ".tmp";
        const int fd =
            ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd >= 0) {
            return {fd, std::move(name)};
        }
        if (errno != EEXIST) {
            Fail(errno);
        }
    }
    Fail(EEXIST);
}

} // namespace

void SetClock(Clock clock) {
    CurrentClock() = std::move(clock);
}

std::string TimeStampName(std::chrono::system_clock::time_point instant) {
    using namespace std::chrono;
    const sys_days day = floor<days>(instant);
    const year_month_day date{day};
    const hh_mm_ss<seconds> time{floor<seconds>(instant - day)};
    return std::to_string(static_cast<unsigned>(date.day())) + "-" +
           std::to_string(static_cast<unsigned>(date.month())) + "-" +
           std::to_string(static_cast<int>(date.year())) + "_" +
           std::to_string(time.hours().count()) + "-" + std::to_string(time.minutes().count()) +
           "-" + std::to_string(time.seconds().count());
}

std::string TimeStampName() {
    const Clock& clock = CurrentClock();
    return TimeStampName(clock ? clock() : std::chrono::system_clock::now());
}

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
        return "I/O error " + std::to_string(errnoValue);
    }
}

void WriteReportFile(const std::string& path, std::string_view text) {
    if (path.empty()) {
        Fail(ENOENT);
    }
    if (path.back() == '/') {
        Fail(EISDIR);
    }
    const std::string target = FollowLinks(path);

    struct stat old {};
    bool replacing = false;
    if (::stat(target.c_str(), &old) == 0) {
        if (S_ISDIR(old.st_mode)) {
            Fail(EISDIR);
        }
        if (!S_ISREG(old.st_mode)) {
            WriteInPlace(target, text);
            return;
        }
        // Renaming over a file needs only the folder's permission; the file's own must be
        // asked for separately, or a read-only file would be replaced.
        if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
            Fail(errno);
        }
        replacing = true;
    } else if (errno != ENOENT) {
        Fail(errno);
    }

    auto [fd, temporary] = CreateTemporaryBeside(target);
    try {
        if (replacing) {
            // The replacement keeps the old file's owner (where we may set it) and mode.
            if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
                [[maybe_unused]] const int ignored = ::fchown(fd, old.st_uid, old.st_gid);
            }
            if (::fchmod(fd, old.st_mode & 07777) != 0) {
                Fail(errno);
            }
        }
        WriteAll(fd, text);
        if (::fsync(fd) != 0) {
            Fail(errno);
        }
        const int closed = ::close(fd);
        fd = -1;
        if (closed != 0 && errno != EINTR) {
            Fail(errno);
        }
        if (::rename(temporary.c_str(), target.c_str()) != 0) {
            Fail(errno);
        }
    } catch (...) {
        if (fd >= 0) {
            ::close(fd);
        }
        ::unlink(temporary.c_str());
        throw;
    }

    // Make the new name itself durable; a folder that cannot be synced does not undo the save.
    const int folder = ::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
}

} // namespace report
