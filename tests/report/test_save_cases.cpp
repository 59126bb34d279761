// What a save does to the folder, case by case, with real files, users, pipes, signals and
// limits. Every save runs in a child process started the way the program starts (the write
// signals ignored), as the user the case names, under the limit it names. Each case states the
// outcome and what the folder holds afterwards: every entry with its content, its links, owner
// and mode, and whether it is still the same file or was replaced by a new one; a temporary
// file left behind shows up there too.
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <iostream>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <map>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "report/Report.h"
#include "tests/report/ReportTestFiles.h"

namespace {

using namespace reporttest;

constexpr uid_t kRoot = 0;
constexpr uid_t kDaemon = 1;
constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;
constexpr const char* kOld = "old report\r\n";

// The test's own user is "me" (root, when the test runs as root).
std::string OwnerName(uid_t uid) {
    if (uid == ::geteuid()) {
        return "me";
    }
    switch (uid) {
    case kRoot:
        return "root";
    case kDaemon:
        return "daemon";
    case kNobody:
        return "nobody";
    default:
        return std::to_string(uid);
    }
}

// The folder's entries, each on a line: "name: what, links, owner, mode, same/new file", where
// "same file" and "new file" compare the inode with the one Remember() saw before the save.
class Listing {
public:
    Listing(fs::path root, std::string text)
        : root_(std::move(root))
        , text_(std::move(text)) {}

    void Remember() {
        Walk(root_, "", [&](const std::string& name, const fs::path&, const struct stat& info) {
            inodes_[name] = info.st_ino;
        });
    }

    std::string Describe() const {
        std::ostringstream out;
        Walk(root_, "",
             [&](const std::string& name, const fs::path& path, const struct stat& info) {
                 out << name << ": " << What(path, info);
                 if (!S_ISDIR(info.st_mode)) {
                     char mode[8];
                     std::snprintf(mode, sizeof mode, "%04o",
                                   static_cast<unsigned>(info.st_mode & 07777));
                     out << ", links " << info.st_nlink << ", " << OwnerName(info.st_uid) << ", "
                         << (S_ISLNK(info.st_mode) ? "" : mode);
                 }
                 if (S_ISREG(info.st_mode)) {
                     const auto known = inodes_.find(name);
                     out << (known == inodes_.end()         ? ", created"
                             : known->second == info.st_ino ? ", same file"
                                                            : ", new file");
                 }
                 out << "\n";
             });
        return out.str();
    }

private:
    // Names longer than 20 bytes (the folders of a long path) are shown by their length.
    static std::string Short(const std::string& name) {
        return name.size() > 20 ? "<" + std::to_string(name.size()) + " bytes>" : name;
    }

    static void Walk(
        const fs::path& folder, const std::string& prefix,
        const std::function<void(const std::string&, const fs::path&, const struct stat&)>& visit) {
        for (const std::string& name : Names(folder)) {
            struct stat info {};
            if (::lstat((folder / name).c_str(), &info) != 0) {
                continue;
            }
            const std::string shown = prefix + Short(name);
            visit(shown, folder / name, info);
            if (S_ISDIR(info.st_mode)) {
                Walk(folder / name, shown + "/", visit);
            }
        }
    }

    std::string What(const fs::path& path, const struct stat& info) const {
        if (S_ISDIR(info.st_mode)) {
            return "folder";
        }
        if (S_ISFIFO(info.st_mode)) {
            return "pipe";
        }
        if (S_ISLNK(info.st_mode)) {
            return "link to " + fs::read_symlink(path).filename().string();
        }
        const std::string bytes = ReadBytes(path);
        if (bytes == kOld) {
            return "old text";
        }
        if (bytes == text_) {
            return "new text";
        }
        if (!bytes.empty() && text_.compare(0, bytes.size(), bytes) == 0) {
            return "first " + std::to_string(bytes.size()) + " bytes of the new text";
        }
        return std::to_string(bytes.size()) + " other bytes";
    }

    fs::path root_;
    std::string text_;
    std::map<std::string, ino_t> inodes_;
};

// Makes openat() refuse unnamed files (O_TMPFILE) as a file system without them does, for the
// rest of the calling process. False where this cannot be done here.
bool RefuseUnnamedFiles() {
#if defined(__x86_64__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    constexpr unsigned kArch = AUDIT_ARCH_X86_64;
    constexpr unsigned kUnnamed = O_TMPFILE & ~O_DIRECTORY;
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArch, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_openat, 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[2])),
        BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, kUnnamed, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EOPNOTSUPP & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
#else
    return false;
#endif
}

enum class Saver { Us, Nobody };
enum class Signals { Ignored, Default };
enum class Files { Unnamed, NamedOnly };

struct Case {
    const char* tried;
    // Makes the folder's content (as the test's user, root where other users are needed) and
    // returns the path the save goes to.
    std::function<std::string(const fs::path& folder)> prepare;
    Saver saver = Saver::Us;
    Signals signals = Signals::Ignored;
    Files files = Files::Unnamed;
    rlim_t fileSizeLimit = RLIM_INFINITY;
    // "ok", "<errno> <message>" or "killed by signal <n>".
    const char* outcome;
    const char* after;
    bool needsRoot = false;
    std::size_t textBytes = 0; // 0: the six result lines
};

// Saves text to path in a child process set up as the case says; returns what came of it.
std::string SaveInChild(const Case& c, const fs::path& folder, const std::string& path,
                        const std::string& text) {
    const ChildRun run = RunInChild([&]() -> std::string {
        ::umask(022);
        const rlimit limit{c.fileSizeLimit, c.fileSizeLimit};
        if (c.saver == Saver::Nobody &&
            (::setgroups(0, nullptr) != 0 || ::setgid(kNoGroup) != 0 || ::setuid(kNobody) != 0)) {
            return "skip: cannot become nobody";
        }
        if (c.saver == Saver::Nobody && ::access(folder.c_str(), X_OK) != 0) {
            return "skip: the temporary folder is closed to other users";
        }
        if (c.files == Files::NamedOnly && !RefuseUnnamedFiles()) {
            return "skip: cannot refuse unnamed files here";
        }
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            return std::string("skip: setrlimit: ") + std::strerror(errno);
        }
        if (c.signals == Signals::Ignored) {
            report::IgnoreWriteSignals();
        }
        const auto failure = TryWrite(path, text);
        return failure ? std::to_string(failure->code) + " " + failure->message : "ok";
    });
    if (!run.error.empty()) {
        return run.error;
    }
    if (WIFSIGNALED(run.status)) {
        return "killed by signal " + std::to_string(WTERMSIG(run.status));
    }
    return run.output;
}

void Chown(const fs::path& path, uid_t uid, gid_t gid) {
    ASSERT_EQ(::lchown(path.c_str(), uid, gid), 0) << path << ": " << std::strerror(errno);
}

fs::path OldFile(const fs::path& folder, const std::string& name = "old.txt", mode_t mode = 0644) {
    WriteBytes(folder / name, kOld);
    EXPECT_EQ(::chmod((folder / name).c_str(), mode), 0);
    return folder / name;
}

// A folder that everyone may write and whose entries only their owners may remove, like /tmp:
// owned by root, with a file of nobody's elsewhere that a link in it may aim at.
fs::path SharedFolderBesideAFileOfNobody(const fs::path& folder) {
    const fs::path shared = folder / "shared";
    EXPECT_EQ(::mkdir(shared.c_str(), 0777), 0);
    EXPECT_EQ(::chmod(shared.c_str(), 01777), 0);
    const fs::path mine = folder / "mine";
    EXPECT_EQ(::mkdir(mine.c_str(), 0755), 0);
    Chown(mine, kNobody, kNoGroup);
    Chown(OldFile(mine, "notes.txt"), kNobody, kNoGroup);
    return shared;
}

std::string LinkIn(const fs::path& folder, const char* target, uid_t owner) {
    const fs::path link = folder / "5-3-2024_9-7-3.txt";
    EXPECT_EQ(::symlink(target, link.c_str()), 0);
    Chown(link, owner, owner == kNobody ? kNoGroup : owner);
    return link.string();
}

// A path of exactly `length` bytes: folders of 250-byte names down to a file "r.txt".
std::string LongPath(const fs::path& folder, std::size_t length) {
    fs::path deep = folder;
    const std::string file = "r.txt";
    while (deep.string().size() + 1 + file.size() < length) {
        const std::size_t room = length - deep.string().size() - 1 - file.size() - 1;
        deep /= std::string(std::min<std::size_t>(250, room > 0 ? room : 1), 'd');
        EXPECT_EQ(::mkdir(deep.c_str(), 0755), 0) << std::strerror(errno);
    }
    const std::string path = (deep / file).string();
    EXPECT_EQ(path.size(), length);
    return path;
}

// The reader of a pipe that takes one byte and goes away; reaped after the save.
pid_t gReader = -1;

std::string PipeWhoseReaderGoes(const fs::path& folder) {
    const fs::path pipe = folder / "p";
    EXPECT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    // The reader is there before the save opens the pipe, and leaves once the writing began.
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    EXPECT_GE(reader, 0);
    gReader = ::fork();
    if (gReader == 0) {
        // A read would find no writer yet and end at once; polling waits for the first bytes.
        ::alarm(30); // never outlives a save that does not come
        pollfd wait{reader, POLLIN, 0};
        char byte;
        ::_exit(::poll(&wait, 1, -1) == 1 && ::read(reader, &byte, 1) == 1 ? 0 : 1);
    }
    ::close(reader);
    return pipe.string();
}

std::string In(const fs::path& folder, const char* name) {
    return (folder / name).string();
}

// Makes the case's folder belong to `owner` with `mode`.
void FolderOf(const fs::path& folder, uid_t owner, mode_t mode) {
    Chown(folder, owner, owner == kNobody ? kNoGroup : owner);
    EXPECT_EQ(::chmod(folder.c_str(), mode), 0);
}

const std::size_t kLargeText = 1 << 20;

const Case kCases[] = {
    {.tried = "a new file",
     .prepare = [](const fs::path& f) { return In(f, "new.txt"); },
     .outcome = "ok",
     .after = "new.txt: new text, links 1, me, 0644, created\n"},
    {.tried = "an old file with one link: replaced by a new file with the old mode",
     .prepare = [](const fs::path& f) { return OldFile(f, "old.txt", 0640).string(); },
     .outcome = "ok",
     .after = "old.txt: new text, links 1, me, 0640, new file\n"},
    {.tried = "an old file with a second hard link: written in place, both names show it",
     .prepare =
         [](const fs::path& f) {
             const fs::path old = OldFile(f);
             EXPECT_EQ(::link(old.c_str(), (f / "other.txt").c_str()), 0);
             return old.string();
         },
     .outcome = "ok",
     .after = "old.txt: new text, links 2, me, 0644, same file\n"
              "other.txt: new text, links 2, me, 0644, same file\n"},
    {.tried = "another user's file that nobody may write, saved by nobody: in place, owner kept",
     .prepare =
         [](const fs::path& f) {
             Chown(OldFile(f, "old.txt", 0666), kDaemon, kDaemon);
             FolderOf(f, kNobody, 0755);
             return In(f, "old.txt");
         },
     .saver = Saver::Nobody,
     .outcome = "ok",
     .after = "old.txt: new text, links 1, daemon, 0666, same file\n",
     .needsRoot = true},
    {.tried = "nobody's file saved by root, who may give it nobody as owner: replaced",
     .prepare =
         [](const fs::path& f) {
             Chown(OldFile(f, "old.txt", 0604), kNobody, kNoGroup);
             return In(f, "old.txt");
         },
     .outcome = "ok",
     .after = "old.txt: new text, links 1, nobody, 0604, new file\n",
     .needsRoot = true},
    {.tried = "a file nobody may write in a folder nobody may not write: written in place",
     .prepare =
         [](const fs::path& f) {
             OldFile(f, "old.txt", 0666);
             FolderOf(f, kRoot, 0555);
             return In(f, "old.txt");
         },
     .saver = Saver::Nobody,
     .outcome = "ok",
     .after = "old.txt: new text, links 1, me, 0666, same file\n",
     .needsRoot = true},
    {.tried = "a new file in a folder nobody may not write",
     .prepare =
         [](const fs::path& f) {
             FolderOf(f, kRoot, 0555);
             return In(f, "new.txt");
         },
     .saver = Saver::Nobody,
     .outcome = "13 File access denied",
     .after = "",
     .needsRoot = true},
    {.tried = "a file nobody may not write in a folder nobody may write",
     .prepare =
         [](const fs::path& f) {
             Chown(OldFile(f, "old.txt", 0444), kNobody, kNoGroup);
             FolderOf(f, kNobody, 0755);
             return In(f, "old.txt");
         },
     .saver = Saver::Nobody,
     .outcome = "13 File access denied",
     .after = "old.txt: old text, links 1, nobody, 0444, same file\n",
     .needsRoot = true},
    {.tried = "a named pipe without a reader: fails at once",
     .prepare =
         [](const fs::path& f) {
             EXPECT_EQ(::mkfifo((f / "p").c_str(), 0644), 0);
             return In(f, "p");
         },
     .outcome = "6 I/O error 6",
     .after = "p: pipe, links 1, me, 0644\n"},
    {.tried = "a named pipe whose reader goes away during the write",
     .prepare = PipeWhoseReaderGoes,
     .outcome = "32 I/O error 32",
     .after = "p: pipe, links 1, me, 0644\n",
     .textBytes = kLargeText},
    {.tried = "a file size limit of 100 bytes, a new file",
     .prepare = [](const fs::path& f) { return In(f, "new.txt"); },
     .fileSizeLimit = 100,
     .outcome = "27 I/O error 27",
     .after = ""},
    {.tried = "a file size limit of 100 bytes, an old file",
     .prepare = [](const fs::path& f) { return OldFile(f).string(); },
     .fileSizeLimit = 100,
     .outcome = "27 I/O error 27",
     .after = "old.txt: old text, links 1, me, 0644, same file\n"},
    {.tried = "the process killed by the file size limit during the save",
     .prepare = [](const fs::path& f) { return OldFile(f).string(); },
     .signals = Signals::Default,
     .fileSizeLimit = 100,
     .outcome = "killed by signal 25",
     .after = "old.txt: old text, links 1, me, 0644, same file\n"},
    {.tried = "a link planted by another user in a shared sticky folder: refused",
     .prepare =
         [](const fs::path& f) {
             return LinkIn(SharedFolderBesideAFileOfNobody(f), "../mine/notes.txt", kDaemon);
         },
     .saver = Saver::Nobody,
     .outcome = "13 File access denied",
     .after = "mine: folder\n"
              "mine/notes.txt: old text, links 1, nobody, 0644, same file\n"
              "shared: folder\n"
              "shared/5-3-2024_9-7-3.txt: link to notes.txt, links 1, daemon, \n",
     .needsRoot = true},
    {.tried = "the saver's own link in a shared sticky folder: followed",
     .prepare =
         [](const fs::path& f) {
             return LinkIn(SharedFolderBesideAFileOfNobody(f), "../mine/notes.txt", kNobody);
         },
     .saver = Saver::Nobody,
     .outcome = "ok",
     .after = "mine: folder\n"
              "mine/notes.txt: new text, links 1, nobody, 0644, same file\n"
              "shared: folder\n"
              "shared/5-3-2024_9-7-3.txt: link to notes.txt, links 1, nobody, \n",
     .needsRoot = true},
    {.tried = "a link of the shared sticky folder's owner: followed",
     .prepare =
         [](const fs::path& f) {
             return LinkIn(SharedFolderBesideAFileOfNobody(f), "../mine/notes.txt", kRoot);
         },
     .saver = Saver::Nobody,
     .outcome = "ok",
     .after = "mine: folder\n"
              "mine/notes.txt: new text, links 1, nobody, 0644, same file\n"
              "shared: folder\n"
              "shared/5-3-2024_9-7-3.txt: link to notes.txt, links 1, me, \n",
     .needsRoot = true},
    {.tried = "a link to a file not yet there: the file is created, the link stays",
     .prepare =
         [](const fs::path& f) {
             EXPECT_EQ(::symlink("later.txt", (f / "link.txt").c_str()), 0);
             return In(f, "link.txt");
         },
     .outcome = "ok",
     .after = "later.txt: new text, links 1, me, 0644, created\n"
              "link.txt: link to later.txt, links 1, me, \n"},
    {.tried = "a folder",
     .prepare =
         [](const fs::path& f) {
             EXPECT_EQ(::mkdir((f / "sub").c_str(), 0755), 0);
             return In(f, "sub");
         },
     .outcome = "21 File access denied",
     .after = "sub: folder\n"},
    {.tried = "a link to /dev/null: written as a device",
     .prepare =
         [](const fs::path& f) {
             EXPECT_EQ(::symlink("/dev/null", (f / "null").c_str()), 0);
             return In(f, "null");
         },
     .outcome = "ok",
     .after = "null: link to null, links 1, me, \n"},
    {.tried = "a link to /dev/full: the device's own error",
     .prepare =
         [](const fs::path& f) {
             EXPECT_EQ(::symlink("/dev/full", (f / "full").c_str()), 0);
             return In(f, "full");
         },
     .outcome = "28 I/O error 28",
     .after = "full: link to full, links 1, me, \n"},
    {.tried = "a path of 4,095 bytes, the longest there is: a new file",
     .prepare = [](const fs::path& f) { return LongPath(f, PATH_MAX - 1); },
     .outcome = "ok",
     .after = ""},
    {.tried = "a path of 4,081 bytes over an old file",
     .prepare =
         [](const fs::path& f) {
             const std::string path = LongPath(f, 4081);
             WriteBytes(path, kOld);
             return path;
         },
     .outcome = "ok",
     .after = ""},
    {.tried = "no unnamed files: a new file",
     .prepare = [](const fs::path& f) { return In(f, "new.txt"); },
     .files = Files::NamedOnly,
     .outcome = "ok",
     .after = "new.txt: new text, links 1, me, 0644, created\n"},
    {.tried = "no unnamed files: an old file with one link",
     .prepare = [](const fs::path& f) { return OldFile(f, "old.txt", 0600).string(); },
     .files = Files::NamedOnly,
     .outcome = "ok",
     .after = "old.txt: new text, links 1, me, 0600, new file\n"},
    {.tried = "no unnamed files: a file size limit of 100 bytes",
     .prepare = [](const fs::path& f) { return OldFile(f).string(); },
     .files = Files::NamedOnly,
     .fileSizeLimit = 100,
     .outcome = "27 I/O error 27",
     .after = "old.txt: old text, links 1, me, 0644, same file\n"},
};

TEST(SaveCases, EachCaseEndsAsStatedAndLeavesTheFolderAsStated) {
    TempFolder folder;
    ASSERT_TRUE(folder.Valid());
    // Other users must reach the cases' folders; each case closes what it needs closed.
    ASSERT_EQ(::chmod(folder.Path().c_str(), 0755), 0);
    int number = 0;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.tried);
        if (c.needsRoot && ::geteuid() != 0) {
            std::cout << "[ SKIPPED  ] " << c.tried << ": needs root to make other users' files\n";
            continue;
        }
        const fs::path here = folder.Path() / ("case" + std::to_string(++number));
        ASSERT_EQ(::mkdir(here.c_str(), 0755), 0);
        const std::string path = c.prepare(here);
        const std::string text =
            c.textBytes == 0 ? SixResultLines() : std::string(c.textBytes, 'x');
        Listing listing(here, text);
        listing.Remember();

        const std::string outcome = SaveInChild(c, folder.Path(), path, text);
        if (gReader > 0) {
            ::waitpid(gReader, nullptr, 0);
            gReader = -1;
        }
        if (outcome.rfind("skip: ", 0) == 0) {
            std::cout << "[ SKIPPED  ] " << c.tried << ": " << outcome.substr(6) << "\n";
            continue;
        }
        EXPECT_EQ(outcome, c.outcome);
        if (std::string(c.after).empty() && path.size() > 4000) {
            // The long paths: the file at the end of them, and nothing beside it.
            EXPECT_EQ(ReadBytes(path), text);
            EXPECT_EQ(Names(fs::path(path).parent_path()), std::vector<std::string>{"r.txt"});
        } else {
            EXPECT_EQ(listing.Describe(), c.after);
        }
    }
}

} // namespace
