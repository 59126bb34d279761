// Preloaded (LD_PRELOAD) into a program that startup.sh runs under valgrind's callgrind: ends the
// program at its first idle moment after its window is on the screen, so that callgrind's count
// covers exactly the start-up, from exec to the first picture and nothing after it.
//
// The first idle moment is the first time the event loop is about to wait for new events while
// a top-level window is exposed: mapped by the window manager, shown by the X server and painted
// (Qt paints a widget window as the expose event arrives). The program ends there with _exit, so
// no clean-up runs and the count stops at that point. The programs themselves are unchanged: Qt's
// start-up hook (the one debugging tools use) lets the probe in once the application object
// exists.
#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>
#include <cstdio>
#include <unistd.h>

// Qt's table of hooks for tools (QtCore exports it; its index names live in a private header).
extern quintptr qtHookData[];

namespace {

constexpr int kStartupHook = 5; // QHooks::Startup: called once the application object exists

void EndAtFirstIdle() {
    QAbstractEventDispatcher* dispatcher = QCoreApplication::eventDispatcher();
    if (dispatcher == nullptr) {
        return;
    }
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, dispatcher, [] {
        const QList<QWindow*> windows = QGuiApplication::topLevelWindows();
        for (const QWindow* window : windows) {
            if (window->isExposed()) {
                std::fflush(nullptr);
                _exit(0);
            }
        }
    });
}

[[gnu::constructor]] void InstallProbe() {
    qtHookData[kStartupHook] = reinterpret_cast<quintptr>(&EndAtFirstIdle);
}

} // namespace
