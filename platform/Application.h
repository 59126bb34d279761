// Our stand-in for the form toolkit's application object: the title, the error box, and the
// rule that an exception leaving an event handler is shown there while the program goes on.
//
// The error box goes through the services and is owned by the window the handler belongs to,
// both named by the caller: nothing here is global.
#pragma once

#include <QObject>
#include <QString>
#include <exception>
#include <utility>

class QWidget;

namespace platform {

class Services;

// The program file's name without its folder, cut at its first ".", every character after
// the first lower-cased: "/opt/SCALE.NEW.EXE" gives "Scale".
QString ApplicationTitleFromPath(const QString& programPath);

// The title of this run, from the running program's own file.
QString ApplicationTitle();

// Shows the exception's message in the error box of `services`, owned by `owner` (the main
// window; nullptr before there is one).
void ShowException(Services& services, QWidget* owner, const std::exception& error);

// Runs one event handler: an exception that leaves it skips the rest of the handler and is
// shown in the error box owned by `owner`; the event loop then goes on.
template <typename Handler> void RunHandler(Services& services, QWidget* owner, Handler&& handler) {
    try {
        std::forward<Handler>(handler)();
    } catch (const std::exception& error) {
        ShowException(services, owner, error);
    }
}

// Binds a signal of `sender` to an event handler of `window`: each time the signal is raised
// the handler runs through RunHandler, with the window as the error box's owner, and is given
// the sender. `services` must outlive the window.
template <typename Sender, typename Signal, typename Window>
QMetaObject::Connection BindHandler(Services& services, Sender* sender, Signal signal,
                                    Window* window, void (Window::*handler)(QObject*)) {
    return QObject::connect(sender, signal, window, [&services, sender, window, handler] {
        RunHandler(services, window, [sender, window, handler] { (window->*handler)(sender); });
    });
}

} // namespace platform
