#include "report/Report.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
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

// A file descriptor, closed when it goes out of scope.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd)
        : fd_(fd) {}
    ~Descriptor() { Close(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor& operator=(Descriptor&& other) noexcept {
        Close();
        fd_ = other.Release();
        return *this;
    }

    int Get() const { return fd_; }
    bool Valid() const { return fd_ >= 0; }
    int Release() { return std::exchange(fd_, -1); }
    void Close() {
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }

private:
    int fd_ = -1;
};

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

// A hidden name that no file of the folder is likely to have.
std::string RandomName() {
    static std::mt19937_64 generator{std::random_device{}()};
    char name[40];
    std::snprintf(name, sizeof name, ".rescuers-%016llx.tmp",
                  static_cast<unsigned long long>(generator()));
    return name;
}

// The folder part of the path, opened, and the last name in it. A folder that may be searched
// but not read is opened for lookups only (it then cannot be synced).
struct Place {
    Descriptor folder;
    std::string name;
};

void OpenFolderOf(const std::string& path, Place& place) {
    const std::string::size_type slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".")
                               : slash == 0               ? std::string("/")
                                                          : path.substr(0, slash);
    place.name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (place.name.empty()) {
        Fail(EISDIR); // a path that ends with a separator names a folder
    }
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 && errno == EACCES) {
        fd = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    }
    if (fd < 0) {
        Fail(errno);
    }
    place.folder = Descriptor(fd);
}

// A symbolic link in a sticky folder that everyone may write is followed only when it belongs
// to the saver or to the folder's owner: anyone else may have planted it there to turn the
// save onto another file of the saver's. The system enforces this only when it is configured
// to, so it is checked here always.
bool MayFollow(int folder, const struct stat& link) {
    struct stat info {};
    if (::fstat(folder, &info) != 0) {
        Fail(errno);
    }
    const bool shared = (info.st_mode & S_ISVTX) != 0 && (info.st_mode & S_IWOTH) != 0;
    return !shared || link.st_uid == ::geteuid() || link.st_uid == info.st_uid;
}

// Writes straight into an open file: a regular file is cut first, a pipe or device takes the
// bytes as they come. The file keeps its owner, mode and links.
void WriteInPlace(Descriptor& file, std::string_view text) {
    struct stat info {};
    if (::fstat(file.Get(), &info) != 0) {
        Fail(errno);
    }
    // Only the opening must not wait for a reader; the writing waits for it as usual.
    const int flags = ::fcntl(file.Get(), F_GETFL);
    if (flags < 0 || ::fcntl(file.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
        Fail(errno);
    }
    const bool regular = S_ISREG(info.st_mode);
    if (regular && ::ftruncate(file.Get(), 0) != 0) {
        Fail(errno);
    }
    WriteAll(file.Get(), text);
    // Pipes and many devices cannot be synced, and need not be.
    if (::fsync(file.Get()) != 0 && (regular || (errno != EINVAL && errno != EROFS))) {
        Fail(errno);
    }
    if (::close(file.Release()) != 0 && errno != EINTR) {
        Fail(errno);
    }
}

// A new file in the folder that no other program can see or open: an unnamed file where the
// file system has them, else one under a fresh random name. It is put in its place only once
// it is complete; until then a failure, or the end of the process, leaves nothing of it (a
// named one is removed by the destructor, an unnamed one vanishes by itself).
class NewFile {
public:
    explicit NewFile(int folder)
        : folder_(folder) {}
    ~NewFile() {
        if (!name_.empty()) {
            ::unlinkat(folder_, name_.c_str(), 0);
        }
    }
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    // 0, or the errno of the failure.
    int Open() {
        const int unnamed = ::openat(folder_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (unnamed >= 0) {
            fd_ = Descriptor(unnamed);
            if (Linkable()) {
                return 0;
            }
            fd_.Close();
        } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
            return errno;
        }
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::string name = RandomName();
            const int fd =
                ::openat(folder_, name.c_str(),
                         O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
            if (fd >= 0) {
                fd_ = Descriptor(fd);
                name_ = std::move(name);
                return 0;
            }
            if (errno != EEXIST) {
                return errno;
            }
        }
        return EEXIST;
    }

    int Get() const { return fd_.Get(); }

    // The replacement keeps the old file's owner and mode, or it is not made: false when the
    // system does not let this saver give them.
    bool TakeOwnerAndModeOf(const struct stat& old) {
        struct stat now {};
        if (::fstat(fd_.Get(), &now) != 0) {
            return false;
        }
        if (now.st_uid != old.st_uid || now.st_gid != old.st_gid) {
            const uid_t uid = now.st_uid == old.st_uid ? static_cast<uid_t>(-1) : old.st_uid;
            const gid_t gid = now.st_gid == old.st_gid ? static_cast<gid_t>(-1) : old.st_gid;
            if (::fchown(fd_.Get(), uid, gid) != 0) {
                return false;
            }
        }
        // After the owner, since changing the owner clears the set-id bits.
        if (::fchmod(fd_.Get(), old.st_mode & 07777) != 0 || ::fstat(fd_.Get(), &now) != 0) {
            return false;
        }
        return now.st_uid == old.st_uid && now.st_gid == old.st_gid &&
               (now.st_mode & 07777) == (old.st_mode & 07777);
    }

    void WriteAndSync(std::string_view text) {
        WriteAll(fd_.Get(), text);
        if (::fsync(fd_.Get()) != 0) {
            Fail(errno);
        }
    }

    // Gives the complete file the name `target`: over what is there when `replace`, else only
    // while the name is free (false when it has been taken meanwhile).
    bool PutInPlace(const std::string& target, bool replace) {
        if (name_.empty()) {
            if (!replace) {
                if (Link(target)) {
                    return true;
                }
                if (errno == EEXIST) {
                    return false;
                }
                Fail(errno);
            }
            // A link cannot replace a file: the file is linked under a hidden name first,
            // which is then renamed over the target.
            for (int attempt = 0; name_.empty(); ++attempt) {
                std::string name = RandomName();
                if (Link(name)) {
                    name_ = std::move(name);
                } else if (errno != EEXIST || attempt >= 100) {
                    Fail(errno);
                }
            }
        }
        if (!replace) {
            if (::renameat2(folder_, name_.c_str(), folder_, target.c_str(), RENAME_NOREPLACE) ==
                0) {
                name_.clear();
                return true;
            }
            if (errno == EEXIST) {
                return false;
            }
            if (errno != EINVAL && errno != ENOSYS) {
                Fail(errno);
            }
        }
        if (::renameat(folder_, name_.c_str(), folder_, target.c_str()) != 0) {
            Fail(errno);
        }
        name_.clear();
        return true;
    }

    void Close() { fd_.Close(); }

private:
    // An unnamed file is linked through its entry in /proc, which works for every user (the
    // direct way needs a privilege); without /proc a named file is used instead.
    std::string ProcPath() const { return "/proc/self/fd/" + std::to_string(fd_.Get()); }
    bool Linkable() const {
        struct stat viaProc {};
        struct stat direct {};
        return ::stat(ProcPath().c_str(), &viaProc) == 0 && ::fstat(fd_.Get(), &direct) == 0 &&
               viaProc.st_dev == direct.st_dev && viaProc.st_ino == direct.st_ino;
    }
    bool Link(const std::string& name) {
        return ::linkat(AT_FDCWD, ProcPath().c_str(), folder_, name.c_str(), AT_SYMLINK_FOLLOW) ==
               0;
    }

    int folder_;
    Descriptor fd_;
    std::string name_; // the file's visible name while it has one that is not yet the target
};

void SyncFolder(int folder) {
    // A folder that cannot be synced does not undo the save.
    [[maybe_unused]] const int ignored = ::fsync(folder);
}

// Creates the target, which did not exist: false when a file of that name appeared meanwhile.
bool CreateNew(const Place& place, std::string_view text) {
    NewFile file(place.folder.Get());
    if (const int error = file.Open(); error != 0) {
        Fail(error);
    }
    file.WriteAndSync(text);
    if (!file.PutInPlace(place.name, false)) {
        return false;
    }
    file.Close();
    SyncFolder(place.folder.Get());
    return true;
}

// Replaces the regular file `old` by a new one with its owner and mode: false, with nothing
// changed, when the folder may not be written or the new file could not get them.
bool ReplaceKeeping(const Place& place, const struct stat& old, std::string_view text) {
    NewFile file(place.folder.Get());
    if (const int error = file.Open(); error != 0) {
        if (error == EACCES || error == EPERM) {
            return false;
        }
        Fail(error);
    }
    if (!file.TakeOwnerAndModeOf(old)) {
        return false;
    }
    file.WriteAndSync(text);
    file.PutInPlace(place.name, true);
    file.Close();
    SyncFolder(place.folder.Get());
    return true;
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

void IgnoreWriteSignals() {
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}

void WriteReportFile(const std::string& path, std::string_view text) {
    if (path.empty()) {
        Fail(ENOENT);
    }
    Place place;
    OpenFolderOf(path, place);
    const int folder = place.folder.Get();
    const char* name = place.name.c_str();
    // The entry is looked at, then opened without following a link; should it change in
    // between (another program at work in the same folder), it is looked at again.
    for (int look = 0; look < 10; ++look) {
        struct stat entry {};
        if (::fstatat(folder, name, &entry, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT) {
                Fail(errno);
            }
            if (CreateNew(place, text)) {
                return;
            }
            continue;
        }
        if (S_ISDIR(entry.st_mode)) {
            Fail(EISDIR);
        }
        if (S_ISLNK(entry.st_mode)) {
            if (!MayFollow(folder, entry)) {
                Fail(EACCES);
            }
            // The system follows the link, and creates the file it names when there is none.
            Descriptor file(::openat(folder, name,
                                     O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666));
            if (!file.Valid()) {
                Fail(errno);
            }
            WriteInPlace(file, text);
            return;
        }
        // Opening for writing asks the file's own permission, which a rename alone would not;
        // a pipe without a reader fails at once instead of waiting for one.
        Descriptor file(
            ::openat(folder, name, O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
        if (!file.Valid()) {
            if (errno == ENOENT || errno == ELOOP) {
                continue;
            }
            Fail(errno);
        }
        struct stat old {};
        if (::fstat(file.Get(), &old) != 0) {
            Fail(errno);
        }
        if (S_ISREG(old.st_mode) && old.st_nlink == 1 && ReplaceKeeping(place, old, text)) {
            return;
        }
        WriteInPlace(file, text);
        return;
    }
    Fail(ELOOP);
}

} // namespace report
