// The home folder that quick save writes into, taken as the system's bytes, and the current
// directory where the readme is looked for.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <pwd.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/Paths.h"

namespace {

// Sets HOME (or removes it) for one test and puts the old value back afterwards.
class HomeVariable {
public:
    HomeVariable() {
        if (const char* home = std::getenv("HOME")) {
            saved_ = home;
        }
    }
    ~HomeVariable() {
        if (saved_) {
            ::setenv("HOME", saved_->c_str(), 1);
        } else {
            ::unsetenv("HOME");
        }
    }
    HomeVariable(const HomeVariable&) = delete;
    HomeVariable& operator=(const HomeVariable&) = delete;

private:
    std::optional<std::string> saved_;
};

std::string PasswordDatabaseHome() {
    const passwd* user = ::getpwuid(::getuid());
    return user != nullptr && user->pw_dir[0] == '/' ? std::string(user->pw_dir) + "/" : "";
}

TEST(HomeFolderPath, IsHomeWhenUsableElseThePasswordDatabasesHome) {
    HomeVariable restore;
    const std::string fallback = PasswordDatabaseHome();
    ASSERT_FALSE(fallback.empty()) << "the test's user has no home in the password database";
    struct Case {
        const char* home; // nullptr: not set
        std::string folder;
    };
    const Case cases[] = {
        {"/home/chip", "/home/chip/"},
        {"/home/chip/", "/home/chip/"},
        {"/", "/"},
        // Bytes that are not UTF-8 stay as they are.
        {"/tmp/\xC7\xE0\xEF\xE8\xF1\xE8\xff", "/tmp/\xC7\xE0\xEF\xE8\xF1\xE8\xff/"},
        {nullptr, fallback},
        {"", fallback},
        {"relative/home", fallback},
        {"~", fallback},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.home == nullptr ? "(not set)" : c.home);
        if (c.home == nullptr) {
            ::unsetenv("HOME");
        } else {
            ::setenv("HOME", c.home, 1);
        }
        EXPECT_EQ(platform::HomeFolderPath(), c.folder);
        EXPECT_EQ(QFile::encodeName(platform::HomeFolder()).toStdString(),
                  QFile::encodeName(QFile::decodeName(QByteArray::fromStdString(c.folder)))
                      .toStdString());
    }
}

// Without a usable HOME the home is the one the password database gives the user the program
// runs as. Run as root, the test looks from nobody's side, whose home is not root's.
TEST(HomeFolderPath, WithoutHomeIsTheHomeOfTheUserItRunsAs) {
    int channel[2];
    ASSERT_EQ(::pipe(channel), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(channel[0]);
        const bool changed = ::getuid() != 0 || (::setgid(65534) == 0 && ::setuid(65534) == 0);
        ::unsetenv("HOME");
        const std::string answer = (changed ? PasswordDatabaseHome() : std::string("no user")) +
                                   "|" + platform::HomeFolderPath();
        const bool sent = ::write(channel[1], answer.data(), answer.size()) ==
                          static_cast<ssize_t>(answer.size());
        ::_exit(sent ? 0 : 1);
    }
    ::close(channel[1]);
    std::string answer;
    char buffer[512];
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;) {
        answer.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(channel[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const std::size_t bar = answer.find('|');
    ASSERT_NE(bar, std::string::npos) << answer;
    const std::string expected = answer.substr(0, bar);
    ASSERT_FALSE(expected.empty()) << "the user has no absolute home in the password database";
    EXPECT_EQ(answer.substr(bar + 1), expected);
}

// Puts the process's current directory back where it was when the test began.
class CurrentDirectoryKept {
public:
    CurrentDirectoryKept()
        : saved_(std::filesystem::current_path()) {}
    ~CurrentDirectoryKept() {
        std::error_code ignored;
        std::filesystem::current_path(saved_, ignored);
    }
    CurrentDirectoryKept(const CurrentDirectoryKept&) = delete;
    CurrentDirectoryKept& operator=(const CurrentDirectoryKept&) = delete;

private:
    std::filesystem::path saved_;
};

TEST(CurrentDirectory, HasNoClosingSeparatorExceptAtTheRootAndIsEmptyOnceRemoved) {
    const CurrentDirectoryKept restore;
    QTemporaryDir parent;
    ASSERT_TRUE(parent.isValid());
    const QString folder = parent.path() + QString::fromUtf8("/Мои документы");
    ASSERT_TRUE(QDir().mkdir(folder));

    ASSERT_TRUE(platform::SetCurrentDirectory(folder));
    EXPECT_EQ(platform::CurrentDirectory(), QDir(folder).canonicalPath());
    EXPECT_FALSE(platform::SetCurrentDirectory(folder + QStringLiteral("/missing")));

    ASSERT_TRUE(platform::SetCurrentDirectory(QStringLiteral("/")));
    EXPECT_EQ(platform::CurrentDirectory(), QStringLiteral("/"));

    ASSERT_TRUE(platform::SetCurrentDirectory(folder));
    ASSERT_TRUE(QDir().rmdir(folder));
    EXPECT_TRUE(platform::CurrentDirectory().isEmpty());
}

} // namespace
