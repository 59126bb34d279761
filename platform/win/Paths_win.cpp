// Folders on Windows, through the wide calls: a path's native form is UTF-16 here, and the
// report writer takes paths as UTF-8.
#include <windows.h>

#include <QDir>
#include <knownfolders.h>
#include <shlobj.h>
#include <string>

#include "platform/Paths.h"

// windows.h names the system's call SetCurrentDirectory too (a macro); ours is meant here.
#undef SetCurrentDirectory

namespace platform {

// The user's profile folder (a standard user may not create files in the root of drive C:).
QString HomeFolder() {
    wchar_t* profile = nullptr;
    QString folder;
    if (SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_Profile, KF_FLAG_DEFAULT, nullptr, &profile))) {
        folder = QString::fromWCharArray(profile);
    }
    ::CoTaskMemFree(profile);
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('\\'))) {
        folder += QLatin1Char('\\');
    }
    return folder;
}

std::string HomeFolderPath() {
    return HomeFolder().toStdString();
}

QString CurrentDirectory() {
    const DWORD size = ::GetCurrentDirectoryW(0, nullptr);
    if (size == 0) {
        return {};
    }
    std::wstring folder(size, L'\0');
    const DWORD length = ::GetCurrentDirectoryW(size, folder.data());
    if (length == 0 || length >= size) {
        return {};
    }
    folder.resize(length);
    return QString::fromStdWString(folder);
}

bool SetCurrentDirectory(const QString& path) {
    return ::SetCurrentDirectoryW(QDir::toNativeSeparators(path).toStdWString().c_str()) != 0;
}

QChar PathSeparator() {
    return QLatin1Char('\\');
}

std::string NativePath(const QString& path) {
    return QDir::toNativeSeparators(path).toStdString();
}

} // namespace platform
