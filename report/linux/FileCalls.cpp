/*
 * Wraps the system calls of a save, turning failures into EInOutError or a plain false. An
 * in-place save locks the file, reads its old bytes, writes the new ones and, on failure, puts the
 * old ones back.
 */
#include "report/linux/FileCalls.h"

#include <cerrno>
#include <fcntl.h>
#include <random>

namespace report::linuxfs {

EInOutError ErrorOf(int errnoValue) {
    return {errnoValue, InOutErrorMessage(errnoValue)};
}

void WriteAll(int fd, std::string_view text, off_t offset) {
    const char* data = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        // Pipes cannot seek, so a negative offset selects write. After 4 of 10 bytes at offset 0,
        // the next pwrite sends 6 at offset 4.
        const ssize_t written =
            offset < 0 ? ::write(fd, data, left) : ::pwrite(fd, data, left, offset);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            FailWithErrno(errno);
        }
        // No progress and no error would otherwise loop for ever.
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

std::string ReadWhole(int fd) {
    std::string bytes;
    char buffer[65536];
    for (;;) {
        // The count read so far is the next offset, so the descriptor's own position stays put.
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

bool PutBack(int fd, std::string_view bytes) {
    try {
        WriteAll(fd, bytes, 0);
    } catch (const EInOutError&) {
        return false;
    }
    // Cutting comes after writing: 100 old bytes put over 300 new ones leave 200 to drop.
    return ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0 && ::fsync(fd) == 0;
}

bool LockWhole(int fd, short type) {
    // Zero start and length mean the whole file, however far it grows; open-file-description locks
    // also require a zero l_pid.
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

bool HeldByAnother(int error) {
    return error == EAGAIN || error == EACCES;
}

Holder HolderOf(int fd, bool writable) {
    // Success keeps the lock on fd until it is closed.
    if (LockWhole(fd, writable ? F_WRLCK : F_RDLCK)) {
        return Holder::None;
    }
    return HeldByAnother(errno) ? Holder::Save : Holder::Unknown;
}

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

void SyncFolder(int folder, int file) {
    // fsync refuses an O_PATH descriptor, so syncfs goes through the file instead.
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

} // namespace report::linuxfs
