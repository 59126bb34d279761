// Snapping a window at the end of a drag on X11.
//
// The window manager moves a dragged window itself and tells the window of each step afterwards
// (a sent ConfigureNotify). Some window managers (openbox) tell it once more when the drag ends,
// and the window snaps where it has arrived (its move event); others (mutter, KWin) ignore a
// program's own move while they move the window and tell nothing at the end. So the end is
// watched here: XInput 2's raw button and key events, selected on the root window, reach the
// program also while the window manager holds the pointer and the keyboard. When a button or key
// is let go of, no button is held any more and the window was moved meanwhile, the rule is
// applied where the window is and the window is moved there, once. The move is asked for after
// the window manager has had the release (the server hands out events in order), so a drag by
// the pointer is over by then; a move by the keyboard (Alt+F7 and the arrow keys) ends with its
// last key, Enter, when the window manager carries out the request.
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <sys/uio.h>
#include <utility>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include "platform/NativeEventFilter.h"
#include "platform/WindowFrame.h"
#include "platform/linux/X11_linux.h"

namespace platform {
namespace {

// XInput 2, as far as it is used here (the extension's protocol, version 2.1 and later: raw
// events reach every client that selects them on the root window, grabs or none; Qt announces
// the version it speaks when it connects).
xcb_extension_t inputExtension = {"XInputExtension", 0};
constexpr std::uint8_t kSelectEvents = 46;      // XISelectEvents
constexpr std::uint16_t kAllMasterDevices = 1;  // XIAllMasterDevices
constexpr std::uint16_t kRawKeyPress = 13;      // XI_RawKeyPress
constexpr std::uint16_t kRawKeyRelease = 14;    // XI_RawKeyRelease
constexpr std::uint16_t kRawButtonPress = 15;   // XI_RawButtonPress
constexpr std::uint16_t kRawButtonRelease = 16; // XI_RawButtonRelease
constexpr std::uint16_t kButtonMasks = 0x1f00;  // Button1Mask to Button5Mask of the core state

// How often the snapped place is asked for again when the window manager answers with another.
constexpr int kRetries = 2;

// XISelectEvents with one mask: the request's header, then the mask of one device.
struct SelectEventsRequest {
    std::uint8_t majorOpcode;
    std::uint8_t minorOpcode;
    std::uint16_t length;
    xcb_window_t window;
    std::uint16_t maskCount;
    std::uint16_t pad;
    std::uint16_t deviceId;
    std::uint16_t maskLength; // in 4-byte units
    std::uint32_t mask;
};
static_assert(sizeof(SelectEventsRequest) == 20);

class DragEndSnap final : public QObject, public InstalledNativeEventFilter {
public:
    DragEndSnap(QWidget* window, DragSnapRule snap)
        : QObject(window)
        , window_(window)
        , snap_(std::move(snap))
        , connection_(X11Connection()) {
        if (connection_ == nullptr || !SelectRawInput()) {
            deleteLater(); // nothing tells of the drag's end: the move events alone snap
            return;
        }
        id_ = static_cast<xcb_window_t>(window->winId());
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message,
                           qintptr* /*result*/) override {
        if (id_ == XCB_WINDOW_NONE || eventType != "xcb_generic_event_t" || message == nullptr) {
            return false;
        }
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        const std::uint8_t type = event->response_type & 0x7f;
        if (type == XCB_GE_GENERIC) {
            const auto* generic = static_cast<const xcb_ge_generic_event_t*>(message);
            if (generic->extension != inputOpcode_) {
                return false;
            }
            const std::uint16_t kind = generic->event_type;
            if (kind == kRawButtonPress || kind == kRawKeyPress) {
                held_ = true;
                retries_ = 0;
                return true; // selected here, not by Qt
            }
            if (kind == kRawButtonRelease || kind == kRawKeyRelease) {
                if (held_ && !AnyButtonHeld()) {
                    held_ = false;
                    if (moved_) {
                        retries_ = kRetries;
                        SnapWhereItIs();
                    }
                }
                return true;
            }
            return false;
        }
        if (type == XCB_CONFIGURE_NOTIFY && (event->response_type & 0x80) != 0) {
            // Where the window manager put the window, in screen coordinates.
            const auto* notify = static_cast<const xcb_configure_notify_event_t*>(message);
            if (notify->window == id_) {
                const QPoint at(notify->x, notify->y);
                if (held_ && told_ && at != clientAt_) {
                    moved_ = true;
                }
                clientAt_ = at;
                told_ = true;
                // A window manager that was still moving the window when the request came
                // answers with the place it keeps (mutter): asked again, now that it is done.
                if (!held_ && retries_ > 0) {
                    if (at == askedAt_) {
                        retries_ = 0; // arrived
                        moved_ = false;
                    } else {
                        --retries_;
                        SnapWhereItIs();
                    }
                }
            }
        }
        return false; // Qt hears of it as well
    }

private:
    bool SelectRawInput() {
        const xcb_query_extension_reply_t* input =
            xcb_get_extension_data(connection_, &inputExtension);
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        if (input == nullptr || input->present == 0 || screen == nullptr) {
            return false;
        }
        inputOpcode_ = input->major_opcode;
        SelectEventsRequest request{};
        request.window = screen->root;
        request.maskCount = 1;
        request.deviceId = kAllMasterDevices;
        request.maskLength = 1;
        request.mask = (1U << kRawKeyPress) | (1U << kRawKeyRelease) | (1U << kRawButtonPress) |
                       (1U << kRawButtonRelease);
        // The first two parts are xcb's own; it fills in the opcodes and the length.
        iovec parts[3] = {{}, {}, {&request, sizeof request}};
        const xcb_protocol_request_t protocol = {1, &inputExtension, kSelectEvents, 1};
        const xcb_void_cookie_t cookie = {
            xcb_send_request(connection_, XCB_REQUEST_CHECKED, parts + 2, &protocol)};
        if (xcb_generic_error_t* error = xcb_request_check(connection_, cookie)) {
            std::free(error); // a server without XInput 2
            return false;
        }
        return true;
    }

    // Whether a button of the pointer is still held, as the server has it now.
    bool AnyButtonHeld() const {
        xcb_query_pointer_reply_t* pointer =
            xcb_query_pointer_reply(connection_, xcb_query_pointer(connection_, id_), nullptr);
        if (pointer == nullptr) {
            return false;
        }
        const bool held = (pointer->mask & kButtonMasks) != 0;
        std::free(pointer);
        return held;
    }

    // The window's frame where the window manager last put it, in the window's pixels (Qt's
    // scaling counts from the screen's corner), and the rule's place for it.
    void SnapWhereItIs() {
        const QScreen* screen = window_->screen();
        const qreal scale = window_->devicePixelRatio();
        const QPoint origin = screen != nullptr ? screen->geometry().topLeft() : QPoint();
        const auto inWindowPixels = [&](int value, int from) {
            return from + static_cast<int>(std::lround((value - from) / scale));
        };
        const QPoint client(inWindowPixels(clientAt_.x(), origin.x()),
                            inWindowPixels(clientAt_.y(), origin.y()));
        const QRect inner = window_->geometry();
        const QRect outer = window_->frameGeometry();
        const QRect frame = outer.translated(client - inner.topLeft());
        const QPoint to = snap_(frame);
        if (to == frame.topLeft()) {
            retries_ = 0; // where the rule would have it
            moved_ = false;
            return;
        }
        // Asked of the X server itself: Qt may still count the window where the window
        // manager would not put it during the drag, and would then think it there already.
        // Qt gives its windows static gravity, so the request names the client area's corner.
        const QPoint by = to - frame.topLeft();
        const std::int32_t place[] = {
            clientAt_.x() + static_cast<std::int32_t>(std::lround(by.x() * scale)),
            clientAt_.y() + static_cast<std::int32_t>(std::lround(by.y() * scale))};
        askedAt_ = QPoint(place[0], place[1]);
        xcb_configure_window(connection_, id_, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, place);
        xcb_flush(connection_);
    }

    QWidget* window_; // the parent: the watch ends with it
    DragSnapRule snap_;
    xcb_connection_t* connection_;
    xcb_window_t id_ = XCB_WINDOW_NONE;
    std::uint8_t inputOpcode_ = 0;
    bool held_ = false;  // a button or key is held
    bool moved_ = false; // the window was moved while one was, and is not yet where it snaps
    bool told_ = false;  // the window manager has told where the window is
    QPoint clientAt_;    // where, in screen coordinates: the client area's corner
    QPoint askedAt_;     // where the window was last asked to go, the same way
    int retries_ = 0;    // how often it may yet be asked again after a drag
};

} // namespace

void SnapWhileDragged(QWidget* window, DragSnapRule snap) {
    new DragEndSnap(window, std::move(snap));
}

} // namespace platform
