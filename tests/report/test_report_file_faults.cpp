// Real faults of the system under the report writer: a folder or file the user may not write,
// a read-only file system, a full disk, no file descriptors left. Each runs in a child process
// (another user, a private mount, a lower limit) and reports back what it saw; wherever a save
// fails, the old file keeps its bytes and no temporary file is left behind.
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sstream>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "report/Report.h"
#include "tests/report/ReportTestFiles.h"

namespace {

using namespace reporttest;

constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;

// What a child process saw: "skip" with a reason, or one line per finding.
struct ChildReport {
    bool skipped = false;
    std::string text;
};

// Runs body in a forked child and returns what it wrote; a child that dies is a failure.
ChildReport InChild(const std::function<std::string()>& body) {
    const ChildRun run = RunInChild(body);
    if (!run.error.empty()) {
        ADD_FAILURE() << run.error;
        return {};
    }
    const int status = run.status;
    const std::string& out = run.output;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child failed: " << out;
    if (out.rfind("skip: ", 0) == 0) {
        return {true, out.substr(6)};
    }
    return {false, out};
}

// One line describing the outcome of a write: "ok" or "<errno> <message>".
std::string Outcome(const std::string& path, std::string_view text) {
    const auto failure = TryWrite(path, text);
    return failure ? std::to_string(failure->code) + " " + failure->message : std::string("ok");
}

std::string Listing(const fs::path& folder) {
    std::string names;
    for (const std::string& name : Names(folder)) {
        names += name + " ";
    }
    return names;
}

// Runs the body as an ordinary user: as root the child becomes nobody, since root may write
// anywhere; otherwise the test's own user already is one.
ChildReport AsUnprivilegedUser(const fs::path& folder, const std::function<std::string()>& body) {
    return InChild([&]() -> std::string {
        if (::geteuid() == 0) {
            if (::setgroups(0, nullptr) != 0 || ::setgid(kNoGroup) != 0 || ::setuid(kNobody) != 0) {
                return std::string("skip: cannot become nobody: ") + std::strerror(errno);
            }
        }
        if (::access(folder.c_str(), R_OK | X_OK) != 0) {
            return "skip: the temporary folder is closed to an ordinary user";
        }
        return body();
    });
}

class ReportFileFaults : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.Valid());
        // Open the test's folder to other users; each case closes what it needs closed.
        ASSERT_EQ(::chmod(folder.Path().c_str(), 0755), 0);
    }

    // A subfolder with an old report in it, both owned by the user the write runs as.
    fs::path MakeFolderWithOldFile(const std::string& name, mode_t folderMode, mode_t fileMode,
                                   uid_t owner, gid_t group) {
        const fs::path sub = folder.Path() / name;
        EXPECT_EQ(::mkdir(sub.c_str(), 0700), 0);
        WriteBytes(sub / "old.txt", kOld);
        EXPECT_EQ(::chmod((sub / "old.txt").c_str(), fileMode), 0);
        EXPECT_EQ(::chmod(sub.c_str(), folderMode), 0);
        if (::geteuid() == 0) {
            EXPECT_EQ(::chown((sub / "old.txt").c_str(), owner, group), 0);
            EXPECT_EQ(::chown(sub.c_str(), owner, group), 0);
        }
        return sub;
    }

    static constexpr const char* kOld = "old report\r\n";
    TempFolder folder;
};

TEST_F(ReportFileFaults, AFolderTheUserMayNotWriteTakesNoNewFileButItsWritableFileInPlace) {
    // The folder belongs to someone else and is closed for writing; the old file in it is
    // writable by anyone, so it is written where it is, as a shell's redirection would.
    const fs::path sub = MakeFolderWithOldFile("closed", 0555, 0666, 0, 0);
    const ChildReport report = AsUnprivilegedUser(sub, [&] {
        return Outcome(sub / "new.txt", SixResultLines()) + "\n" +
               Outcome(sub / "old.txt", SixResultLines());
    });
    if (report.skipped) {
        GTEST_SKIP() << report.text;
    }
    EXPECT_EQ(report.text, "13 File access denied\nok");
    EXPECT_EQ(ReadBytes(sub / "old.txt"), SixResultLines());
    EXPECT_EQ(ModeOf(sub / "old.txt") & 07777, 0666u);
    EXPECT_EQ(Names(sub), std::vector<std::string>{"old.txt"});
}

TEST_F(ReportFileFaults, AReadOnlyFileInAWritableFolderIsAccessDeniedAndKept) {
    const uid_t user = ::geteuid() == 0 ? kNobody : ::geteuid();
    const gid_t group = ::geteuid() == 0 ? kNoGroup : ::getegid();
    const fs::path sub = MakeFolderWithOldFile("open", 0755, 0444, user, group);
    const ChildReport report = AsUnprivilegedUser(sub, [&] {
        return Outcome(sub / "old.txt", SixResultLines()) + "\n" +
               Outcome(sub / "new.txt", SixResultLines());
    });
    if (report.skipped) {
        GTEST_SKIP() << report.text;
    }
    // The folder may be written, so a new file next to the read-only one is created.
    EXPECT_EQ(report.text, "13 File access denied\nok");
    EXPECT_EQ(ReadBytes(sub / "old.txt"), kOld);
    EXPECT_EQ(ModeOf(sub / "old.txt") & 07777, 0444u);
    EXPECT_EQ(ReadBytes(sub / "new.txt"), SixResultLines());
    EXPECT_EQ(Names(sub), (std::vector<std::string>{"new.txt", "old.txt"}));
}

TEST_F(ReportFileFaults, NoFileDescriptorsLeftIsTooManyOpenFiles) {
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizers' runtime opens a pipe of its own to check the thrown error, and with no
    // descriptors left it reports a fault of its own; the plain build runs this case.
    GTEST_SKIP() << "the sanitizer runtime needs free file descriptors";
#endif
    WriteBytes(folder / "old.txt", kOld);
    const ChildReport report = InChild([&]() -> std::string {
        // The lowest free descriptor becomes the limit, so no further file can be opened.
        const int probe = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (probe < 0) {
            return "skip: cannot open /dev/null";
        }
        ::close(probe);
        const rlimit limit{static_cast<rlim_t>(probe), static_cast<rlim_t>(probe)};
        if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) {
            return std::string("skip: setrlimit: ") + std::strerror(errno);
        }
        return Outcome(folder / "old.txt", SixResultLines()) + "\n" +
               Outcome(folder / "new.txt", SixResultLines());
    });
    if (report.skipped) {
        GTEST_SKIP() << report.text;
    }
    EXPECT_EQ(report.text, "24 Too many open files\n24 Too many open files");
    EXPECT_EQ(ReadBytes(folder / "old.txt"), kOld);
    EXPECT_EQ(Names(folder.Path()), std::vector<std::string>{"old.txt"});
}

// Saves the six lines over the old report and into a new file of the folder, and describes
// both outcomes, whether the old report is intact, and what the folder holds afterwards.
std::string SaveOverOldAndNew(const fs::path& folder) {
    std::ostringstream out;
    out << Outcome(folder / "old.txt", SixResultLines()) << "\n"
        << Outcome(folder / "new.txt", SixResultLines()) << "\n"
        << "old: " << (ReadBytes(folder / "old.txt") == "old report\r\n" ? "kept" : "changed")
        << "\n"
        << "files: " << Listing(folder);
    return out.str();
}

// Runs body in a child with a private mount namespace in which a small tmpfs is mounted on
// mountPoint, holding an old report "old.txt"; only the child sees the mount.
ChildReport OnPrivateTmpfs(const fs::path& mountPoint, const char* options,
                           const std::function<std::string()>& body) {
    return InChild([&]() -> std::string {
        const uid_t uid = ::geteuid();
        const gid_t gid = ::getegid();
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
            return std::string("skip: unshare: ") + std::strerror(errno);
        }
        const auto writeFile = [](const char* path, const std::string& text) {
            const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
            if (fd < 0) {
                return false;
            }
            const bool ok =
                ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
            ::close(fd);
            return ok;
        };
        if (!writeFile("/proc/self/setgroups", "deny") ||
            !writeFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
            !writeFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
            return std::string("skip: user namespace maps: ") + std::strerror(errno);
        }
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, options) != 0) {
            return std::string("skip: mount: ") + std::strerror(errno);
        }
        WriteBytes(mountPoint / "old.txt", "old report\r\n");
        return body();
    });
}

TEST_F(ReportFileFaults, AFullDiskIsIOError28AndKeepsTheOldFile) {
    const fs::path disk = folder.Path() / "disk";
    ASSERT_EQ(::mkdir(disk.c_str(), 0755), 0);
    const ChildReport report = OnPrivateTmpfs(disk, "size=16k", [&] {
        // Fill the disk to the last byte.
        const int fd = ::open((disk / "filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        const std::string chunk(1024, 'f');
        while (fd >= 0 && ::write(fd, chunk.data(), chunk.size()) > 0) {
        }
        const int fillError = errno;
        ::close(fd);
        std::ostringstream out;
        out << "filled: " << (fillError == ENOSPC ? "yes" : std::strerror(fillError)) << "\n"
            << SaveOverOldAndNew(disk);
        return out.str();
    });
    if (report.skipped) {
        GTEST_SKIP() << report.text;
    }
    EXPECT_EQ(report.text, "filled: yes\n"
                           "28 I/O error 28\n"
                           "28 I/O error 28\n"
                           "old: kept\n"
                           "files: filler old.txt ");
}

TEST_F(ReportFileFaults, AReadOnlyFileSystemIsAccessDeniedAndKeepsTheOldFile) {
    const fs::path disk = folder.Path() / "disk";
    ASSERT_EQ(::mkdir(disk.c_str(), 0755), 0);
    const ChildReport report = OnPrivateTmpfs(disk, "size=64k", [&]() -> std::string {
        if (::mount(nullptr, disk.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
            return std::string("skip: remount read-only: ") + std::strerror(errno);
        }
        return SaveOverOldAndNew(disk);
    });
    if (report.skipped) {
        GTEST_SKIP() << report.text;
    }
    EXPECT_EQ(report.text, "30 File access denied\n"
                           "30 File access denied\n"
                           "old: kept\n"
                           "files: old.txt ");
}

} // namespace
