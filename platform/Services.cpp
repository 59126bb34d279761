/*
 * Builds a document's file URL, squeezing repeated slashes first except on Windows.
 */
#include "platform/Services.h"

namespace platform {

QUrl DocumentUrl(const QString& path) {
    QString local = path;
#ifndef Q_OS_WIN
    // One pass turns "////" into "//", so the replacement repeats until no pair is left.
    while (local.contains(QStringLiteral("//"))) {
        local.replace(QStringLiteral("//"), QStringLiteral("/"));
    }
#endif
    return QUrl::fromLocalFile(local);
}

} // namespace platform
