/*
 * Reduces a locale's decimal symbol to one char and keeps it in a watcher, which filters the
 * application's events and reads the symbol afresh when the locale changes.
 */
#include "platform/Locale.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <utility>

#include "windowrules/DecimalSeparator.h"

namespace platform {

char DecimalSeparatorOf(const QLocale& locale) {
    const QString symbol = locale.decimalPoint();
    // The view borrows the buffer of `symbol`, so that local must outlive the call.
    return windowrules::DecimalSeparatorOf({reinterpret_cast<const char16_t*>(symbol.utf16()),
                                            static_cast<std::size_t>(symbol.size())});
}

// Read() already uses settings_ here, so separator_ must stay declared after it.
LocaleWatcher::LocaleWatcher(QCoreApplication* application, std::function<QLocale()> settings)
    : QObject(application)
    , application_(application)
    , settings_(std::move(settings))
    , separator_(Read()) {
    if (application_ != nullptr) {
        application_->installEventFilter(this);
        WatchSystemBroadcast();
    }
}

char LocaleWatcher::Read() const {
    return settings_ ? DecimalSeparatorOf(settings_()) : SystemDecimalSeparator();
}

bool LocaleWatcher::eventFilter(QObject* watched, QEvent* event) {
    // An application's filter also sees events bound for other objects; checking `watched` skips a
    // LocaleChange sent to a widget.
    if (event->type() == QEvent::LocaleChange && watched == application_) {
        separator_ = Read();
    }
    return QObject::eventFilter(watched, event);
}

bool LoadQtTranslation(QTranslator& translator, const QLocale& locale) {
    return translator.load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

} // namespace platform
