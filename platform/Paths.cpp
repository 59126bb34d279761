/*
 * Asks the system for the home and current folders and converts between its 8-bit file names and
 * QString. RootFolderPath() works in bytes and RootFolder() decodes its result. The
 * current-directory functions use the error_code overloads, so a refusal comes back as an empty
 * string or false, not as an exception.
 */
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#ifndef Q_OS_WIN
#include <pwd.h>
#include <unistd.h>
#endif

namespace platform {

std::string RootFolderPath() {
#ifdef Q_OS_WIN
    return "c:\\";
#else
    const auto usable = [](const char* home) {
        return home != nullptr && home[0] == '/';
    };
    const char* home = std::getenv("HOME");
    if (!usable(home)) {
        // getpwuid() returns a pointer into storage that a later call may overwrite; the folder is
        // copied into a string below.
        const passwd* user = ::getpwuid(::getuid());
        home = user != nullptr ? user->pw_dir : nullptr;
    }
    if (!usable(home)) {
        return {};
    }
    std::string folder = home;
    // usable() has required a leading slash, so the string is not empty and back() is valid:
    // "/home/a" becomes "/home/a/", and "/" stays as it is.
    if (folder.back() != '/') {
        folder += '/';
    }
    return folder;
#endif
}

QString RootFolder() {
    return QFile::decodeName(QByteArray::fromStdString(RootFolderPath()));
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
    std::filesystem::current_path(std::filesystem::path(QFile::encodeName(path).toStdString()),
                                  error);
    return !error;
}

QChar PathSeparator() {
    return QDir::separator();
}

} // namespace platform
