// Placing a top-level window on Windows, and snapping it while it is dragged. The frame's
// widths are known as soon as the native window exists, so the placement is made once. The
// system lets a program adjust every step of a move before it is carried out (WM_MOVING while
// the user drags, WM_WINDOWPOSCHANGING for every move), so the window never shows at a place
// it would not stay at.
#include <windows.h>

#include <QObject>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <cmath>
#include <utility>

#include "platform/NativeEventFilter.h"
#include "platform/WindowFrame.h"

namespace platform {
namespace {

class DragSnap final : public QObject, public InstalledNativeEventFilter {
public:
    DragSnap(QWidget* window, DragSnapRule snap)
        : QObject(window)
        , window_(window)
        , snap_(std::move(snap)) {}

    bool nativeEventFilter(const QByteArray& eventType, void* message,
                           qintptr* /*result*/) override {
        if (eventType != "windows_generic_MSG" || message == nullptr ||
            !window_->testAttribute(Qt::WA_WState_Created)) {
            return false;
        }
        const auto* msg = static_cast<const MSG*>(message);
        if (msg->hwnd != reinterpret_cast<HWND>(window_->winId())) {
            return false;
        }
        if (msg->message == WM_MOVING) {
            auto* rect = reinterpret_cast<RECT*>(msg->lParam);
            const QPoint to =
                Snap(QRect(QPoint(rect->left, rect->top),
                           QSize(rect->right - rect->left, rect->bottom - rect->top)));
            ::OffsetRect(rect, to.x() - rect->left, to.y() - rect->top);
        } else if (msg->message == WM_WINDOWPOSCHANGING) {
            auto* position = reinterpret_cast<WINDOWPOS*>(msg->lParam);
            if ((position->flags & SWP_NOMOVE) == 0) {
                QSize size(position->cx, position->cy);
                if ((position->flags & SWP_NOSIZE) != 0) {
                    RECT now{};
                    ::GetWindowRect(msg->hwnd, &now);
                    size = QSize(now.right - now.left, now.bottom - now.top);
                }
                const QPoint to = Snap(QRect(QPoint(position->x, position->y), size));
                position->x = to.x();
                position->y = to.y();
            }
        }
        return false; // Qt carries on with the adjusted move
    }

private:
    // The system moves the frame in the screen's pixels; the rule counts in the window's own,
    // which Qt's scaling makes the screen's pixels divided by the scale, from the screen's
    // corner. So the snapping distance is so many of the window's pixels at every scale.
    QPoint Snap(const QRect& native) const {
        const qreal scale = window_->devicePixelRatio();
        const QScreen* screen = window_->screen();
        const QPoint origin = screen != nullptr ? screen->geometry().topLeft() : QPoint();
        const auto inWindowPixels = [&](int value, int from) {
            return from + static_cast<int>(std::lround((value - from) / scale));
        };
        const QRect frame(
            QPoint(inWindowPixels(native.x(), origin.x()), inWindowPixels(native.y(), origin.y())),
            QSize(static_cast<int>(std::lround(native.width() / scale)),
                  static_cast<int>(std::lround(native.height() / scale))));
        const QPoint to = snap_(frame);
        if (to == frame.topLeft()) {
            return native.topLeft(); // not snapped: exactly where the system put it
        }
        return {origin.x() + static_cast<int>(std::lround((to.x() - origin.x()) * scale)),
                origin.y() + static_cast<int>(std::lround((to.y() - origin.y()) * scale))};
    }

    QWidget* window_; // the parent: the filter ends with it
    DragSnapRule snap_;
};

} // namespace

void PlaceCentred(QWidget* window, OuterSizeRule outerSize) {
    window->winId(); // the native window, and with it the frame's widths
    const QMargins frame = FrameQtKnows(window);
    const QRect client = CentredClientArea(outerSize(frame), frame);
    window->setFixedSize(client.size());
    window->setGeometry(client);
}

void SnapWhileDragged(QWidget* window, DragSnapRule snap) {
    new DragSnap(window, std::move(snap));
}

} // namespace platform
