// A filter of the system's own events (X11's, Win32's messages) that the application runs from
// the moment the filter is made until it is destroyed.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>

namespace platform {

// Derive from it and override nativeEventFilter(): the constructor installs the filter in the
// application; Qt's base class removes it again when it is destroyed. Events reach it only from
// the event loop, so none arrives while the derived object is still being made.
class InstalledNativeEventFilter : public QAbstractNativeEventFilter {
protected:
    InstalledNativeEventFilter() {
        if (QCoreApplication* app = QCoreApplication::instance()) {
            app->installNativeEventFilter(this);
        }
    }
};

} // namespace platform
