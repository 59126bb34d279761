#include "platform/Locale.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLocale>

#include "calc/Cp1251.h"

namespace platform {
namespace {

char& Current() {
    static char separator = DecimalSeparatorOf(QLocale::system());
    return separator;
}

} // namespace

char DecimalSeparatorOf(const QLocale& locale) {
    const QString symbol = locale.decimalPoint();
    if (symbol.isEmpty()) {
        return '.';
    }
    const std::string bytes = calc::Utf8ToCp1251(QString(symbol.front()).toStdString());
    if (bytes.size() != 1 || bytes[0] == '?') {
        return '.';
    }
    return bytes[0];
}

char DecimalSeparator() {
    return Current();
}

void RefreshDecimalSeparator() {
    Current() = DecimalSeparatorOf(QLocale::system());
}

LocaleWatcher::LocaleWatcher(QObject* parent)
    : QObject(parent) {
    if (QCoreApplication::instance() != nullptr) {
        QCoreApplication::instance()->installEventFilter(this);
    }
}

bool LocaleWatcher::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::LocaleChange && watched == QCoreApplication::instance()) {
        RefreshDecimalSeparator();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace platform
