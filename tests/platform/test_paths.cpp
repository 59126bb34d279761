// The home folder that quick save writes into, taken as the system's bytes.
#include <QFile>
#include <cstdlib>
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

} // namespace
