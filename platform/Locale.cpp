#include "platform/Locale.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLocale>
#include <utility>

#include "calc/Cp1251.h"

namespace platform {
namespace {

std::function<QLocale()>& Source() {
    static std::function<QLocale()> source;
    return source;
}

QLocale UserLocale() {
    return Source() ? Source()() : QLocale::system();
}

char& Current() {
    static char separator = DecimalSeparatorOf(UserLocale());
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

void SetLocaleSource(std::function<QLocale()> source) {
    Source() = std::move(source);
}

void RefreshDecimalSeparator() {
    Current() = DecimalSeparatorOf(UserLocale());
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
