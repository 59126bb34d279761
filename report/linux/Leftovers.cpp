#include "report/linux/Leftovers.h"

#include <cerrno>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "report/InPlaceBackup.h"
#include "report/SaveDecision.h"
#include "report/linux/FileCalls.h"

namespace report::linuxfs {
namespace {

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

} // namespace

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

} // namespace report::linuxfs
