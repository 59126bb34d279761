#include "platform/Application.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QWidget>

#include "platform/Services.h"

namespace platform {
namespace {

QPointer<QWidget>& MainWindowRef() {
    static QPointer<QWidget> window;
    return window;
}

} // namespace

QString ApplicationTitleFromPath(const QString& programPath) {
    QString name = QFileInfo(programPath).fileName();
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0) {
        name.truncate(dot);
    }
    if (name.size() > 1) {
        name = name.left(1) + name.mid(1).toLower();
    }
    return name;
}

QString ApplicationTitle() {
    return ApplicationTitleFromPath(QCoreApplication::applicationFilePath());
}

QString ErrorBoxText(const QString& message) {
    if (!message.isEmpty() && message.back().unicode() > u'.') {
        return message + QLatin1Char('.');
    }
    return message;
}

void SetMainWindow(QWidget* window) {
    MainWindowRef() = window;
}

QWidget* MainWindow() {
    return MainWindowRef().data();
}

void ShowException(const std::exception& error) {
    services().ShowErrorBox(MainWindow(), ApplicationTitle(),
                            ErrorBoxText(QString::fromUtf8(error.what())));
}

} // namespace platform
