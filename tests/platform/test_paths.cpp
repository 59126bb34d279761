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

TEST(RootFolderPath, IsHomeWhenUsableElseThePasswordDatabasesHome) {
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
        EXPECT_EQ(platform::RootFolderPath(), c.folder);
        EXPECT_EQ(QFile::encodeName(platform::RootFolder()).toStdString(),
                  QFile::encodeName(QFile::decodeName(QByteArray::fromStdString(c.folder)))
                      .toStdString());
    }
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
