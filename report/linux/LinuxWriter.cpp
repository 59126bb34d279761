// The report writer on Linux: how it takes the stat of a folder entry and how it carries out
// each answer of Decide(), with system calls relative to the folder's descriptor; the loop
// that takes the stat, decides and acts is SaveLoop.h. Linux's own: unnamed files (O_TMPFILE)
// linked through /proc/self/fd, renameat2() that never replaces, and the folder's append-only flag
// (FS_IOC_GETFLAGS). Its parts: the shared calls (FileCalls.h), a new file unseen until it is
// complete (NewFile.h), carrying the old file's attributes (Attributes.h), writing in place
// (InPlace.h) and what earlier saves left (Leftovers.h).
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <linux/fs.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "report/InOutError.h"
#include "report/Report.h"
#include "report/SaveDecision.h"
#include "report/SaveLoop.h"
#include "report/linux/FileCalls.h"
#include "report/linux/InPlace.h"
#include "report/linux/Leftovers.h"
#include "report/linux/NewFile.h"

namespace report {
namespace {

using namespace linuxfs;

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

// Linux's ways of taking the stat of an entry and of carrying out each answer (SaveLoop.h).
class LinuxFiles {
public:
    using Place = report::Place;

    // What a found found and, once the entry is to be written, the entry as it was opened: opened
    // once, it serves a replacement and the writing in place that may follow it.
    struct EntryStat {
        SaveFacts facts;
        struct stat named {}; // the stat of the name, not following a link
        std::string linkText;
        Descriptor file;
        struct stat opened {};
    };

    static constexpr int kMostLinks = 40; // as the system follows at most

    explicit LinuxFiles(uid_t saver)
        : saver_(saver) {}

    static std::string NameOf(const Place& place) { return place.name; }

    EntryStat StatEntry(const Place& place) const {
        EntryStat found;
        found.facts.saver = saver_;
        found.facts.folder = FolderOf(place.folder.Get());
        if (::fstatat(place.folder.Get(), place.name.c_str(), &found.named, AT_SYMLINK_NOFOLLOW) ==
            0) {
            found.facts.entry = EntryOf(found.named);
        } else if (errno != ENOENT) {
            FailWithErrno(errno);
        }
        if (found.facts.entry.kind == EntryKind::Link) {
            found.linkText = ReadLink(place.folder.Get(), place.name);
            found.facts.linkTarget = EntryNamedBy(place.folder.Get(), found.linkText);
        }
        return found;
    }

    static Place Follow(const Place& place, const EntryStat& found) {
        return OpenPlace(place.folder.Get(), found.linkText);
    }

    void RemoveStaleTemporaries(const Place& place) const {
        linuxfs::RemoveStaleTemporaries(place.folder.Get(), saver_);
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

    // Replaces the regular file of the stat by a new one with everything of the old; when that
    // cannot be done, says why, with nothing changed.
    static Outcome Replace(const Place& place, EntryStat& found, std::string_view text) {
        if (!OpenStatedEntry(place, found)) {
            return Outcome::Changed;
        }
        NewFile file(place.folder.Get(), NewFile::Kind::Temporary);
        if (file.Open() != 0) {
            return Outcome::NewFileRefused;
        }
        if (!file.TakeEverythingOf(found.file.Get(), found.opened)) {
            return Outcome::NotKept;
        }
        file.WriteAndSync(text);
        // Writing cleared the set-id bits of a saver without the privilege to keep them.
        if (!SameOwnerAndMode(file.Get(), found.opened) &&
            (::fchmod(file.Get(), found.opened.st_mode & 07777) != 0 ||
             !SameOwnerAndMode(file.Get(), found.opened))) {
            return Outcome::NotKept;
        }
        file.ReplaceName(place.name);
        SyncFolder(place.folder.Get(), file.Get());
        file.Close();
        return Outcome::Saved;
    }

    static Outcome WriteInPlace(const Place& place, EntryStat& found, std::string_view text) {
        if (!OpenStatedEntry(place, found)) {
            return Outcome::Changed;
        }
        // A folder that loses no name (append-only) would keep the backup for ever.
        linuxfs::WriteInPlace(place.folder.Get(), found.file, found.opened,
                              !found.facts.folder.appendOnly, text);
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
    // Opens the entry of the stat for writing, once, without following a link; a pipe without a
    // reader fails at once instead of waiting for one. Opening asks the file's own permission,
    // which a rename alone would not. A regular file is opened for reading too, where it may
    // be, so that its old bytes can be kept. False when the entry is no longer the one of the
    // stat.
    static bool OpenStatedEntry(const Place& place, EntryStat& found) {
        if (found.file.Valid()) {
            return true;
        }
        constexpr int kFlags = O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC;
        Descriptor file;
        if (found.facts.entry.kind == EntryKind::Regular) {
            file = Descriptor(::openat(place.folder.Get(), place.name.c_str(), O_RDWR | kFlags));
        }
        if (!file.Valid() && (found.facts.entry.kind != EntryKind::Regular || errno == EACCES)) {
            file = Descriptor(::openat(place.folder.Get(), place.name.c_str(), O_WRONLY | kFlags));
        }
        if (!file.Valid()) {
            if (errno == ENOENT || errno == ELOOP) {
                return false;
            }
            FailWithErrno(errno);
        }
        if (::fstat(file.Get(), &found.opened) != 0) {
            FailWithErrno(errno);
        }
        if (found.opened.st_dev != found.named.st_dev ||
            found.opened.st_ino != found.named.st_ino) {
            return false;
        }
        found.file = std::move(file);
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
