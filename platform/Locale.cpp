#include "platform/Locale.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <utility>

#include "codepage/Cp1251.h"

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
    return codepage::UnicodeToCp1251(symbol.front().unicode()).value_or('.');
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

namespace platform {

bool LoadQtTranslation(QTranslator& translator, const QLocale& locale) {
    return translator.load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

} // namespace platform
