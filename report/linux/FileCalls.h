// The system calls the Linux writer's parts share: an owned descriptor, whole writes and reads,
// open-file-description locks, the stat of an entry in the decision's words, and syncing a
// folder's entry.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#include <utility>

#include "report/InOutError.h"
#include "report/SaveDecision.h"

namespace report::linuxfs {

// The error of an errno value, to be thrown.
EInOutError ErrorOf(int errnoValue);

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
void WriteAll(int fd, std::string_view text, off_t offset = -1);

// A random number for a hidden name.
std::uint64_t RandomNumber();

// Reads the whole file from its start.
std::string ReadWhole(int fd);

// Puts bytes back as the whole of a file written in place, synced: false when that fails too.
bool PutBack(int fd, std::string_view bytes);

// ---- Locks ---------------------------------------------------------------------------------

// An open-file-description lock on the whole file (F_OFD_SETLK): held by the open file, so by
// one save and not by the process, and let go when the file is closed or the process ends.
// A write lock needs a file open for writing, a read lock one open for reading. False with
// errno when it cannot be had: EAGAIN (or EACCES) when another save holds a lock on the file.
bool LockWhole(int fd, short type);

bool HeldByAnother(int error);

// Whether a save holds the hidden file open as `fd`; when none does, `fd` holds the lock now,
// so that no second save deals with the file at the same time.
Holder HolderOf(int fd, bool writable);

// What the decision weighs of a stat of an entry.
EntryKind KindOf(mode_t mode);
Entry EntryOf(const struct stat& info);

// Makes the folder's new or changed entry durable. A folder that could only be opened for
// lookups (search without read) cannot be synced itself: the whole file system of the new file
// is. A file system that cannot sync folders at all (EINVAL) has nothing to wait for.
void SyncFolder(int folder, int file);

} // namespace report::linuxfs
