#include "platform/Services.h"

#include "platform/DesktopServices.h"

namespace platform {
namespace {

Services* current = nullptr;

} // namespace

QUrl DocumentUrl(const QString& path) {
    QString local = path;
#ifndef Q_OS_WIN
    while (local.contains(QStringLiteral("//"))) {
        local.replace(QStringLiteral("//"), QStringLiteral("/"));
    }
#endif
    return QUrl::fromLocalFile(local);
}

Services& services() {
    static DesktopServices desktop;
    return current != nullptr ? *current : desktop;
}

void SetServices(Services* replacement) {
    current = replacement;
}

} // namespace platform
