// The window system, chosen and checked before the application object exists.
//
// On a Wayland desktop with XWayland the program runs on X11: a window there can stay on top,
// centre itself and snap to the screen's edges, which Wayland does not let a program do.
// Without XWayland it runs on Wayland itself. With no display at all it says so in one line
// instead of letting Qt abort.
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>

class QWidget;

namespace platform {

// What start-up learns from the environment and the display servers.
struct DisplayEnvironment {
    QByteArray qtPlatform;     // QT_QPA_PLATFORM: the user's own choice, if any
    QByteArray x11Display;     // DISPLAY
    QByteArray waylandDisplay; // WAYLAND_DISPLAY
    QByteArray runtimeDir;     // XDG_RUNTIME_DIR, where Wayland's sockets live
    // Whether a display server answers (tests replace these).
    std::function<bool(const QByteArray& display)> canConnectX11;
    std::function<bool(const QByteArray& socketPath)> canConnectWayland;
};

struct DisplayChoice {
    QByteArray qtPlatform; // the platform to ask Qt for; empty: leave it as it is
    QString problem;       // why no window can be shown; empty when one can
};

// The decision: the user's choice of platform is kept; otherwise X11 (XWayland on a Wayland
// desktop) when its display answers, else Wayland when its socket answers.
DisplayChoice ChooseDisplay(const DisplayEnvironment& environment);

// The environment of this process, with real connection attempts.
DisplayEnvironment CurrentDisplayEnvironment();

// Chooses the display for this process and sets QT_QPA_PLATFORM accordingly; returns empty.
// When there is no display to use, returns the problem as a text for the user instead, and
// sets nothing.
QString PrepareDisplayOrProblem();

// Gives a shown top-level window its icon name (the name task bars show for it) on every
// protocol: Qt writes the modern property; on X11 the older WM_ICON_NAME is written too, for
// task bars that read only that one. Does nothing beyond Qt's own elsewhere.
void SetIconName(QWidget* window, const QString& name);

// Catches the fatal message with which Qt gives up when the window system cannot be started
// while the application object is made, and ends the process with status 1 and one line on
// standard error instead of an abort. Qt's other messages of that time are held back and
// passed on once the object exists. Lives as long as the guard.
class DisplayStartGuard {
public:
    explicit DisplayStartGuard(QString programTitle);
    ~DisplayStartGuard();
    DisplayStartGuard(const DisplayStartGuard&) = delete;
    DisplayStartGuard& operator=(const DisplayStartGuard&) = delete;

private:
    struct State;
    // Tells the user that Qt could not start the window system (`text` is Qt's own message);
    // the guard then ends the process with status 1. One per system.
    static void ReportFailure(const QString& title, const QString& text);
    // Qt's message handler: a plain function, which finds the guard's state through active_.
    static void Handler(QtMsgType type, const QMessageLogContext& context, const QString& text);
    // The state of the guard that lives, if any: Qt's handler has no room for a pointer of ours.
    static State* active_;

    std::unique_ptr<State> state_;
};

} // namespace platform
