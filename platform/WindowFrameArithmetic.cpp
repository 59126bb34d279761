// The arithmetic of placing a window, the same on every system; each system's WindowFrame file
// learns the frame and moves the window.
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>
#include <utility>

#include "platform/WindowFrame.h"

namespace platform {

// An outer width of 800 on a 1920 screen gives x = 560; one of 2000 gives -40, raised to 0 so that
// the left edge stays on the screen.
QPoint CentredPosition(QSize screen, QSize outer) {
    const int x = (screen.width() - outer.width()) / 2;
    const int y = (screen.height() - outer.height()) / 2;
    return {x < 0 ? 0 : x, y < 0 ? 0 : y};
}

QRect CentredClientArea(QSize outer, QMargins frame) {
    // Stays (0, 0) when there is no primary screen.
    QPoint outerTopLeft;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // The full screen, not its work area.
        outerTopLeft =
            screen->geometry().topLeft() + CentredPosition(screen->geometry().size(), outer);
    }
    return {outerTopLeft + QPoint(frame.left(), frame.top()), outer.shrunkBy(frame)};
}

QMargins FrameInWindowPixels(QMargins screenPixels, qreal scale) {
    // Written as a negation so that a NaN scale also returns here, before any division.
    if (!(scale > 1.0)) {
        return screenPixels;
    }
    // Only the sum is rounded up; the second side takes the remainder. Sides of 3 and 3 at 2x give
    // 1 and 2, together 3.
    const auto split = [scale](int first, int second) {
        const int before = static_cast<int>(std::floor(first / scale));
        const int both = static_cast<int>(std::ceil((first + second) / scale));
        return std::pair(before, both - before);
    };
    const auto [left, right] = split(screenPixels.left(), screenPixels.right());
    const auto [top, bottom] = split(screenPixels.top(), screenPixels.bottom());
    return {left, top, right, bottom};
}

QMargins FrameForLimits(QMargins screenPixels, qreal scale) {
    const int whole = static_cast<int>(std::lround(scale));
    // A scale of 1.5 rounds to 2, differs from it and leaves the frame as stated.
    if (whole <= 1 || scale != whole) {
        return screenPixels; // at 100 % one reading; at a scale between whole ones, no test
    }
    const auto scaled = [whole](int side) {
        return side % whole == 0;
    };
    // One side that is no multiple keeps all four as stated: at 2x, 2, 60, 2, 2 becomes 1, 30, 1,
    // 1, but 1, 30, 1, 1 stays. A side of 0 passes.
    if (scaled(screenPixels.left()) && scaled(screenPixels.top()) && scaled(screenPixels.right()) &&
        scaled(screenPixels.bottom())) {
        return FrameInWindowPixels(screenPixels, scale);
    }
    return screenPixels;
}

// QRect's right() and bottom() lie one pixel inside the true edge, in both rectangles alike, so
// the differences come out exact.
QMargins FrameQtKnows(const QWidget* window) {
    const QRect frame = window->frameGeometry();
    const QRect inner = window->geometry();
    return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
            frame.bottom() - inner.bottom()};
}

} // namespace platform
