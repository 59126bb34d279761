#include "report/linux/InPlace.h"

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <string>

#include "report/InPlaceBackup.h"
#include "report/linux/Attributes.h"
#include "report/linux/NewFile.h"

namespace report::linuxfs {
namespace {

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

} // namespace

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

} // namespace report::linuxfs
