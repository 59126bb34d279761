/*
 * Turns the program's file name into its title and heads exception boxes with it.
 */
#include "platform/Application.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "platform/Services.h"
#include "windowrules/ErrorBox.h"

namespace platform {

QString ApplicationTitleFromPath(const QString& programPath) {
    QString name = QFileInfo(programPath).fileName();
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    // A name starting with a dot is cut to an empty title.
    if (dot >= 0) {
        name.truncate(dot);
    }
    if (name.size() > 1) {
        name = name.left(1) + name.mid(1).toLower();
    }
    return name;
}

QString ApplicationTitle() {
    // Needs the QCoreApplication object: without it Qt returns an empty path.
    return ApplicationTitleFromPath(QCoreApplication::applicationFilePath());
}

void ShowException(Services& services, QWidget* owner, const std::exception& error) {
    // fromStdString decodes UTF-8, so ErrorBoxText must return that encoding.
    services.ShowErrorBox(owner, ApplicationTitle(),
                          QString::fromStdString(windowrules::ErrorBoxText(error.what())));
}

} // namespace platform
