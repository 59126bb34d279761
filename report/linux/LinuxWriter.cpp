// The report writer on Linux: how it looks at a folder entry and how it carries out each answer
// of Decide(), with system calls relative to the folder's descriptor; the loop that looks,
// decides and acts is SaveLoop.h. Linux's own: unnamed files (O_TMPFILE) linked through
// /proc/self/fd, renameat2() that never replaces, and the folder's append-only flag
// (FS_IOC_GETFLAGS).
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <optional>
#include <random>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "report/InOutError.h"
#include "report/InPlaceBackup.h"
#include "report/Report.h"
#include "report/SaveDecision.h"
#include "report/SaveLoop.h"

namespace report {
namespace {

EInOutError ErrorOf(int errnoValue) {
    return {errnoValue, InOutErrorMessage(errnoValue)};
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
    Descriptor(Descriptor&& other) noexcept
        : fd_(other.Release()) {}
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

// Writes all of text at the descriptor's position (offset < 0) or at offset.
void WriteAll(int fd, std::string_view text, off_t offset = -1) {
    const char* data = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t written =
            offset < 0 ? ::write(fd, data, left) : ::pwrite(fd, data, left, offset);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            FailWithErrno(errno);
        }
        if (written == 0) {
            FailWithErrno(EIO);
        }
        data += written;
        left -= static_cast<std::size_t>(written);
        if (offset >= 0) {
            offset += written;
        }
    }
}

std::uint64_t RandomNumber() {
    static std::mt19937_64 generator{std::random_device{}()};
    return generator();
}

// Reads the whole file from its start.
std::string ReadWhole(int fd) {
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::pread(fd, buffer, sizeof buffer, static_cast<off_t>(bytes.size()));
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            FailWithErrno(errno);
        }
        if (got == 0) {
            return bytes;
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
}

// Puts bytes back as the whole of a file written in place, synced: false when that fails too.
bool PutBack(int fd, std::string_view bytes) {
    try {
        WriteAll(fd, bytes, 0);
    } catch (const EInOutError&) {
        return false;
    }
    return ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0 && ::fsync(fd) == 0;
}

// ---- Locks ---------------------------------------------------------------------------------

// An open-file-description lock on the whole file (F_OFD_SETLK): held by the open file, so by
// one save and not by the process, and let go when the file is closed or the process ends.
// A write lock needs a file open for writing, a read lock one open for reading. False with
// errno when it cannot be had: EAGAIN (or EACCES) when another save holds a lock on the file.
bool LockWhole(int fd, short type) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

bool HeldByAnother(int error) {
    return error == EAGAIN || error == EACCES;
}

// Whether a save holds the hidden file open as `fd`; when none does, `fd` holds the lock now,
// so that no second save deals with the file at the same time.
Holder HolderOf(int fd, bool writable) {
    if (LockWhole(fd, writable ? F_WRLCK : F_RDLCK)) {
        return Holder::None;
    }
    return HeldByAnother(errno) ? Holder::Save : Holder::Unknown;
}

// ---- Facts ---------------------------------------------------------------------------------

EntryKind KindOf(mode_t mode) {
    if (S_ISREG(mode)) {
        return EntryKind::Regular;
    }
    if (S_ISFIFO(mode)) {
        return EntryKind::Pipe;
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return EntryKind::Device;
    }
    if (S_ISDIR(mode)) {
        return EntryKind::Folder;
    }
    if (S_ISLNK(mode)) {
        return EntryKind::Link;
    }
    return EntryKind::Other;
}

Entry EntryOf(const struct stat& info) {
    return {KindOf(info.st_mode), info.st_uid, static_cast<std::uint64_t>(info.st_nlink)};
}

Folder FolderOf(int folder) {
    struct stat info {};
    if (::fstat(folder, &info) != 0) {
        FailWithErrno(errno);
    }
    int flags = 0;
    // A folder opened for lookups only cannot be asked; it is then taken as an ordinary one,
    // and a replacement it refuses is written in place all the same.
    const bool appendOnly = ::ioctl(folder, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_APPEND_FL);
    return {info.st_uid, (info.st_mode & S_ISVTX) != 0, (info.st_mode & S_IWOTH) != 0, appendOnly};
}

// The folder part of a path, opened, and the last name in it; a relative path is taken from
// `base`. A folder that may be searched but not read is opened for lookups only (it then
// cannot be synced or listed).
struct Place {
    Descriptor folder;
    std::string name;
};

Place OpenPlace(int base, const std::string& path) {
    const std::string::size_type slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".")
                               : slash == 0               ? std::string("/")
                                                          : path.substr(0, slash);
    Place place;
    place.name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (place.name.empty()) {
        FailWithErrno(EISDIR); // a path that ends with a separator names a folder
    }
    int fd = ::openat(base, folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 && errno == EACCES) {
        fd = ::openat(base, folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    }
    if (fd < 0) {
        FailWithErrno(errno);
    }
    place.folder = Descriptor(fd);
    return place;
}

std::string ReadLink(int folder, const std::string& name) {
    std::string target(256, '\0');
    for (;;) {
        const ssize_t length = ::readlinkat(folder, name.c_str(), target.data(), target.size());
        if (length < 0) {
            FailWithErrno(errno);
        }
        if (static_cast<std::size_t>(length) < target.size()) {
            target.resize(static_cast<std::size_t>(length));
            return target;
        }
        target.resize(target.size() * 2);
    }
}

// What a link's text names, without following a link there; Missing when nothing can be seen.
Entry EntryNamedBy(int folder, const std::string& linkText) {
    struct stat info {};
    if (::fstatat(folder, linkText.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        return {};
    }
    return EntryOf(info);
}

// What an earlier save left in the folder, each with what it is and, once opened, the lock that
// shows no save is at work on it.
struct FolderEntry {
    std::string name;
    struct stat info {};
};

// Opens a hidden file to ask for its lock: for reading and writing where it may be, else for
// what the saver may do (a temporary file carries the mode of the report it was to replace).
Descriptor OpenLeftover(int folder, const FolderEntry& leftover, bool& writable) {
    constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    for (const int access : {O_RDWR, O_RDONLY, O_WRONLY}) {
        Descriptor fd(::openat(folder, leftover.name.c_str(), access | kFlags));
        struct stat info {};
        if (fd.Valid()) {
            writable = access != O_RDONLY;
            const bool same = ::fstat(fd.Get(), &info) == 0 &&
                              info.st_dev == leftover.info.st_dev &&
                              info.st_ino == leftover.info.st_ino;
            return same ? std::move(fd) : Descriptor();
        }
        if (errno != EACCES) {
            break;
        }
    }
    return {};
}

// A backup that a killed save left: when its file (found in the folder by its inode) holds a
// cut-short writing, the old bytes are put back. True when the backup has done its work and may
// go: false when its file is held by a save at work or could not be put back.
bool PutBackFromBackup(int folder, int backupFd, const std::vector<FolderEntry>& entries) {
    std::optional<InPlaceBackup> backup;
    try {
        backup = DecodeBackup(ReadWhole(backupFd));
    } catch (const EInOutError&) {
        return false;
    }
    if (!backup) {
        return true; // cut short while it was written: its file was not touched yet
    }
    for (const FolderEntry& entry : entries) {
        if (!S_ISREG(entry.info.st_mode) || entry.info.st_dev != backup->device ||
            entry.info.st_ino != backup->inode) {
            continue;
        }
        Descriptor file(::openat(folder, entry.name.c_str(),
                                 O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        struct stat info {};
        if (!file.Valid() || ::fstat(file.Get(), &info) != 0 || info.st_ino != backup->inode ||
            info.st_dev != backup->device || !LockWhole(file.Get(), F_WRLCK)) {
            return false;
        }
        try {
            const std::string now = ReadWhole(file.Get());
            return WhatIsLeft(now, *backup) != Leftover::Mixed ||
                   PutBack(file.Get(), backup->oldBytes);
        } catch (const EInOutError&) {
            return false;
        }
    }
    return true; // its file is no longer in the folder
}

// Deals with what earlier saves of this saver left in the folder and no save holds: a
// temporary file goes, a backup puts its file's old bytes back where the writing was cut short
// and goes. A folder that may not be read is not listed; what cannot be removed stays.
void RemoveStaleTemporaries(int folder, uid_t saver) {
    const int fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return;
    }
    DIR* listing = ::fdopendir(fd);
    if (listing == nullptr) {
        ::close(fd);
        return;
    }
    std::vector<FolderEntry> entries;
    while (const dirent* item = ::readdir(listing)) {
        FolderEntry entry{item->d_name};
        if (::fstatat(folder, item->d_name, &entry.info, AT_SYMLINK_NOFOLLOW) == 0) {
            entries.push_back(std::move(entry));
        }
    }
    ::closedir(listing);
    const std::time_t now = std::time(nullptr);
    bool removed = false;
    for (const FolderEntry& entry : entries) {
        // A cheap look first: most entries are not this program's at all.
        if (!IsStaleTemporary(entry.name, EntryOf(entry.info), saver, Holder::None, 0)) {
            continue;
        }
        bool writable = false;
        const Descriptor file = OpenLeftover(folder, entry, writable);
        const Holder holder = file.Valid() ? HolderOf(file.Get(), writable) : Holder::Unknown;
        if (!IsStaleTemporary(entry.name, EntryOf(entry.info), saver, holder,
                              now - entry.info.st_mtime) ||
            (IsBackupName(entry.name) &&
             (!file.Valid() || !PutBackFromBackup(folder, file.Get(), entries)))) {
            continue;
        }
        // One that cannot be removed (an append-only folder) stays; the save goes on.
        removed = ::unlinkat(folder, entry.name.c_str(), 0) == 0 || removed;
    }
    if (removed) {
        [[maybe_unused]] const int ignored = ::fsync(folder);
    }
}

// ---- Actions -------------------------------------------------------------------------------

// The names of a file's extended attributes; false when they cannot be listed.
bool AttributeNames(int fd, std::vector<std::string>& names) {
    names.clear();
    std::string list;
    for (;;) {
        const ssize_t size = ::flistxattr(fd, nullptr, 0);
        if (size < 0) {
            return errno == ENOTSUP; // a file system without attributes: there are none
        }
        list.resize(static_cast<std::size_t>(size));
        const ssize_t got = ::flistxattr(fd, list.data(), list.size());
        if (got >= 0) {
            list.resize(static_cast<std::size_t>(got));
            break;
        }
        if (errno != ERANGE) {
            return false;
        }
    }
    for (std::size_t at = 0; at < list.size();) {
        const std::size_t end = list.find('\0', at);
        names.push_back(list.substr(at, end - at));
        at = end == std::string::npos ? list.size() : end + 1;
    }
    return true;
}

bool AttributeValue(int fd, const std::string& name, std::string& value) {
    for (;;) {
        const ssize_t size = ::fgetxattr(fd, name.c_str(), nullptr, 0);
        if (size < 0) {
            return false;
        }
        value.resize(static_cast<std::size_t>(size));
        const ssize_t got = ::fgetxattr(fd, name.c_str(), value.data(), value.size());
        if (got >= 0) {
            value.resize(static_cast<std::size_t>(got));
            return true;
        }
        if (errno != ERANGE) {
            return false;
        }
    }
}

// Gives `to` exactly the extended attributes of `from` (the ACL among them): false when one
// cannot be read or set, or one that `to` got from its folder cannot be removed.
bool CopyAttributes(int from, int to) {
    std::vector<std::string> wanted;
    std::vector<std::string> present;
    if (!AttributeNames(from, wanted) || !AttributeNames(to, present)) {
        return false;
    }
    for (const std::string& name : present) {
        if (std::find(wanted.begin(), wanted.end(), name) == wanted.end() &&
            ::fremovexattr(to, name.c_str()) != 0) {
            return false;
        }
    }
    std::string value;
    for (const std::string& name : wanted) {
        if (!AttributeValue(from, name, value) ||
            ::fsetxattr(to, name.c_str(), value.data(), value.size(), 0) != 0) {
            return false;
        }
    }
    return true;
}

bool SameOwnerAndMode(int fd, const struct stat& old) {
    struct stat now {};
    return ::fstat(fd, &now) == 0 && now.st_uid == old.st_uid && now.st_gid == old.st_gid &&
           (now.st_mode & 07777) == (old.st_mode & 07777);
}

// A new fi// A new file in the folder that no other program can see or open: an unnamed file where
// the file system has them, else one under a fresh hidden name. It is put in its place only once it
// is complete; until then a failure leaves nothing of it (a named one is removed by the destructor,
// an unnamed one vanishes by itself). It holds a lock for as long as it is open, taken before it
// has a name, which tells the next save that this one is still at work on it.
class NewFile {
public:
    enum class Kind {
        Temporary, // the new report, under TemporaryName() while it has a hidden name
        Backup,    // the old bytes of a file written in place, under BackupName(), private
    };

    NewFile(int folder, Kind kind)
        : folder_(folder)
        , kind_(kind) {}
    ~NewFile() {
        if (!name_.empty()) {
            ::unlinkat(folder_, name_.c_str(), 0);
        }
    }
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    // Opens the new file: 0, or the error of a folder that takes no new file from this user
    // (EACCES, EPERM). Any other failure throws.
    [[nodiscard]] int Open() {
        const int unnamed = ::openat(folder_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, Mode());
        if (unnamed >= 0) {
            fd_ = Descriptor(unnamed);
            if (Linkable()) {
                // A file system without locks: the next save goes by the file's age.
                [[maybe_unused]] const bool locked = LockWhole(fd_.Get(), F_WRLCK);
                return 0;
            }
            fd_.Close();
        } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
            return Refusal(errno);
        }
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::string name = HiddenName();
            Descriptor fd(::openat(folder_, name.c_str(),
                                   O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC,
                                   Mode()));
            if (!fd.Valid()) {
                if (errno != EEXIST) {
                    return Refusal(errno);
                }
                continue;
            }
            // Between its making and its lock another save may take the new file for a
            // leftover: it then holds the lock, or has removed the name. Another name is tried.
            if (!LockWhole(fd.Get(), F_WRLCK) && HeldByAnother(errno)) {
                continue;
            }
            struct stat named {};
            struct stat opened {};
            if (::fstatat(folder_, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
                ::fstat(fd.Get(), &opened) != 0 || named.st_ino != opened.st_ino ||
                named.st_dev != opened.st_dev) {
                continue;
            }
            fd_ = std::move(fd);
            name_ = std::move(name);
            return 0;
        }
        FailWithErrno(EEXIST);
    }

    int Get() const { return fd_.Get(); }

    // Gives the new file the owner, group, extended attributes and exact mode of the old one
    // (open as `oldFd`): false when the system does not let this saver give all of them.
    bool TakeEverythingOf(int oldFd, const struct stat& old) {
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
        // After the owner, since changing the owner clears the set-id bits; the mode after the
        // ACL, which sets the group's bits from its mask.
        return CopyAttributes(oldFd, fd_.Get()) && ::fchmod(fd_.Get(), old.st_mode & 07777) == 0 &&
               SameOwnerAndMode(fd_.Get(), old);
    }

    void WriteAndSync(std::string_view text) {
        WriteAll(fd_.Get(), text);
        if (::fsync(fd_.Get()) != 0) {
            FailWithErrno(errno);
        }
    }

    // Gives the complete file the name `target`, only while the name is free: false when it
    // has been taken meanwhile.
    bool TakeFreeName(const std::string& target) {
        if (name_.empty()) {
            if (Link(ProcPath(), AT_FDCWD, target, AT_SYMLINK_FOLLOW)) {
                return true;
            }
            if (errno == EEXIST) {
                return false;
            }
            FailWithErrno(errno);
        }
        if (::renameat2(folder_, name_.c_str(), folder_, target.c_str(), RENAME_NOREPLACE) == 0) {
            name_.clear();
            return true;
        }
        if (errno != EINVAL && errno != ENOSYS) {
            if (errno == EEXIST) {
                return false;
            }
            FailWithErrno(errno);
        }
        // A file system that cannot rename without replacing: a second link under the target
        // name, which fails when the name is taken, then the hidden name goes. A file system
        // without links refuses the save.
        if (!Link(name_, folder_, target, 0)) {
            if (errno == EEXIST) {
                return false;
            }
            FailWithErrno(errno);
        }
        [[maybe_unused]] const int ignored = ::unlinkat(folder_, name_.c_str(), 0);
        name_.clear();
        return true;
    }

    // Gives an unnamed file its hidden name, so that it is seen by the next save should this
    // one end before it is done.
    void TakeHiddenName() {
        for (int attempt = 0; name_.empty(); ++attempt) {
            std::string name = HiddenName();
            if (Link(ProcPath(), AT_FDCWD, name, AT_SYMLINK_FOLLOW)) {
                name_ = std::move(name);
            } else if (errno != EEXIST || attempt >= 100) {
                FailWithErrno(errno);
            }
        }
    }

    // Puts the complete file in the place of the file named `target`, in one step.
    void ReplaceName(const std::string& target) {
        // A link cannot replace a file: an unnamed file is linked under a hidden name first,
        // which is then renamed over the target.
        TakeHiddenName();
        if (::renameat(folder_, name_.c_str(), folder_, target.c_str()) != 0) {
            FailWithErrno(errno);
        }
        name_.clear();
    }

    // Removes the file's hidden name now, or keeps it beyond this object's end (a backup whose
    // old bytes could not be put back stays for the next save).
    void Remove() {
        if (!name_.empty() && ::unlinkat(folder_, name_.c_str(), 0) == 0) {
            name_.clear();
        }
    }
    void Keep() { name_.clear(); }

    void Close() { fd_.Close(); }

private:
    static int Refusal(int error) {
        if (error != EACCES && error != EPERM) {
            FailWithErrno(error);
        }
        return error;
    }

    // A backup holds the old text, which no one else may read.
    mode_t Mode() const { return kind_ == Kind::Backup ? 0600 : 0666; }
    std::string HiddenName() const {
        return kind_ == Kind::Backup ? BackupName(RandomNumber()) : TemporaryName(RandomNumber());
    }

    // An unnamed file is linked through its entry in /proc, which works for every user (the
    // direct way needs a privilege); without /proc a named file is used instead.
    std::string ProcPath() const { return "/proc/self/fd/" + std::to_string(fd_.Get()); }
    bool Linkable() const {
        struct stat viaProc {};
        struct stat direct {};
        return ::stat(ProcPath().c_str(), &viaProc) == 0 && ::fstat(fd_.Get(), &direct) == 0 &&
               viaProc.st_dev == direct.st_dev && viaProc.st_ino == direct.st_ino;
    }
    bool Link(const std::string& from, int fromFolder, const std::string& name, int flags) {
        return ::linkat(fromFolder, from.c_str(), folder_, name.c_str(), flags) == 0;
    }

    int folder_;
    Kind kind_;
    Descriptor fd_;
    std::string name_; // the file's visible name while it has one that is not yet the target
};

// Makes the folder's new or changed entry durable. A folder that could only be opened for
// lookups (search without read) cannot be synced itself: the whole file system of the new file
// is. A file system that cannot sync folders at all (EINVAL) has nothing to wait for.
void SyncFolder(int folder, int file) {
    const int flags = ::fcntl(folder, F_GETFL);
    if (flags >= 0 && (flags & O_PATH) != 0) {
        if (::syncfs(file) != 0) {
            FailWithErrno(errno);
        }
        return;
    }
    if (::fsync(folder) != 0 && errno != EINVAL) {
        FailWithErrno(errno);
    }
}

// Writes a regular file where it is, all or nothing: its old bytes are read first and, on any
// failure once the first byte is touched, put back and the file cut to its old length before
// the first error is reported. A lock on the file keeps a second save out for the whole write
// (it fails with EAGAIN, "I/O error 11"). Where the folder takes a new file, a synced backup
// of the old bytes stands beside the file while it is written, so that a save killed half-way
// leaves the next save what it needs to put them back; it goes when the file is written.
void WriteRegularInPlace(int folder, int file, bool backupBeside, std::string_view text) {
    if (!LockWhole(file, F_WRLCK)) {
        if (HeldByAnother(errno)) {
            FailWithErrno(EAGAIN);
        }
        // A file system without locks is written without.
    }
    struct stat old {};
    if (::fstat(file, &old) != 0) {
        FailWithErrno(errno);
    }
    const std::string oldBytes = ReadWhole(file);
    std::optional<NewFile> backup;
    if (backupBeside) {
        backup.emplace(folder, NewFile::Kind::Backup);
        if (backup->Open() != 0) {
            backup.reset(); // the folder takes no new file
        } else {
            backup->WriteAndSync(EncodeBackup({static_cast<std::uint64_t>(old.st_dev),
                                               static_cast<std::uint64_t>(old.st_ino), oldBytes,
                                               std::string(text)}));
            backup->TakeHiddenName();
            SyncFolder(folder, backup->Get());
        }
    }
    // The space beyond the old end is reserved without growing the file, so that a full disk
    // fails here, before any old byte is touched.
    const auto length = static_cast<off_t>(text.size());
    if (length > static_cast<off_t>(oldBytes.size()) &&
        ::fallocate(file, FALLOC_FL_KEEP_SIZE, static_cast<off_t>(oldBytes.size()),
                    length - static_cast<off_t>(oldBytes.size())) != 0 &&
        errno != EOPNOTSUPP && errno != ENOSYS) {
        FailWithErrno(errno);
    }
    try {
        WriteAll(file, text, 0);
        if (::ftruncate(file, length) != 0 || ::fsync(file) != 0) {
            FailWithErrno(errno);
        }
    } catch (const EInOutError&) {
        if (!PutBack(file, oldBytes) && backup) {
            backup->Keep();
        }
        throw;
    }
    // Writing clears the set-user-ID and set-group-ID bits; the owner gets them back.
    if (!SameOwnerAndMode(file, old)) {
        [[maybe_unused]] const int ignored = ::fchmod(file, old.st_mode & 07777);
    }
    if (backup) {
        // The file is written and synced: a backup left by a failure here finds it whole.
        backup->Remove();
    }
}

// Writes into an open file where it is; a pipe or device takes the bytes as they come. The
// file keeps its owner, mode and links.
void WriteInPlace(int folder, Descriptor& file, const struct stat& opened, bool backupBeside,
                  std::string_view text) {
    // Only the opening must not wait for a reader; the writing waits for it as usual.
    const int flags = ::fcntl(file.Get(), F_GETFL);
    if (flags < 0 || ::fcntl(file.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
        FailWithErrno(errno);
    }
    if (S_ISREG(opened.st_mode) && (flags & O_ACCMODE) == O_RDWR) {
        WriteRegularInPlace(folder, file.Get(), backupBeside, text);
    } else if (S_ISREG(opened.st_mode)) {
        // A file the saver may write but not read: its old bytes cannot be kept.
        WriteAll(file.Get(), text, 0);
        if (::ftruncate(file.Get(), static_cast<off_t>(text.size())) != 0 ||
            ::fsync(file.Get()) != 0) {
            FailWithErrno(errno);
        }
    } else {
        WriteAll(file.Get(), text);
        // Pipes and many devices cannot be synced, and need not be.
        if (::fsync(file.Get()) != 0 && errno != EINVAL && errno != EROFS) {
            FailWithErrno(errno);
        }
    }
    if (::close(file.Release()) != 0 && errno != EINTR) {
        FailWithErrno(errno);
    }
}

// Linux's ways of looking at an entry and of carrying out each answer (SaveLoop.h).
class LinuxFiles {
public:
    using Place = report::Place;

    // What a look found and, once the entry is to be written, the entry as it was opened: opened
    // once, it serves a replacement and the writing in place that may follow it.
    struct Look {
        SaveFacts facts;
        struct stat looked {};
        std::string linkText;
        Descriptor file;
        struct stat opened {};
    };

    static constexpr int kMostLinks = 40; // as the system follows at most

    explicit LinuxFiles(uid_t saver)
        : saver_(saver) {}

    static std::string NameOf(const Place& place) { return place.name; }

    Look LookAt(const Place& place) const {
        Look look;
        look.facts.saver = saver_;
        look.facts.folder = FolderOf(place.folder.Get());
        if (::fstatat(place.folder.Get(), place.name.c_str(), &look.looked, AT_SYMLINK_NOFOLLOW) ==
            0) {
            look.facts.entry = EntryOf(look.looked);
        } else if (errno != ENOENT) {
            FailWithErrno(errno);
        }
        if (look.facts.entry.kind == EntryKind::Link) {
            look.linkText = ReadLink(place.folder.Get(), place.name);
            look.facts.linkTarget = EntryNamedBy(place.folder.Get(), look.linkText);
        }
        return look;
    }

    static Place Follow(const Place& place, const Look& look) {
        return OpenPlace(place.folder.Get(), look.linkText);
    }

    void RemoveStaleTemporaries(const Place& place) const {
        report::RemoveStaleTemporaries(place.folder.Get(), saver_);
    }

    // Creates the entry, which was missing: Changed when a file of that name appeared meanwhile.
    static Outcome Create(const Place& place, std::string_view text) {
        NewFile file(place.folder.Get(), NewFile::Kind::Temporary);
        if (const int refused = file.Open(); refused != 0) {
            FailWithErrno(refused);
        }
        file.WriteAndSync(text);
        if (!file.TakeFreeName(place.name)) {
            return Outcome::Changed;
        }
        SyncFolder(place.folder.Get(), file.Get());
        file.Close();
        return Outcome::Saved;
    }

    // Replaces the regular file looked at by a new one with everything of the old; when that
    // cannot be done, says why, with nothing changed.
    static Outcome Replace(const Place& place, Look& look, std::string_view text) {
        if (!OpenLookedAt(place, look)) {
            return Outcome::Changed;
        }
        NewFile file(place.folder.Get(), NewFile::Kind::Temporary);
        if (file.Open() != 0) {
            return Outcome::NewFileRefused;
        }
        if (!file.TakeEverythingOf(look.file.Get(), look.opened)) {
            return Outcome::NotKept;
        }
        file.WriteAndSync(text);
        // Writing cleared the set-id bits of a saver without the privilege to keep them.
        if (!SameOwnerAndMode(file.Get(), look.opened) &&
            (::fchmod(file.Get(), look.opened.st_mode & 07777) != 0 ||
             !SameOwnerAndMode(file.Get(), look.opened))) {
            return Outcome::NotKept;
        }
        file.ReplaceName(place.name);
        SyncFolder(place.folder.Get(), file.Get());
        file.Close();
        return Outcome::Saved;
    }

    static Outcome WriteInPlace(const Place& place, Look& look, std::string_view text) {
        if (!OpenLookedAt(place, look)) {
            return Outcome::Changed;
        }
        // A folder that loses no name (append-only) would keep the backup for ever.
        report::WriteInPlace(place.folder.Get(), look.file, look.opened,
                             !look.facts.folder.appendOnly, text);
        return Outcome::Saved;
    }

    static EInOutError RefusalError(Refusal why) {
        switch (why) {
        case Refusal::IsFolder:
            return ErrorOf(EISDIR);
        case Refusal::InvalidName:
            return ErrorOf(ENOENT);
        case Refusal::AccessDenied:
        case Refusal::None:
            break;
        }
        return ErrorOf(EACCES);
    }

    // A chain of links too long, or an entry that keeps changing.
    static EInOutError GiveUpError() { return ErrorOf(ELOOP); }

private:
    // Opens the entry looked at for writing, once, without following a link; a pipe without a
    // reader fails at once instead of waiting for one. Opening asks the file's own permission,
    // which a rename alone would not. A regular file is opened for reading too, where it may
    // be, so that its old bytes can be kept. False when the entry is no longer the one looked
    // at.
    static bool OpenLookedAt(const Place& place, Look& look) {
        if (look.file.Valid()) {
            return true;
        }
        constexpr int kFlags = O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC;
        Descriptor file;
        if (look.facts.entry.kind == EntryKind::Regular) {
            file = Descriptor(::openat(place.folder.Get(), place.name.c_str(), O_RDWR | kFlags));
        }
        if (!file.Valid() && (look.facts.entry.kind != EntryKind::Regular || errno == EACCES)) {
            file = Descriptor(::openat(place.folder.Get(), place.name.c_str(), O_WRONLY | kFlags));
        }
        if (!file.Valid()) {
            if (errno == ENOENT || errno == ELOOP) {
                return false;
            }
            FailWithErrno(errno);
        }
        if (::fstat(file.Get(), &look.opened) != 0) {
            FailWithErrno(errno);
        }
        if (look.opened.st_dev != look.looked.st_dev || look.opened.st_ino != look.looked.st_ino) {
            return false;
        }
        look.file = std::move(file);
        return true;
    }

    uid_t saver_;
};

} // namespace

void WriteReportFile(const std::string& path, std::string_view text) {
    if (path.empty()) {
        FailWithErrno(ENOENT);
    }
    LinuxFiles files(::geteuid());
    RunSaveLoop(files, OpenPlace(AT_FDCWD, path), text);
}

} // namespace report
