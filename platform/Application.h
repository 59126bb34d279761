// Our stand-in for the form toolkit's application object: the title, the error box, and the
// rule that an exception leaving an event handler is shown there while the program goes on.
#pragma once

#include <QObject>
#include <QString>
#include <exception>
#include <utility>

class QWidget;

namespace platform {

// The program file's name without its folder, cut at its first ".", every character after
// the first lower-cased: "/opt/SCALE.NEW.EXE" gives "Scale".
QString ApplicationTitleFromPath(const QString& programPath);

// The title of this run, from the running program's own file.
QString ApplicationTitle();

// The text of the error box: the message with a period appended when its last character has
// a code above that of the period; an empty message stays empty.
QString ErrorBoxText(const QString& message);

// The window that owns the application's boxes (the main window once it exists).
void SetMainWindow(QWidget* window);
QWidget* MainWindow();

// Shows the exception's message in the error box.
void ShowException(const std::exception& error);

// Runs one event handler: an exception that leaves it skips the rest of the handler and is
// shown in the error box; the event loop then goes on.
template <typename Handler> void RunHandler(Handler&& handler) {
    try {
        std::forward<Handler>(handler)();
    } catch (const std::exception& error) {
        ShowException(error);
    }
}

// Binds a signal of `sender` to an event handler of `window`: each time the signal is raised
// the handler runs through RunHandler and is given the sender.
template <typename Sender, typename Signal, typename Window>
QMetaObject::Connection BindHandler(Sender* sender, Signal signal, Window* window,
                                    void (Window::*handler)(QObject*)) {
    return QObject::connect(sender, signal, window, [sender, window, handler] {
        RunHandler([sender, window, handler] { (window->*handler)(sender); });
    });
}

} // namespace platform
