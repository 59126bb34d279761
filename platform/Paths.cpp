#include "platform/Paths.h"

#include <QDir>
#include <filesystem>
#include <system_error>

namespace platform {

QString RootFolder() {
#ifdef Q_OS_WIN
    return QStringLiteral("c:\\");
#else
    QString home = QDir::toNativeSeparators(QDir::homePath());
    if (!home.endsWith(PathSeparator())) {
        home += PathSeparator();
    }
    return home;
#endif
}

QString CurrentDirectory() {
    std::error_code error;
    const std::filesystem::path path = std::filesystem::current_path(error);
    if (error) {
        return {};
    }
    return QString::fromStdString(path.string());
}

bool SetCurrentDirectory(const QString& path) {
    std::error_code error;
    std::filesystem::current_path(std::filesystem::path(path.toStdString()), error);
    return !error;
}

QChar PathSeparator() {
    return QDir::separator();
}

} // namespace platform
