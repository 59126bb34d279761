// What a save does to the folder, case by case, with real files, users, ACLs, pipes, signals,
// limits, mounts and failing system calls. Every case runs in a child process of its own (in a
// private mount namespace when it needs a small or read-only disk), which makes the folder's
// content and then saves in a grandchild started the way the program starts (the write signals
// ignored), as the user the case names, under the limits and faults it names. Each case states
// the outcome and what the folder holds afterwards: every entry with its content, its links,
// owner and mode, its extended attributes and ACL, and whether it is still the same file or was
// replaced by a new one; a temporary file left behind shows up there too. A case that hangs
// (a save that never ends) fails after a generous limit, named, instead of holding the program.
#include <array>
#include <cctype>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/fs.h>
#include <linux/seccomp.h>
#include <map>
#include <ostream>
#include <poll.h>
#include <sched.h>
#include <set>
#include <sstream>
#include <string>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

#include "report/Report.h"
#include "tests/report/ReportTestFiles.h"
#include "tests/support/FileAttributes.h"
#include "tests/support/FolderListing.h"
#include "tests/support/SyscallFaults.h"

namespace {

using namespace reporttest;

constexpr const char* kOld = "old report\r\n";

// ---- The cases -------------------------------------------------------------------------------

// The limits of a case that hangs: a save ends within milliseconds, and a whole case within a
// second, also on a slow machine under sanitizers. The save's limit is the shorter, so that a
// save that hangs is reported as such and its process is gone when the case's ends.
constexpr unsigned kSaveSeconds = 30;
constexpr unsigned kCaseSeconds = 60;

// Tells the end by alarm() from other signals. A child does not inherit a pending alarm over
// fork(), so the process of the case and the process of the save each set their own.
bool EndedByLimit(int status) {
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM;
}

enum class Saver { Us, Nobody };
// Ignored leaves a write beyond the file size limit to fail with errno 27; with Default the same
// write raises SIGXFSZ, signal 25, whose default action ends the process. The cases state both
// outcomes.
enum class Signals { Ignored, Default };
// Where the case's folder lives: on the test's own disk, or on a small tmpfs mounted over it in
// a private mount namespace, filled to the last byte or mounted read-only once prepared.
enum class Disk { Own, Full, ReadOnly };

// What is saved: the six result lines, an empty text, or a megabyte of "x".
enum class Text { SixLines, Empty, Large };

// The entries of kCases name these fields, and C++ wants them named in the order of declaration.
// Moving a field here can therefore stop existing cases from compiling; a new one with a default
// value leaves them as they are.
struct Case {
    // Also the source of the test's name through NameOf(). Two cases must differ in letters or
    // digits and not merely in punctuation, as googletest refuses a name that occurs twice.
    const char* tried;
    // Makes the folder's content (as the test's user, root where other users are needed) and
    // returns the path the save goes to.
    std::function<std::string(const fs::path& folder)> prepare;
    Saver saver = Saver::Us;
    Signals signals = Signals::Ignored;
    unsigned faults = kNoFaults;
    // Set as both the soft and the hard limit of the saving process, so it applies to whatever
    // file that process writes, a temporary one included.
    rlim_t fileSizeLimit = RLIM_INFINITY;
    // Lets the save keep the files it has open and open no further one; Save() works out the limit
    // when it runs.
    bool noFreeDescriptors = false;
    Disk disk = Disk::Own;
    bool appendOnlyFolder = false; // the case's folder takes new names but loses none
    // "ok", "<errno> <message>" or "killed by signal <n>".
    const char* outcome;
    // Compared byte for byte with Listing::Describe(). An empty text means an empty folder, except
    // for paths longer than 4000 bytes, where RunCase() looks at the end of the path instead.
    const char* after;
    // Set where the case makes files of other users, becomes nobody or sets the append-only
    // attribute; run by a plain user, the test skips it.
    bool needsRoot = false;
    Text text = Text::SixLines;
    mode_t umask = 022; // the saving process's
};

// Cases run as parameters of one test, each under a name made of its words.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.tried;
}

// Saves text to path in a grandchild set up as the case says; returns what came of it.
std::string Save(const Case& c, const fs::path& top, const std::string& path,
                 const std::string& text) {
    // The order of the steps counts. The change of user comes first, while the process still has
    // the privilege for it; limits and the filter come last, since they stay for the rest of the
    // process and would hinder the preparations. Texts that begin with "skip: " pass through
    // RunCase() up to the test.
    const ChildRun run = RunInChild([&]() -> std::string {
        ::alarm(kSaveSeconds); // carried through the change of user, ends a save that hangs
        ::umask(c.umask);
        const rlimit limit{c.fileSizeLimit, c.fileSizeLimit};
        // The groups go first and the user last: after setuid() the process has no right left to
        // change its groups, and the save would run with root's.
        if (c.saver == Saver::Nobody &&
            (::setgroups(0, nullptr) != 0 || ::setgid(kNoGroup) != 0 || ::setuid(kNobody) != 0)) {
            return "skip: cannot become nobody";
        }
        // access() judges by the real user, which setuid() changed from root along with the
        // effective one. Search permission is needed on this folder and on those above it; without
        // it each save would fail for a reason that has nothing to do with the case.
        if (c.saver == Saver::Nobody && ::access(top.c_str(), X_OK) != 0) {
            return "skip: the temporary folder is closed to other users";
        }
        // A plain user may lower the hard limit but not raise it. If the test already runs under a
        // limit of its own, asking for RLIM_INFINITY fails, and the case is skipped.
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            return std::string("skip: setrlimit: ") + std::strerror(errno);
        }
        if (c.noFreeDescriptors) {
#if defined(__SANITIZE_ADDRESS__)
            // The sanitizers' runtime opens a pipe of its own to check the thrown error, and
            // with no descriptors left it reports a fault of its own; the plain build runs it.
            return "skip: the sanitizer runtime needs free file descriptors";
#endif
            // The lowest free descriptor becomes the limit, so no further file can be opened.
            const int probe = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
            ::close(probe);
            // open() gives the lowest free number, and the limit is one above the highest number
            // allowed. If 0 to 4 are in use, the probe gets 5, and a limit of 5 allows just 0 to
            // 4, which are taken. The probe is closed by then and so does not count.
            const rlimit files{static_cast<rlim_t>(probe), static_cast<rlim_t>(probe)};
            if (probe < 0 || ::setrlimit(RLIMIT_NOFILE, &files) != 0) {
                return std::string("skip: cannot lower the limit of open files");
            }
        }
        // Comes after the other preparations, so that the filter meets little more than the save
        // itself.
        if (c.faults != kNoFaults && !InstallFaults(c.faults)) {
            return "skip: cannot make these faults here";
        }
        if (c.signals == Signals::Ignored) {
            report::IgnoreWriteSignals();
        }
        // A failure becomes its errno value, a blank and the message, as in "13 File access
        // denied"; the cases state this text word for word.
        const auto failure = TryWrite(path, text);
        return failure ? std::to_string(failure->code) + " " + failure->message : "ok";
    });
    // An error of running the child comes before its status and output, which mean nothing without
    // a child that ran.
    if (!run.error.empty()) {
        return run.error;
    }
    // Must be asked before the general test for signals, which would report the limit as "killed
    // by signal 14" and hide that the save hung.
    if (EndedByLimit(run.status)) {
        return "the save hung: no end within " + std::to_string(kSaveSeconds) + " s";
    }
    if (WIFSIGNALED(run.status)) {
        return "killed by signal " + std::to_string(WTERMSIG(run.status));
    }
    return run.output;
}

// Mounts a small tmpfs over `folder` in a private mount namespace of the calling process.
std::string MountPrivateTmpfs(const fs::path& folder, const char* options) {
    // The ids are read before unshare(). In a new user namespace whose maps are not yet written,
    // geteuid() answers with the overflow id, and the maps below would be given a wrong number.
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (uid != 0) {
        // A plain user may not make a mount namespace alone; made together with a user namespace,
        // in which the process holds the needed rights, it is allowed where the system permits
        // such namespaces. Failure becomes a skipped case.
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
            return std::string("unshare: ") + std::strerror(errno);
        }
        // The map files take their content in a single write, so a short write counts as a failure
        // and is not continued.
        const auto writeFile = [](const char* path, const std::string& text) {
            const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
            const bool ok = fd >= 0 && ::write(fd, text.data(), text.size()) ==
                                           static_cast<ssize_t>(text.size());
            ::close(fd);
            return ok;
        };
        // The order is the kernel's: a process without privilege may write gid_map only after
        // setgroups is denied. For user 1000 the line "0 1000 1" maps one id, so that 0 inside is
        // 1000 outside. Files the case makes then belong to user 0, which is also what geteuid()
        // answers.
        if (!writeFile("/proc/self/setgroups", "deny") ||
            !writeFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
            !writeFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
            return std::string("user namespace maps: ") + std::strerror(errno);
        }
    } else if (::unshare(CLONE_NEWNS) != 0) {
        return std::string("unshare: ") + std::strerror(errno);
    }
    // Making the mounts private comes first; where "/" is shared, the tmpfs would otherwise appear
    // in the namespace the process came from. Nothing unmounts it: it goes away with the namespace
    // when its last process ends.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", folder.c_str(), "tmpfs", 0, options) != 0) {
        return std::string("mount: ") + std::strerror(errno);
    }
    return {};
}

// Sets or clears the append-only attribute of a folder; false where the file system has none.
bool SetAppendOnly(const fs::path& folder, bool on) {
    // A folder can be opened for reading alone, and that is enough for the two ioctl() calls.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int flags = 0;
    bool ok = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    // Changes one bit of what was just read, so the folder's other attributes stay. If reading the
    // flags failed, `ok` is false and nothing is written back.
    flags = on ? (flags | FS_APPEND_FL) : (flags & ~FS_APPEND_FL);
    ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return ok;
}

// lchown() changes a link itself and not the file it names, which LinkIn() relies on. ASSERT_EQ
// leaves this function alone, so after a failure the preparation goes on.
void Chown(const fs::path& path, uid_t uid, gid_t gid) {
    ASSERT_EQ(::lchown(path.c_str(), uid, gid), 0) << path << ": " << std::strerror(errno);
}

// The mode is set by chmod() once the file exists, because a mode given at creation is cut by the
// umask: 0666 under 022 would become 0644. The file belongs to the test's user until a caller
// gives it away.
fs::path OldFile(const fs::path& folder, const std::string& name = "old.txt", mode_t mode = 0644) {
    WriteBytes(folder / name, kOld);
    EXPECT_EQ(::chmod((folder / name).c_str(), mode), 0);
    return folder / name;
}

// With flags 0 the attribute is made or replaced, whichever is needed. setxattr() follows links,
// unlike the calls in Attributes().
void SetAttribute(const fs::path& path, const char* name, const std::string& value) {
    EXPECT_EQ(::setxattr(path.c_str(), name, value.data(), value.size(), 0), 0)
        << path << " " << name << ": " << std::strerror(errno);
}

// An old report with mode 0640, an ACL that lets daemon read and write it, and an attribute of
// the user's own.
fs::path OldFileWithAclAndAttribute(const fs::path& folder) {
    const fs::path old = OldFile(folder, "old.txt", 0640);
    // Once an ACL has a mask, the group digit of the mode shows the mask and not the owning
    // group's rights. Owner 6, mask 6 and others 0 turn the 0640 above into 0660, and that is the
    // mode the cases expect, with or without a new file.
    SetAttribute(
        old, "system.posix_acl_access",
        AclValue({{kUserObj, 6}, {kUser, 6, kDaemon}, {kGroupObj, 4}, {kMask, 6}, {kOther, 0}}));
    SetAttribute(old, "user.origin", "keep");
    return old;
}

// A folder that everyone may write and whose entries only their owners may remove, like /tmp:
// owned by root, with a file of nobody's elsewhere that a link in it may aim at.
fs::path SharedFolderBesideAFileOfNobody(const fs::path& folder) {
    const fs::path shared = folder / "shared";
    EXPECT_EQ(::mkdir(shared.c_str(), 0777), 0);
    // mkdir() cuts its mode by the umask, so the write bits for all and the sticky bit are set
    // here.
    EXPECT_EQ(::chmod(shared.c_str(), 01777), 0);
    Chown(shared, kRoot, kRoot);
    const fs::path mine = folder / "mine";
    EXPECT_EQ(::mkdir(mine.c_str(), 0755), 0);
    Chown(mine, kNobody, kNoGroup);
    // The file and its folder both belong to nobody, so a save by nobody could replace it there.
    // When a case refuses to reach it through a link, the link is the reason and not the file.
    Chown(OldFile(mine, "notes.txt"), kNobody, kNoGroup);
    return shared;
}

// The target is stored as it is given and, when relative, is read from the link's own folder:
// "../mine/notes.txt" in "shared" leads to the file in "mine". Who owns the link, set by the
// lchown() in Chown(), is what sets the link cases apart.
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
        // The bytes left for a folder's name after the two slashes and the file's name. With 4081
        // wanted and 40 there, 4081 - 40 - 1 - 5 - 1 = 4034 are left, so a name of 250 is taken
        // and 251 bytes are gone with its slash; the last folder takes what remains. The loop's
        // condition keeps this from falling below 0.
        const std::size_t room = length - deep.string().size() - 1 - file.size() - 1;
        deep /= std::string(std::min<std::size_t>(250, room > 0 ? room : 1), 'd');
        // mkdir() makes one folder at a time, so each level is made as soon as its name is known.
        EXPECT_EQ(::mkdir(deep.c_str(), 0755), 0) << std::strerror(errno);
    }
    const std::string path = (deep / file).string();
    // Guards the sum: a room of 0 still takes a one-letter folder, which makes the path one byte
    // too long, and that shows here.
    EXPECT_EQ(path.size(), length);
    return path;
}

// The reader of a pipe that takes one byte and goes away; reaped after the save.
pid_t gReader = -1;

// Needs a text larger than the pipe can hold, as Text::Large is: a short one would fit whole, and
// the save would end well before it noticed that the reader had gone. RunCase() reaps the reader
// through gReader.
std::string PipeWhoseReaderGoes(const fs::path& folder) {
    const fs::path pipe = folder / "p";
    EXPECT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    // The reader is there before the save opens the pipe, and leaves once the writing began.
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    EXPECT_GE(reader, 0);
    // The child inherits the open reading end, so the pipe has a reader at each moment from here
    // until the child ends, even if the save comes first.
    gReader = ::fork();
    if (gReader == 0) {
        // A read would find no writer yet and end at once; polling waits for the first bytes.
        ::alarm(30); // never outlives a save that does not come
        // Waits without a time of its own; the alarm set above ends the wait when no byte comes.
        pollfd wait{reader, POLLIN, 0};
        char byte;
        ::_exit(::poll(&wait, 1, -1) == 1 && ::read(reader, &byte, 1) == 1 ? 0 : 1);
    }
    ::close(reader);
    // The parent's copy of the reading end is closed by now. Had it stayed open, the pipe would
    // still have a reader after the child's end, and the save would wait for room instead of
    // failing with errno 32.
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

// A hidden temporary file of this program's making, owned by `owner`, last written `age`
// seconds ago.
void Temporary(const fs::path& folder, const char* name, uid_t owner, int age) {
    WriteBytes(folder / name, "unfinished");
    // A plain user's own file needs no change of owner, so that part works without root.
    if (owner != ::geteuid()) {
        Chown(folder / name, owner, owner == kNobody ? kNoGroup : owner);
    }
    // The times are set last, since writing the content sets the modification time to now. In the
    // cases an age of 120 seconds counts as stale and 0 as fresh.
    const timespec then{::time(nullptr) - age, 0};
    const timespec times[2] = {then, then};
    EXPECT_EQ(::utimensat(AT_FDCWD, (folder / name).c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

// Holds a lock on a hidden file as a save at work on it does, until the case's process ends
// (the saving grandchild inherits the open file, whose lock is not its own).
void HeldBySave(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    EXPECT_TRUE(fd >= 0 && ::fcntl(fd, F_OFD_SETLK, &lock) == 0) << std::strerror(errno);
}

// The usual places a save goes to: a new name, an old report "old.txt" of the user's own with
// mode 0644, and such a report with a second hard link "other.txt".
std::string NewReport(const fs::path& folder) {
    return In(folder, "new.txt");
}

std::string OldReport(const fs::path& folder) {
    return OldFile(folder).string();
}

// Two names for one inode. A replacement by rename would part them, the new text under "old.txt"
// and the old one under "other.txt", so the cases expect "same file" and the same text on both
// lines.
std::string OldReportWithSecondLink(const fs::path& folder) {
    const fs::path old = OldFile(folder);
    EXPECT_EQ(::link(old.c_str(), (folder / "other.txt").c_str()), 0);
    return old.string();
}

// The old report made longer than any text saved here: written in place, it must lose its tail.
fs::path Lengthened(const fs::path& old) {
    // The length matters as much as the content: a save that writes its text over the start and
    // does not cut the file leaves 4096 bytes, which What() shows as "4096 other bytes".
    WriteBytes(old, std::string(4096, 'o'));
    return old;
}

// A link "link.txt" to an old report "old.txt", its text `length` bytes long: "." and as many
// slashes as it takes before the name.
std::string LongLinkToOldReport(const fs::path& folder, std::size_t length) {
    OldFile(folder);
    // The point and the 7 bytes of "old.txt" make 8, so a length of 256 takes 248 slashes.
    // Repeated slashes count as one when the path is followed, and the link still names "old.txt"
    // beside it. The length must be at least 9 for one slash to be there.
    const std::string text = "." + std::string(length - 8, '/') + "old.txt";
    EXPECT_EQ(text.size(), length);
    EXPECT_EQ(::symlink(text.c_str(), (folder / "link.txt").c_str()), 0);
    return In(folder, "link.txt");
}

// The ACL that the default ACL of a folder gives what is made in it: daemon may read and write.
std::string DaemonMayWrite() {
    // Five entries in the order the kernel asks for, with the mask that the named user requires.
    return AclValue({{kUserObj, 6}, {kUser, 6, kDaemon}, {kGroupObj, 4}, {kMask, 6}, {kOther, 0}});
}

const Case kCases[] = {
    // ---- Files of the user's own
    {.tried = "a new file",
     .prepare = NewReport,
     .outcome = "ok",
     .after = "new.txt: new text, links 1, me, 0644, created\n"},
    {.tried = "an old file with one link: replaced by a new file with the old mode",
     .prepare = [](const fs::path& f) { return OldFile(f, "old.txt", 0640).string(); },
     .outcome = "ok",
     .after = "old.txt: new text, links 1, me, 0640, new file\n"},
    {.tried = "an old file with a second hard link: written in place, both names show it",
     .prepare = OldReportWithSecondLink,
     .outcome = "ok",
     .after = "old.txt: new text, links 2, me, 0644, same file\n"
              "other.txt: new text, links 2, me, 0644, same file\n"},
    {.tried = "an old file with an ACL and an attribute: the new file carries both",
     .prepare = [](const fs::path& f) { return OldFileWithAclAndAttribute(f).string(); },
     .outcome = "ok",
     .after = "old.txt: new text, links 1, me, 0660, new file, "
              "acl u::rw-,u:daemon:rw-,g::r--,m::rw-,o::---; user.origin=keep\n"},
    {.tried = "nobody's own file with an ACL and an attribute, saved by nobody: carried",
     .prepare =
         [](const fs::path& f) {
             Chown(OldFileWithAclAndAttribute(f), kNobody, kNoGroup);
             // To replace the file, nobody must be able to make and rename entries in the folder,
             // so the folder is handed over too.
             FolderOf(f, kNobody, 0755);
             return In(f, "old.txt");
         },
     .saver = Saver::Nobody,
     .outcome = "ok",
     .after = "old.txt: new text, links 1, nobody, 0660, new file, "
              "acl u::rw-,u:daemon:rw-,g::r--,m::rw-,o::---; user.origin=keep\n",
     .needsRoot = true},
    {.tried = "attributes that the file system will not set: written in place, all kept",
     .prepare = [](const fs::path& f) { return OldFileWithAclAndAttribute(f).string(); },
     .faults = kNoAttributes,
     .outcome = "ok",
     .after = "old.txt: new text, links 1, me, 0660, same file, "
              "acl u::rw-,u:daemon:rw-,g::r--,m::rw-,o::---; user.origin=keep\n"},
    {.tried = "set-user-ID and set-group-ID bits of the saver's file survive the save",
     .prepare =
         [](const fs::path& f) {
             // The owner first: changing it clears the set-id bits.
             Chown(OldFile(f), kNobody, kNoGroup);
             // The group may execute the file, so the set-group-ID bit is a true one and is listed
             // with the other in "6755".
             EXPECT_EQ(::chmod((f / "old.txt").c_str(), 06755), 0);
             FolderOf(f, kNobody, 0755);
             return In(f, "old.txt");
         },
     .saver = Saver::Nobody,
     .outcome = "ok",
     .after = "old.txt: new text, links 1, nobody, 6755, new file\n",
     .needsRoot = true},
    {.tried = "the saver's leftovers go at once, those a save holds and others' files stay",
     .prepare =
         [](const fs::path& f) {
             Temporary(f, ".rescuers-00000000000000aa.tmp", ::geteuid(), 0);
             Temporary(f, ".rescuers-00000000000000bb.tmp", ::geteuid(), 120);
             HeldBySave(f / ".rescuers-00000000000000bb.tmp");
             Temporary(f, ".rescuers-00000000000000cc.tmp", kDaemon, 120);
             Temporary(f, ".rescuers-notours.tmp", ::geteuid(), 120);
             return In(f, "new.txt");
         },
     .outcome = "ok",
     .after = ".rescuers-00000000000000bb.tmp: 10 other bytes, links 1, me, 0644, same file\n"
              ".rescuers-00000000000000cc.tmp: 10 other bytes, links 1, daemon, 0644, same file\n"
              ".rescuers-notours.tmp: 10 other bytes, links 1, me, 0644, same file\n"
              "new.txt: new text, links 1, me, 0644, created\n",
     .needsRoot = true},
    {.tried = "a new file under umask 002: the group may write it too",
     .prepare = NewReport,
     .outcome = "ok",
     .after = "new.txt: new text, links 1, me, 0664, created\n",
     .umask = 002},
    {.tried = "an empty text over an old file with a second hard link: both names show it empty",
     .prepare = OldReportWithSecondLink,
     .outcome = "ok",
     .after = "old.txt: new text, links 2, me, 0644, same file\n"
              "other.txt: new text, links 2, me, 0644, same file\n",
     .text = Text::Empty},
    {.tried = "a longer old file with a second hard link: written in place without its old tail",
     .prepare = [](const fs::path& f) { return Lengthened(OldReportWithSecondLink(f)).string(); },
     .outcome = "ok",
     .after = "old.txt: new text, links 2, me, 0644, same file\n"
              "other.txt: new text, links 2, me, 0644, same file\n"},
    {.tried = "a longer old file whose attributes cannot be carried: in place without its tail",
     .prepare =
         [](const fs::path& f) { return Lengthened(OldFileWithAclAndAttribute(f)).string(); },
     .faults = kNoAttributes,
     .outcome = "ok",
     .after = "old.txt: new text, links 1, me, 0660, same file, "
              "acl u::rw-,u:daemon:rw-,g::r--,m::rw-,o::---; user.origin=keep\n"},
    {.tried = "a folder with a default ACL: the replaced file gets no ACL the old one lacked",
     .prepare =
         [](const fs::path& f) {
             // Made before the folder gets its default ACL; made afterwards it would inherit one,
             // and the case could no longer show that the replacement has none.
             const fs::path old = OldFile(f);
             SetAttribute(f, "system.posix_acl_default", DaemonMayWrite());
             // A file made after the default ACL shows that the folder gives it.
             WriteBytes(f / "inherited.txt", kOld);
             return old.string();
         },
     .outcome = "ok",
     .after = "inherited.txt: old text, links 1, me, 0660, same file, "
              "acl u::rw-,u:daemon:rw-,g::r--,m::rw-,o::---\n"
              "old.txt: new text, links 1, me, 0644, new file\n"},
    {.tried = "set-user-ID and set-group-ID bits survive writing in place",
     .prepare =
         [](const fs::path& f) {
             // The kernel clears these bits when a process without privilege writes to the file,
             // so the listing shows whether the save put them back.
             const std::string old = OldReportWithSecondLink(f);
             Chown(old, kNobody, kNoGroup);
             EXPECT_EQ(::chmod(old.c_str(), 06755), 0);
             FolderOf(f, kNobody, 0755);
             return old;
         },
     .saver = Saver::Nobody,
     .outcome = "ok",
     .after = "old.txt: new text, links 2, nobody, 6755, same file\n"
              "other.txt: new text, links 2, nobody, 6755, same file\n",
     .needsRoot = true},
    {.tried = "the saver's stale temporary file goes also when an old file is replaced",
     .prepare =
         [](const fs::path& f) {
             Temporary(f, ".rescuers-00000000000000aa.tmp", ::geteuid(), 120);
             return OldReport(f);
         },
     .outcome = "ok",
     .after = "old.txt: new text, links 1, me, 0644, new file\n"},
    {.tried = "a name with a line break in it: refused",
     .prepare = [](const fs::path& f) { return In(f, "report\n.txt"); },
     .outcome = "2 Invalid filename",
     .after = ""},
    {.tried = "a name of 256 bytes",
     .prepare = [](const fs::path& f) { return (f / std::string(256, 'n')).string(); },
     .outcome = "36 Invalid filename",
     .after = ""},

    // ---- Other users' files and folders
    {.tried = "another user's file that nobody may write, saved by nobody: in place, owner kept",
     .prepare =
         [](const fs::path& f) {
             // Nobody may write the file but could not give a new one to daemon, as giving files
             // away takes privilege. A replacement would change the owner; writing in place keeps
             // it.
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
             // The unusual mode 0604 differs from what the umask would give a new file, so the
             // listing shows that owner and mode were both carried over.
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
             // The folder gives nobody no new entries, neither a temporary file nor a rename,
             // while the file's own mode 0666 still lets its bytes be changed.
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
    {.tried = "a new file in a drop-box folder (write and search, no read) of root's",
     .prepare =
         [](const fs::path& f) {
             FolderOf(f, kRoot, 0333);
             return In(f, "new.txt");
         },
     .saver = Saver::Nobody,
     .outcome = "ok",
     .after = "new.txt: new text, links 1, nobody, 0644, created\n",
     .needsRoot = true},
    {.tried = "a drop-box folder whose file system cannot be synced: an I/O error, not success",
     .prepare =
         [](const fs::path& f) {
             FolderOf(f, kRoot, 0333);
             return In(f, "new.txt");
         },
     .saver = Saver::Nobody,
     .faults = kSyncfsFails,
     .outcome = "5 I/O error 5",
     .after = "new.txt: new text, links 1, nobody, 0644, created\n",
     .needsRoot = true},
    {.tried = "the saver's old file in a drop-box folder of root's: replaced",
     .prepare =
         [](const fs::path& f) {
             Chown(OldFile(f, "old.txt", 0640), kNobody, kNoGroup);
             FolderOf(f, kRoot, 0333);
             return In(f, "old.txt");
         },
     .saver = Saver::Nobody,
     .outcome = "ok",
     .after = "old.txt: new text, links 1, nobody, 0640, new file\n",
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
    {.tried = "a new file beside a file nobody may not write, in a folder nobody may write",
     .prepare =
         [](const fs::path& f) {
             Chown(OldFile(f, "old.txt", 0444), kNobody, kNoGroup);
             FolderOf(f, kNobody, 0755);
             return In(f, "new.txt");
         },
     .saver = Saver::Nobody,
     .outcome = "ok",
     .after = "new.txt: new text, links 1, nobody, 0644, created\n"
              "old.txt: old text, links 1, nobody, 0444, same file\n",
     .needsRoot = true},
    {.tried = "another user's file in a shared sticky folder: refused",
     .prepare =
         [](const fs::path& f) {
             const fs::path shared = SharedFolderBesideAFileOfNobody(f);
             Chown(OldFile(shared, "5-3-2024_9-7-3.txt", 0666), kDaemon, kDaemon);
             return In(shared, "5-3-2024_9-7-3.txt");
         },
     .saver = Saver::Nobody,
     .outcome = "13 File access denied",
     .after = "mine: folder\n"
              "mine/notes.txt: old text, links 1, nobody, 0644, same file\n"
              "shared: folder\n"
              "shared/5-3-2024_9-7-3.txt: old text, links 1, daemon, 0666, same file\n",
     .needsRoot = true},
    {.tried = "another user's pipe in a shared sticky folder: refused before it is opened",
     .prepare =
         [](const fs::path& f) {
             const fs::path shared = SharedFolderBesideAFileOfNobody(f);
             EXPECT_EQ(::mkfifo((shared / "p").c_str(), 0666), 0);
             EXPECT_EQ(::chmod((shared / "p").c_str(), 0666), 0);
             Chown(shared / "p", kDaemon, kDaemon);
             return In(shared, "p");
         },
     .saver = Saver::Nobody,
     .outcome = "13 File access denied",
     .after = "mine: folder\n"
              "mine/notes.txt: old text, links 1, nobody, 0644, same file\n"
              "shared: folder\n"
              "shared/p: pipe, links 1, daemon, 0666\n",
     .needsRoot = true},
    {.tried = "the saver's own file in a shared sticky folder: replaced",
     .prepare =
         [](const fs::path& f) {
             const fs::path shared = SharedFolderBesideAFileOfNobody(f);
             Chown(OldFile(shared, "5-3-2024_9-7-3.txt"), kNobody, kNoGroup);
             return In(shared, "5-3-2024_9-7-3.txt");
         },
     .saver = Saver::Nobody,
     .outcome = "ok",
     .after = "mine: folder\n"
              "mine/notes.txt: old text, links 1, nobody, 0644, same file\n"
              "shared: folder\n"
              "shared/5-3-2024_9-7-3.txt: new text, links 1, nobody, 0644, new file\n",
     .needsRoot = true},

    // ---- Symbolic links
    {.tried = "a link planted by another user in a shared sticky folder: refused",
     .prepare =
         [](const fs::path& f) {
             // Nobody owns the file at the end and may write it, so the owner of the link is what
             // makes the difference; the next case changes nothing but that owner.
             return LinkIn(SharedFolderBesideAFileOfNobody(f), "../mine/notes.txt", kDaemon);
         },
     .saver = Saver::Nobody,
     .outcome = "13 File access denied",
     .after = "mine: folder\n"
              "mine/notes.txt: old text, links 1, nobody, 0644, same file\n"
              "shared: folder\n"
              "shared/5-3-2024_9-7-3.txt: link to notes.txt, links 1, daemon, \n",
     .needsRoot = true},
    {.tried = "the saver's own link in a shared sticky folder: the file it names is replaced",
     .prepare =
         [](const fs::path& f) {
             return LinkIn(SharedFolderBesideAFileOfNobody(f), "../mine/notes.txt", kNobody);
         },
     .saver = Saver::Nobody,
     .outcome = "ok",
     .after = "mine: folder\n"
              "mine/notes.txt: new text, links 1, nobody, 0644, new file\n"
              "shared: folder\n"
              "shared/5-3-2024_9-7-3.txt: link to notes.txt, links 1, nobody, \n",
     .needsRoot = true},
    {.tried = "a link of the sticky folder's owner to a file it does not own: refused",
     .prepare =
         [](const fs::path& f) {
             // The link belongs to the owner of the folder, which the kernel's own protection of
             // links in sticky folders lets pass. The refusal therefore has to come from the save,
             // which compares the owner of the link with that of the file.
             return LinkIn(SharedFolderBesideAFileOfNobody(f), "../mine/notes.txt", kRoot);
         },
     .saver = Saver::Nobody,
     .outcome = "13 File access denied",
     .after = "mine: folder\n"
              "mine/notes.txt: old text, links 1, nobody, 0644, same file\n"
              "shared: folder\n"
              "shared/5-3-2024_9-7-3.txt: link to notes.txt, links 1, me, \n",
     .needsRoot = true},
    {.tried = "root saving into a user's folder through the user's link to root's file: refused",
     .prepare =
         [](const fs::path& f) {
             const fs::path home = f / "home";
             EXPECT_EQ(::mkdir(home.c_str(), 0755), 0);
             Chown(home, kNobody, kNoGroup);
             // Root could write this file, so no permission stands in the way: the link belongs to
             // nobody and the file to root, and that alone brings the refusal. In the next case
             // the two owners are the same and the link is followed.
             OldFile(f, "secret.txt", 0600);
             return LinkIn(home, "../secret.txt", kNobody);
         },
     .outcome = "13 File access denied",
     .after = "home: folder\n"
              "home/5-3-2024_9-7-3.txt: link to secret.txt, links 1, nobody, \n"
              "secret.txt: old text, links 1, me, 0600, same file\n",
     .needsRoot = true},
    {.tried = "a user's link to the user's own file, saved by root: followed",
     .prepare =
         [](const fs::path& f) {
             const fs::path home = f / "home";
             EXPECT_EQ(::mkdir(home.c_str(), 0755), 0);
             Chown(home, kNobody, kNoGroup);
             Chown(OldFile(home, "notes.txt"), kNobody, kNoGroup);
             return LinkIn(home, "notes.txt", kNobody);
         },
     .outcome = "ok",
     .after = "home: folder\n"
              "home/5-3-2024_9-7-3.txt: link to notes.txt, links 1, nobody, \n"
              "home/notes.txt: new text, links 1, nobody, 0644, new file\n",
     .needsRoot = true},
    {.tried = "a link to an old file with a second hard link: the file is written in place",
     .prepare =
         [](const fs::path& f) {
             // The limit of 100 bytes makes this save fail, so the listing shows that the old
             // bytes are still whole under both names and that the link was not replaced by a
             // file.
             OldReportWithSecondLink(f);
             EXPECT_EQ(::symlink("old.txt", (f / "link.txt").c_str()), 0);
             return In(f, "link.txt");
         },
     .fileSizeLimit = 100,
     .outcome = "27 I/O error 27",
     .after = "link.txt: link to old.txt, links 1, me, \n"
              "old.txt: old text, links 2, me, 0644, same file\n"
              "other.txt: old text, links 2, me, 0644, same file\n"},
    {.tried = "a link to a file not yet there: the file is created, the link stays",
     .prepare =
         [](const fs::path& f) {
             EXPECT_EQ(::symlink("later.txt", (f / "link.txt").c_str()), 0);
             return In(f, "link.txt");
         },
     .outcome = "ok",
     .after = "later.txt: new text, links 1, me, 0644, created\n"
              "link.txt: link to later.txt, links 1, me, \n"},
    {.tried = "a link whose text is 256 bytes long: the file it names is replaced",
     .prepare = [](const fs::path& f) { return LongLinkToOldReport(f, 256); },
     .outcome = "ok",
     .after = "link.txt: link to old.txt, links 1, me, \n"
              "old.txt: new text, links 1, me, 0644, new file\n"},
    {.tried = "a link whose text is 600 bytes long: the file it names is replaced",
     .prepare = [](const fs::path& f) { return LongLinkToOldReport(f, 600); },
     .outcome = "ok",
     .after = "link.txt: link to old.txt, links 1, me, \n"
              "old.txt: new text, links 1, me, 0644, new file\n"},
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
             // This device answers writes with ENOSPC, 28. It lies outside the case's folder, so
             // the listing can show just the link, and the outcome carries the proof.
             EXPECT_EQ(::symlink("/dev/full", (f / "full").c_str()), 0);
             return In(f, "full");
         },
     .outcome = "28 I/O error 28",
     .after = "full: link to full, links 1, me, \n"},

    // ---- Pipes, folders, long paths
    {.tried = "a named pipe without a reader: fails at once",
     .prepare =
         [](const fs::path& f) {
             // Opening a pipe for writing waits until a reader comes, unless it is opened without
             // waiting, and then errno 6 is the answer. A save that waited would run into
             // kSaveSeconds.
             EXPECT_EQ(::mkfifo((f / "p").c_str(), 0644), 0);
             return In(f, "p");
         },
     .outcome = "6 I/O error 6",
     .after = "p: pipe, links 1, me, 0644\n"},
    {.tried = "a named pipe whose reader goes away during the write",
     .prepare = PipeWhoseReaderGoes,
     .outcome = "32 I/O error 32",
     .after = "p: pipe, links 1, me, 0644\n",
     .text = Text::Large},
    {.tried = "a folder",
     .prepare =
         [](const fs::path& f) {
             EXPECT_EQ(::mkdir((f / "sub").c_str(), 0755), 0);
             return In(f, "sub");
         },
     .outcome = "21 File access denied",
     .after = "sub: folder\n"},
    {.tried = "a path of 4,095 bytes, the longest there is: a new file",
     .prepare = [](const fs::path& f) { return LongPath(f, PATH_MAX - 1); },
     .outcome = "ok",
     .after = ""},
    {.tried = "a path of 4,081 bytes over an old file",
     .prepare =
         [](const fs::path& f) {
             // Beside "r.txt" a temporary name of 30 bytes would make a path of 4081 - 5 + 30 =
             // 4106 bytes, more than the 4,095 a system call takes. The save has to reach such a
             // file by another way than its full path.
             const std::string path = LongPath(f, 4081);
             WriteBytes(path, kOld);
             return path;
         },
     .outcome = "ok",
     .after = ""},

    // ---- Limits and full or read-only disks
    {.tried = "a file size limit of 100 bytes, a new file",
     .prepare = NewReport,
     .fileSizeLimit = 100,
     .outcome = "27 I/O error 27",
     .after = ""},
    {.tried = "a file size limit of 100 bytes, an old file",
     .prepare = OldReport,
     .fileSizeLimit = 100,
     .outcome = "27 I/O error 27",
     .after = "old.txt: old text, links 1, me, 0644, same file\n"},
    {.tried = "a file size limit of 100 bytes, an old file with a second hard link",
     .prepare = OldReportWithSecondLink,
     .fileSizeLimit = 100,
     .outcome = "27 I/O error 27",
     .after = "old.txt: old text, links 2, me, 0644, same file\n"
              "other.txt: old text, links 2, me, 0644, same file\n"},
    {.tried = "the process killed by the file size limit during the save",
     .prepare = OldReport,
     .signals = Signals::Default,
     .fileSizeLimit = 100,
     .outcome = "killed by signal 25",
     .after = "old.txt: old text, links 1, me, 0644, same file\n"},
    {.tried = "the process killed by the file size limit, an old file with a second link",
     .prepare = OldReportWithSecondLink,
     .signals = Signals::Default,
     .fileSizeLimit = 100,
     .outcome = "killed by signal 25",
     .after = "old.txt: old text, links 2, me, 0644, same file\n"
              "other.txt: old text, links 2, me, 0644, same file\n"},
    {.tried = "no free file descriptors, an old file",
     .prepare = OldReport,
     .noFreeDescriptors = true,
     .outcome = "24 Too many open files",
     .after = "old.txt: old text, links 1, me, 0644, same file\n"},
    {.tried = "no free file descriptors, a new file",
     .prepare = NewReport,
     .noFreeDescriptors = true,
     .outcome = "24 Too many open files",
     .after = ""},
    {.tried = "a full disk, an old file",
     .prepare = OldReport,
     .disk = Disk::Full,
     .outcome = "28 I/O error 28",
     .after = "filler: 12288 other bytes, links 1, me, 0644, same file\n"
              "old.txt: old text, links 1, me, 0644, same file\n"},
    {.tried = "a full disk, an old file with a second hard link, a text larger than the disk",
     .prepare = OldReportWithSecondLink,
     .disk = Disk::Full,
     .outcome = "28 I/O error 28",
     .after = "filler: 12288 other bytes, links 1, me, 0644, same file\n"
              "old.txt: old text, links 2, me, 0644, same file\n"
              "other.txt: old text, links 2, me, 0644, same file\n",
     .text = Text::Large},
    {.tried = "a full disk, a new file",
     .prepare = NewReport,
     .disk = Disk::Full,
     .outcome = "28 I/O error 28",
     .after = "filler: 16384 other bytes, links 1, me, 0644, same file\n"},
    {.tried = "a read-only disk, an old file",
     .prepare = OldReport,
     .disk = Disk::ReadOnly,
     .outcome = "30 File access denied",
     .after = "old.txt: old text, links 1, me, 0644, same file\n"},
    {.tried = "a read-only disk, a new file",
     .prepare = NewReport,
     .disk = Disk::ReadOnly,
     .outcome = "30 File access denied",
     .after = ""},

    // ---- File systems that lack something, and crashes
    {.tried = "no unnamed files: a new file",
     .prepare = NewReport,
     .faults = kNoUnnamedFiles,
     .outcome = "ok",
     .after = "new.txt: new text, links 1, me, 0644, created\n"},
    {.tried = "no unnamed files: a new file under umask 002 that the group may write too",
     .prepare = NewReport,
     .faults = kNoUnnamedFiles,
     .outcome = "ok",
     .after = "new.txt: new text, links 1, me, 0664, created\n",
     .umask = 002},
    {.tried = "no unnamed files: an old file with one link",
     .prepare = [](const fs::path& f) { return OldFile(f, "old.txt", 0600).string(); },
     .faults = kNoUnnamedFiles,
     .outcome = "ok",
     .after = "old.txt: new text, links 1, me, 0600, new file\n"},
    {.tried = "no unnamed files: a file size limit of 100 bytes",
     .prepare = OldReport,
     .faults = kNoUnnamedFiles,
     .fileSizeLimit = 100,
     .outcome = "27 I/O error 27",
     .after = "old.txt: old text, links 1, me, 0644, same file\n"},
    {.tried = "no unnamed files and no renaming without replacing: a new file, never a plain "
              "rename",
     .prepare = NewReport,
     .faults = kNoUnnamedFiles | kNoRenameNoReplace | kPlainRenameKills,
     .outcome = "ok",
     .after = "new.txt: new text, links 1, me, 0644, created\n"},
    {.tried = "no owner or mode changes (a FUSE FAT mount): written in place",
     .prepare = [](const fs::path& f) { return OldFile(f, "old.txt", 0640).string(); },
     .faults = kNoOwnerOrMode,
     .outcome = "ok",
     .after = "old.txt: new text, links 1, me, 0640, same file\n"},
    {.tried = "no owner or mode changes and a file size limit of 100 bytes: old file kept",
     .prepare = OldReport,
     .faults = kNoOwnerOrMode,
     .fileSizeLimit = 100,
     .outcome = "27 I/O error 27",
     .after = "old.txt: old text, links 1, me, 0644, same file\n"},
    {.tried = "no reservations: an old file with a second hard link is written in place",
     .prepare = OldReportWithSecondLink,
     .faults = kNoReservations,
     .outcome = "ok",
     .after = "old.txt: new text, links 2, me, 0644, same file\n"
              "other.txt: new text, links 2, me, 0644, same file\n"},
    {.tried = "no reservations and a file size limit of 100 bytes: the old bytes stay",
     .prepare = OldReportWithSecondLink,
     .faults = kNoReservations,
     .fileSizeLimit = 100,
     .outcome = "27 I/O error 27",
     .after = "old.txt: old text, links 2, me, 0644, same file\n"
              "other.txt: old text, links 2, me, 0644, same file\n"},
    {.tried = "the new file cannot be synced: an I/O error, the old file stays",
     .prepare = OldReport,
     .faults = kSyncFails,
     .outcome = "5 I/O error 5",
     .after = "old.txt: old text, links 1, me, 0644, same file\n"},
    {.tried = "no unnamed files and the new file cannot be synced: nothing left behind",
     .prepare = OldReport,
     .faults = kNoUnnamedFiles | kSyncFails,
     .outcome = "5 I/O error 5",
     .after = "old.txt: old text, links 1, me, 0644, same file\n"},
    {.tried = "an old file with a second hard link that cannot be synced: the old bytes stay",
     .prepare = OldReportWithSecondLink,
     .faults = kSyncFails,
     .outcome = "5 I/O error 5",
     .after = "old.txt: old text, links 2, me, 0644, same file\n"
              "other.txt: old text, links 2, me, 0644, same file\n"},
    {.tried = "a new file that cannot be synced: an I/O error, nothing is created",
     .prepare = NewReport,
     .faults = kSyncFails,
     .outcome = "5 I/O error 5",
     .after = ""},
    {.tried = "a crash just before the new file takes the old one's name: a temporary file stays",
     .prepare = OldReport,
     .faults = kRenameKills,
     .outcome = "killed by signal 31",
     .after = ".rescuers-<new>.tmp: new text, links 1, me, 0644, created\n"
              "old.txt: old text, links 1, me, 0644, same file\n"},
    {.tried = "an append-only folder: the old file is written in place, nothing left behind",
     .prepare = OldReport,
     .appendOnlyFolder = true,
     .outcome = "ok",
     .after = "old.txt: new text, links 1, me, 0644, same file\n",
     .needsRoot = true},
    {.tried = "an append-only folder: a longer old file is written in place without its tail",
     .prepare = [](const fs::path& f) { return Lengthened(OldFile(f)).string(); },
     .appendOnlyFolder = true,
     .outcome = "ok",
     .after = "old.txt: new text, links 1, me, 0644, same file\n",
     .needsRoot = true},
    {.tried = "an append-only folder: a new file",
     .prepare = NewReport,
     .appendOnlyFolder = true,
     .outcome = "ok",
     .after = "new.txt: new text, links 1, me, 0644, created\n",
     .needsRoot = true},
};

// Runs one case in a child process of its own: prepares the folder `here`, saves, and returns
// the outcome, a line "--", and what the folder holds afterwards.
std::string RunCase(const Case& c, const fs::path& top, const fs::path& here) {
    const ChildRun run = RunInChild([&]() -> std::string {
        ::alarm(kCaseSeconds);
        if (c.disk != Disk::Own) {
            const std::string error = MountPrivateTmpfs(here, "size=16k,mode=0755");
            if (!error.empty()) {
                return "skip: " + error;
            }
        }
        const std::string path = c.prepare(here);
        if (c.disk == Disk::Full) {
            // Fill the disk to the last byte.
            const int fd = ::open((here / "filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            const std::string chunk(1024, 'f');
            while (fd >= 0 && ::write(fd, chunk.data(), chunk.size()) > 0) {
            }
            const int error = errno;
            ::close(fd);
            if (error != ENOSPC) {
                return std::string("the disk was not filled: ") + std::strerror(error);
            }
        }
        if (c.disk == Disk::ReadOnly &&
            ::mount(nullptr, here.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
            return std::string("skip: remount read-only: ") + std::strerror(errno);
        }
        if (c.appendOnlyFolder && !SetAppendOnly(here, true)) {
            return "skip: the file system has no append-only folders";
        }
        const std::string text = c.text == Text::SixLines ? SixResultLines()
                                 : c.text == Text::Large  ? std::string(std::size_t{1} << 20, 'x')
                                                          : std::string();
        Listing listing(here, kOld, text);
        listing.Remember();

        const std::string outcome = Save(c, top, path, text);
        if (gReader > 0) {
            ::waitpid(gReader, nullptr, 0);
            gReader = -1;
        }
        if (c.appendOnlyFolder) {
            SetAppendOnly(here, false);
        }
        if (outcome.rfind("skip: ", 0) == 0) {
            return outcome;
        }
        std::string after = listing.Describe();
        if (std::string(c.after).empty() && path.size() > 4000) {
            // The long paths: the file at the end of them, and nothing beside it.
            after = ReadBytes(path) == text &&
                            Names(fs::path(path).parent_path()) == std::vector<std::string>{"r.txt"}
                        ? ""
                        : "the file at the end of the long path is not the new text alone";
        }
        return outcome + "\n--\n" + after;
    });
    if (!run.error.empty()) {
        return run.error;
    }
    if (EndedByLimit(run.status)) {
        return "the case hung: no end within " + std::to_string(kCaseSeconds) + " s";
    }
    if (!WIFEXITED(run.status) || WEXITSTATUS(run.status) != 0) {
        return "the case's process failed: " + run.output;
    }
    return run.output;
}

class SaveCases : public ::testing::TestWithParam<Case> {};

TEST_P(SaveCases, EndsAsStatedAndLeavesTheFolderAsStated) {
    const Case& c = GetParam();
    if (c.needsRoot && ::geteuid() != 0) {
        GTEST_SKIP() << (c.appendOnlyFolder ? "needs root to make a folder append-only"
                                            : "needs root to make other users' files");
    }
    TempFolder folder;
    ASSERT_TRUE(folder.Valid());
    // Other users must reach the case's folder; each case closes what it needs closed.
    ASSERT_EQ(::chmod(folder.Path().c_str(), 0755), 0);
    // A folder of its own below the temporary one: a case may change its owner and mode or mount
    // over it, while the folder above stays open to the other users that Save() checks for.
    const fs::path here = folder.Path() / "case";
    ASSERT_EQ(::mkdir(here.c_str(), 0755), 0);
    const std::string result = RunCase(c, folder.Path(), here);
    // Has to come before the search for the separator, which a skipped case does not have. The 6
    // is the length of "skip: ".
    if (result.rfind("skip: ", 0) == 0) {
        GTEST_SKIP() << result.substr(6);
    }
    const std::size_t split = result.find("\n--\n");
    // When the case hung or failed there is no separator, and its message is printed as the
    // reason.
    ASSERT_NE(split, std::string::npos) << result;
    EXPECT_EQ(result.substr(0, split), c.outcome);
    // The 4 steps over the separator: two line breaks and two dashes.
    EXPECT_EQ(result.substr(split + 4), c.after);
}

// "a file size limit of 100 bytes, an old file" -> "a_file_size_limit_of_100_bytes_an_old_file"
std::string NameOf(const ::testing::TestParamInfo<Case>& info) {
    std::string name;
    for (const char* at = info.param.tried; *at != '\0'; ++at) {
        // isalnum() is not defined for the negative values that a plain char may have.
        const auto c = static_cast<unsigned char>(*at);
        // Letters and digits stay, and a run of other characters becomes one underscore, as
        // googletest allows no other signs in a name. "no unnamed files: a new file" gives
        // "no_unnamed_files_a_new_file". The test for an empty name below keeps an underscore from
        // coming first.
        if (std::isalnum(c) != 0) {
            name.push_back(static_cast<char>(c));
        } else if (!name.empty() && name.back() != '_') {
            name.push_back('_');
        }
    }
    while (!name.empty() && name.back() == '_') {
        name.pop_back();
    }
    return name;
}

// kCases holds std::function members and is set up while the program starts. It stands above this
// line in the same file, so it is complete when ValuesIn() copies it.
INSTANTIATE_TEST_SUITE_P(EachCase, SaveCases, ::testing::ValuesIn(kCases), NameOf);

} // namespace
