/*
 * Does the integer geometry of snapping without touching a window or keeping state. SnapPosition()
 * corrects a requested top-left corner against one work area. ScreenHolding() picks a screen's
 * index by shared area and, when nothing is shared, by distance.
 */
#include "platform/Snap.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace platform {

QPoint SnapPosition(QPoint requested, QSize outer, const QRect& workArea, int buffer) {
    if (requested == QPoint(0, 0)) {
        return requested;
    }
    // Edges as the system counts them: right and bottom lie one past the last pixel.
    const int left = workArea.x();
    const int top = workArea.y();
    const int right = workArea.x() + workArea.width();
    const int bottom = workArea.y() + workArea.height();

    int x = requested.x();
    int y = requested.y();
    // The comparison is strict: with left at 0 and a buffer of 10, x = 9 snaps to 0 and x = 10
    // stays.
    if (std::abs(x - left) < buffer) {
        x = left;
    }
    if (std::abs(y - top) < buffer) {
        y = top;
    }
    // This tests x as the left edge may already have changed it. With a work area from 0 to 1920,
    // a width of 1915 and a buffer of 10, a request for x = 3 first becomes 0, then 5, flush with
    // the right edge.
    if (std::abs(x + outer.width() - right) < buffer) {
        x = right - outer.width();
    }
    if (std::abs(y + outer.height() - bottom) < buffer) {
        y = bottom - outer.height();
    }
    return {x, y};
}

qsizetype ScreenHolding(const QRect& frame, const QList<QRect>& screens) {
    qsizetype best = -1;
    long long bestArea = 0;
    for (qsizetype i = 0; i < screens.size(); ++i) {
        const QRect shared = frame.intersected(screens[i]);
        const long long area =
            shared.isEmpty() ? 0 : static_cast<long long>(shared.width()) * shared.height();
        // An equal share does not replace the earlier screen, and a share of 0 never wins, so best
        // stays -1 when the frame is on no screen.
        if (area > bestArea) {
            bestArea = area;
            best = i;
        }
    }
    if (best >= 0) {
        return best;
    }
    // On no screen: the nearest one, by the distance between the frame and the screen.
    long long bestDistance = std::numeric_limits<long long>::max();
    for (qsizetype i = 0; i < screens.size(); ++i) {
        const QRect& s = screens[i];
        // The gap is 0 in a direction where the two overlap. right() is the last pixel inside, so
        // a frame starting at 1920 beside a screen that ends at 1919 has a gap of 1.
        const long long dx = std::max({0, s.left() - frame.right(), frame.left() - s.right()});
        const long long dy = std::max({0, s.top() - frame.bottom(), frame.top() - s.bottom()});
        // The squared distance ranks the screens as the distance itself would, without a root;
        // 64-bit values leave room for the squares.
        const long long distance = dx * dx + dy * dy;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

} // namespace platform
