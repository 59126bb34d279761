#include "platform/Display.h"

#include <QWidget>
#include <QtGlobal>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>
#include <vector>
#include <xcb/xcb.h>

#include "platform/linux/X11_linux.h"

namespace platform {
namespace {

bool ConnectX11(const QByteArray& display) {
    xcb_connection_t* connection = xcb_connect(display.constData(), nullptr);
    const bool ok = connection != nullptr && xcb_connection_has_error(connection) == 0;
    if (connection != nullptr) {
        xcb_disconnect(connection);
    }
    return ok;
}

bool ConnectWayland(const QByteArray& socketPath) {
    sockaddr_un address{};
    if (socketPath.isEmpty() ||
        static_cast<std::size_t>(socketPath.size()) >= sizeof address.sun_path) {
        return false;
    }
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, socketPath.constData(),
                static_cast<std::size_t>(socketPath.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    int result = 0;
    do {
        result = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    } while (result != 0 && errno == EINTR);
    ::close(fd);
    return result == 0;
}

// The socket a Wayland client connects to: WAYLAND_DISPLAY as a path when absolute, else a
// name in the runtime folder; "wayland-0" when it is not set, as the Wayland library does.
QByteArray WaylandSocketPath(const DisplayEnvironment& environment) {
    const QByteArray name = environment.waylandDisplay.isEmpty() ? QByteArrayLiteral("wayland-0")
                                                                 : environment.waylandDisplay;
    if (name.startsWith('/')) {
        return name;
    }
    if (environment.runtimeDir.isEmpty()) {
        return {};
    }
    return environment.runtimeDir + '/' + name;
}

QString Quoted(const QByteArray& value) {
    return QLatin1Char('"') + QString::fromLocal8Bit(value) + QLatin1Char('"');
}

} // namespace

DisplayChoice ChooseDisplay(const DisplayEnvironment& environment) {
    const auto x11 = [&] {
        return !environment.x11Display.isEmpty() &&
               environment.canConnectX11(environment.x11Display);
    };
    const auto wayland = [&] {
        const QByteArray path = WaylandSocketPath(environment);
        return !path.isEmpty() && environment.canConnectWayland(path);
    };
    const QString noX11 = environment.x11Display.isEmpty()
                              ? QStringLiteral("DISPLAY is not set")
                              : QStringLiteral("the X display %1 does not answer")
                                    .arg(Quoted(environment.x11Display));
    const QString noWayland = environment.waylandDisplay.isEmpty()
                                  ? QStringLiteral("WAYLAND_DISPLAY is not set")
                                  : QStringLiteral("the Wayland display %1 does not answer")
                                        .arg(Quoted(environment.waylandDisplay));

    const QByteArray chosen = environment.qtPlatform;
    if (!chosen.isEmpty()) {
        // The user's choice stands. A plain X11 or Wayland choice is checked here, so that a
        // missing display gets a clear line; any other is left to Qt.
        if (chosen == "xcb" || chosen.startsWith("xcb:")) {
            return {{}, x11() ? QString() : QStringLiteral("no display: %1").arg(noX11)};
        }
        if (chosen == "wayland" || chosen.startsWith("wayland:")) {
            return {{}, wayland() ? QString() : QStringLiteral("no display: %1").arg(noWayland)};
        }
        return {};
    }
    if (x11()) {
        return {QByteArrayLiteral("xcb"), {}};
    }
    if (wayland()) {
        return {QByteArrayLiteral("wayland"), {}};
    }
    return {{}, QStringLiteral("no display: %1 and %2").arg(noX11, noWayland)};
}

DisplayEnvironment CurrentDisplayEnvironment() {
    return {qgetenv("QT_QPA_PLATFORM"), qgetenv("DISPLAY"), qgetenv("WAYLAND_DISPLAY"),
            qgetenv("XDG_RUNTIME_DIR"), &ConnectX11,        &ConnectWayland};
}

void SetIconName(QWidget* window, const QString& name) {
    window->setWindowIconText(name);
    xcb_connection_t* connection = X11Connection();
    if (connection == nullptr || !window->testAttribute(Qt::WA_WState_Created)) {
        return;
    }
    // WM_ICON_NAME is a Latin-1 string; a name outside it is left to the modern property.
    const QByteArray latin1 = name.toLatin1();
    if (QString::fromLatin1(latin1) != name) {
        return;
    }
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE,
                        static_cast<xcb_window_t>(window->winId()), XCB_ATOM_WM_ICON_NAME,
                        XCB_ATOM_STRING, 8, static_cast<std::uint32_t>(latin1.size()),
                        latin1.constData());
    xcb_flush(connection);
}

// ---- What the guard around the application object's birth says ---------------------------

void DisplayStartGuard::ReportFailure(const QString& title, const QString& /*text*/) {
    // Qt gives up on the window system; its advice (reinstalling) does not help the user.
    const QByteArray line =
        (title + QStringLiteral(": the window system could not be started (Qt platform ") +
         Quoted(qgetenv("QT_QPA_PLATFORM")) + QStringLiteral(")\n"))
            .toLocal8Bit();
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stderr);
    std::fflush(stderr);
}

} // namespace platform
