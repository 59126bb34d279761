// A new file in the folder, unseen until it is complete: the new report, or the backup of a
// file written in place.
#pragma once

#include <cerrno>
#include <fcntl.h>
#include <linux/fs.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include "report/InOutError.h"
#include "report/SaveDecision.h"
#include "report/linux/Attributes.h"
#include "report/linux/FileCalls.h"

namespace report::linuxfs {

// A new file in the folder that no other program can see or open: an unnamed file where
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

} // namespace report::linuxfs
