// The decimal separator on Linux: Qt's system locale, read again when Qt tells the application
// that the locale changed (X11 broadcasts no change of its own).
#include <QLocale>

#include "platform/Locale.h"

namespace platform {

char LocaleWatcher::SystemDecimalSeparator() {
    return DecimalSeparatorOf(QLocale::system());
}

void LocaleWatcher::WatchSystemBroadcast() {}

} // namespace platform
