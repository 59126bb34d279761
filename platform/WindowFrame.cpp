/*
 * Learns over XCB how wide the window manager's frame around a window is. RequestFrameExtents()
 * asks for the frame to be stated and polls for the answer. FrameMargins() reads the same property
 * and falls back on Qt's geometry when there is no X11 connection or no usable value. The
 * connection belongs to Qt and is not closed here, and each query blocks until the server replies.
 */
#include "platform/WindowFrame.h"

#include <QGuiApplication>
#include <QWidget>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <thread>
#include <xcb/xcb.h>

namespace platform {
namespace {

// Null when there is no application object or it does not run on X11, under Wayland for instance;
// the callers then do without the X11 steps.
xcb_connection_t* Connection() {
    auto* app = qGuiApp;
    if (app == nullptr) {
        return nullptr;
    }
    auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

// The 0 lets the server create a missing atom, so XCB_ATOM_NONE means that the request failed, not
// that the window manager lacks the feature. xcb allocates the reply, and it has to be freed here.
xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    if (reply == nullptr) {
        return XCB_ATOM_NONE;
    }
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
}

xcb_window_t NativeWindow(QWidget* window) {
    // winId() creates the native window if there is none yet, so this works before the window is
    // shown.
    return static_cast<xcb_window_t>(window->winId());
}

// _NET_FRAME_EXTENTS: left, right, top, bottom.
std::optional<QMargins> StatedFrame(xcb_connection_t* connection, xcb_window_t window) {
    const xcb_atom_t extents = Atom(connection, "_NET_FRAME_EXTENTS");
    if (extents == XCB_ATOM_NONE) {
        return std::nullopt;
    }
    // The length 4 counts 32-bit units, which makes the 16 bytes checked below.
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(connection, 0, window, extents, XCB_ATOM_CARDINAL, 0, 4);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr);
    if (reply == nullptr) {
        return std::nullopt;
    }
    std::optional<QMargins> margins;
    // A missing property still brings a reply, but with format 0; that or a wrong length leaves
    // the margins empty.
    if (reply->format == 32 && xcb_get_property_value_length(reply) == 16) {
        const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
        // QMargins takes left, top, right, bottom, hence the swapped indices: a property of 4, 5,
        // 30, 6 becomes QMargins(4, 30, 5, 6).
        margins = QMargins(static_cast<int>(v[0]), static_cast<int>(v[2]), static_cast<int>(v[1]),
                           static_cast<int>(v[3]));
    }
    std::free(reply);
    return margins;
}

} // namespace

void RequestFrameExtents(QWidget* window) {
    xcb_connection_t* connection = Connection();
    if (connection == nullptr) {
        return;
    }
    const xcb_window_t id = NativeWindow(window);
    const xcb_atom_t request = Atom(connection, "_NET_REQUEST_FRAME_EXTENTS");
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (request == XCB_ATOM_NONE || screen == nullptr) {
        return;
    }
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = request;
    // The message is sent to the root window with these two masks because the window manager
    // listens there for substructure events.
    xcb_send_event(connection, 0, screen->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    // xcb queues requests; the flush hands the message to the server before the wait begins.
    xcb_flush(connection);

    // A window manager that supports the request answers within a few milliseconds; one that
    // does not is not waited for longer than this.
    for (int attempt = 0; attempt < 10 && !StatedFrame(connection, id); ++attempt) {
        // At most ten sleeps of 5 ms, about 50 ms plus the queries, during which the calling
        // thread is blocked. A property that is already there ends the loop before the first
        // sleep.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

QMargins FrameMargins(QWidget* window) {
    if (xcb_connection_t* connection = Connection()) {
        if (const std::optional<QMargins> stated = StatedFrame(connection, NativeWindow(window))) {
            return *stated;
        }
    }
    const QRect frame = window->frameGeometry();
    const QRect inner = window->geometry();
    // right() and bottom() lie one pixel inside the edge in both rectangles, so that offset
    // cancels out in the differences.
    return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
            frame.bottom() - inner.bottom()};
}

} // namespace platform
