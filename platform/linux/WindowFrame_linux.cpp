#include "platform/WindowFrame.h"

#include <QGuiApplication>
#include <QList>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>
#include <xcb/xcb.h>

#include "platform/NativeEventFilter.h"
#include "platform/linux/X11_linux.h"

namespace platform {
namespace {

// Watches one window's frame on X11 and places the window again when the window manager
// states another one; ends when the window has been moved by anyone else.
class FrameWatch final : public QObject, public InstalledNativeEventFilter {
public:
    FrameWatch(QWidget* window, OuterSizeRule outerSize)
        : QObject(window)
        , window_(window)
        , outerSize_(std::move(outerSize))
        , connection_(X11Connection()) {
        const QMargins known = FrameQtKnows(window); // in the window's pixels
        Place(known, known * window->devicePixelRatio());
        if (connection_ == nullptr) {
            deleteLater(); // nothing tells of a frame later
            return;
        }
        id_ = static_cast<xcb_window_t>(window->winId());
        InternAtoms();
        RequestFrameExtents();
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message,
                           qintptr* /*result*/) override {
        if (ended_ || eventType != "xcb_generic_event_t" || message == nullptr) {
            return false;
        }
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        switch (event->response_type & 0x7f) {
        case XCB_PROPERTY_NOTIFY: {
            const auto* notify = static_cast<const xcb_property_notify_event_t*>(message);
            if (notify->window == id_ && notify->atom == extents_ && extents_ != XCB_ATOM_NONE) {
                if (std::optional<QMargins> frame = StatedFrame(); frame && *frame != stated_) {
                    // Stated in the screen's pixels; the window counts in its own.
                    stated_ = *frame;
                    const qreal scale = window_->devicePixelRatio();
                    Place(FrameForLimits(*frame, scale), *frame);
                }
            }
            break;
        }
        case XCB_CONFIGURE_NOTIFY: {
            // The window manager tells where it put the window with a sent (synthetic) notice,
            // in screen coordinates. While it takes the window in, the window passes through
            // places of the window manager's own making; once the window has arrived where it
            // was last placed, a notice of another place is a move by someone else.
            const auto* notify = static_cast<const xcb_configure_notify_event_t*>(message);
            const bool sent = (event->response_type & 0x80) != 0;
            if (sent && notify->window == id_) {
                const QPoint at(notify->x, notify->y);
                if (at == placements_.last()) {
                    arrived_ = true;
                } else if (arrived_ && !placements_.contains(at)) {
                    End(); // from now on the window stays where it is put
                }
            }
            break;
        }
        default:
            break;
        }
        return false; // Qt hears of all of it as well
    }

private:
    // Sizes the client area by the limits, which count with `limitsFrame` (window pixels), and
    // centres the outer rectangle, the frame of `screenFrame` (screen pixels) around the client
    // area, on the full primary screen. Centred in the screen's pixels, where the frame has its
    // true widths; the client area's corner is then counted in the window's pixels from the
    // screen's corner, as Qt's scaling counts.
    void Place(QMargins limitsFrame, QMargins screenFrame) {
        const qreal scale = window_->devicePixelRatio();
        const auto onScreen = [scale](int windowPixels) {
            return static_cast<int>(std::lround(windowPixels * scale));
        };
        const QSize size = outerSize_(limitsFrame).shrunkBy(limitsFrame);
        QRect client(QPoint(), size);
        QPoint corner; // of the client area, in screen coordinates
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect full = screen->geometry(); // not its work area
            const QSize outer(onScreen(size.width()) + screenFrame.left() + screenFrame.right(),
                              onScreen(size.height()) + screenFrame.top() + screenFrame.bottom());
            const QPoint at =
                CentredPosition(QSize(onScreen(full.width()), onScreen(full.height())), outer) +
                QPoint(screenFrame.left(), screenFrame.top());
            corner = full.topLeft() + at;
            client.moveTopLeft(full.topLeft() +
                               QPoint(static_cast<int>(std::lround(at.x() / scale)),
                                      static_cast<int>(std::lround(at.y() / scale))));
        }
        placements_.append(corner);
        arrived_ = false;
        window_->setFixedSize(client.size());
        // The client area is placed inside the frame by the frame's own widths: Qt's move()
        // would count with the frame that Qt last heard of, which may still be none.
        window_->setGeometry(client);
    }

    void End() {
        ended_ = true; // what the filter hears until the watch is gone is ignored
        deleteLater();
    }

    void InternAtoms() {
        const xcb_intern_atom_cookie_t extents = AskAtom(connection_, "_NET_FRAME_EXTENTS");
        const xcb_intern_atom_cookie_t request = AskAtom(connection_, "_NET_REQUEST_FRAME_EXTENTS");
        extents_ = AtomAnswer(connection_, extents);
        request_ = AtomAnswer(connection_, request);
    }

    // Asks the window manager to state the frame it will give the window; the answer comes as
    // a change of _NET_FRAME_EXTENTS. A window manager without the request states the frame
    // when it maps the window.
    void RequestFrameExtents() const {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        if (request_ == XCB_ATOM_NONE || screen == nullptr) {
            return;
        }
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = id_;
        message.type = request_;
        xcb_send_event(connection_, 0, screen->root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&message));
        xcb_flush(connection_);
    }

    // _NET_FRAME_EXTENTS: left, right, top, bottom; nothing while the window manager has
    // stated none.
    std::optional<QMargins> StatedFrame() const {
        if (extents_ == XCB_ATOM_NONE) {
            return std::nullopt;
        }
        const xcb_get_property_cookie_t cookie =
            xcb_get_property(connection_, 0, id_, extents_, XCB_ATOM_CARDINAL, 0, 4);
        xcb_get_property_reply_t* reply = xcb_get_property_reply(connection_, cookie, nullptr);
        if (reply == nullptr) {
            return std::nullopt;
        }
        std::optional<QMargins> margins;
        if (reply->format == 32 && xcb_get_property_value_length(reply) == 16) {
            const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
            margins = QMargins(static_cast<int>(v[0]), static_cast<int>(v[2]),
                               static_cast<int>(v[1]), static_cast<int>(v[3]));
        }
        std::free(reply);
        return margins;
    }

    QWidget* window_; // the parent: the watch ends with it
    OuterSizeRule outerSize_;
    xcb_connection_t* connection_;
    xcb_window_t id_ = XCB_WINDOW_NONE;
    xcb_atom_t extents_ = XCB_ATOM_NONE;
    xcb_atom_t request_ = XCB_ATOM_NONE;
    QMargins stated_;          // the frame the window manager last stated (screen pixels)
    QList<QPoint> placements_; // every place its client area was put (screen coordinates)
    bool arrived_ = false;     // the window has been where it was last placed
    bool ended_ = false;
};

} // namespace

void PlaceCentred(QWidget* window, OuterSizeRule outerSize) {
    new FrameWatch(window, std::move(outerSize));
}

} // namespace platform
