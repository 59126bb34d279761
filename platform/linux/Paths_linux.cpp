/*
 * Turns paths between Qt strings and the file system's bytes with QFile's encodeName and
 * decodeName; a folder that can't be found comes back empty.
 */
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <system_error>
#include <unistd.h>

namespace platform {

std::string HomeFolderPath() {
    // A relative or empty HOME counts as unset, so the user database is asked instead.
    const auto usable = [](const char* home) {
        return home != nullptr && home[0] == '/';
    };
    const char* home = std::getenv("HOME");
    if (!usable(home)) {
        const passwd* user = ::getpwuid(::getuid());
        home = user != nullptr ? user->pw_dir : nullptr;
    }
    if (!usable(home)) {
        return {};
    }
    // Copied at once, since getenv and getpwuid lend storage that later calls may overwrite.
    std::string folder = home;
    // Never empty here, as usable() demands a leading slash: "/home/a" becomes "/home/a/", "/"
    // stays.
    if (folder.back() != '/') {
        folder += '/';
    }
    return folder;
}

QString HomeFolder() {
    return QFile::decodeName(QByteArray::fromStdString(HomeFolderPath()));
}

QString CurrentDirectory() {
    std::error_code error;
    const std::filesystem::path path = std::filesystem::current_path(error);
    if (error) {
        return {};
    }
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
}

bool SetCurrentDirectory(const QString& path) {
    std::error_code error;
    // Changes the folder for the whole process, so relative paths in every thread follow it.
    std::filesystem::current_path(std::filesystem::path(QFile::encodeName(path).toStdString()),
                                  error);
    return !error;
}

QChar PathSeparator() {
    return QDir::separator();
}

std::string NativePath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

} // namespace platform
