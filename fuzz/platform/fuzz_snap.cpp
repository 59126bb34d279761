// Fuzzes edge snapping against a second reading of the rule written here: the four steps as
// a list of (edge, condition, new place) applied in turn, with 64-bit arithmetic and the
// work area's far edges taken one past its last pixel.
#include <QPoint>
#include <QRect>
#include <QSize>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/Snap.h"

namespace {

QPoint Reference(QPoint requested, QSize outer, const QRect& area, int buffer) {
    if (requested.x() == 0 && requested.y() == 0) {
        return requested; // a move to exactly (0, 0) is left alone
    }
    std::int64_t x = requested.x();
    std::int64_t y = requested.y();
    const std::int64_t w = outer.width();
    const std::int64_t h = outer.height();
    const std::int64_t leftEdge = area.left();
    const std::int64_t topEdge = area.top();
    const std::int64_t rightEdge = static_cast<std::int64_t>(area.right()) + 1;
    const std::int64_t bottomEdge = static_cast<std::int64_t>(area.bottom()) + 1;
    const auto near = [buffer](std::int64_t a, std::int64_t b) {
        return (a > b ? a - b : b - a) < buffer;
    };
    struct Step {
        std::int64_t* coordinate;
        std::int64_t extent;
        std::int64_t edge;
        bool farEdge;
    };
    const Step steps[] = {{&x, w, leftEdge, false},
                          {&y, h, topEdge, false},
                          {&x, w, rightEdge, true},
                          {&y, h, bottomEdge, true}};
    for (const Step& step : steps) {
        const std::int64_t side = step.farEdge ? *step.coordinate + step.extent : *step.coordinate;
        if (near(side, step.edge)) {
            *step.coordinate = step.farEdge ? step.edge - step.extent : step.edge;
        }
    }
    return {static_cast<int>(x), static_cast<int>(y)};
}

// A bounded int from four bytes: screens and windows are far from the limits of int.
int Bounded(const std::uint8_t* data, int low, int high) {
    std::uint32_t raw = 0;
    std::memcpy(&raw, data, 4);
    return low + static_cast<int>(raw % static_cast<std::uint32_t>(high - low + 1));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 36) {
        return 0;
    }
    constexpr int kFar = 1 << 20;
    // Small coordinates often, so that edges come within reach.
    const bool close = (data[0] & 1) != 0;
    const int span = close ? 64 : kFar;
    const QPoint requested(Bounded(data + 0, -span, span), Bounded(data + 4, -span, span));
    const QSize outer(Bounded(data + 8, 0, close ? 128 : 1 << 16),
                      Bounded(data + 12, 0, close ? 128 : 1 << 16));
    const QRect area(Bounded(data + 16, -span, span), Bounded(data + 20, -span, span),
                     Bounded(data + 24, 1, close ? 256 : 1 << 16),
                     Bounded(data + 28, 1, close ? 256 : 1 << 16));
    const int buffer = Bounded(data + 32, 0, close ? 40 : 1000);

    const QPoint got = platform::SnapPosition(requested, outer, area, buffer);
    const QPoint want = Reference(requested, outer, area, buffer);
    if (got != want) {
        std::fprintf(stderr,
                     "requested (%d, %d), outer %dx%d, area (%d, %d) %dx%d, buffer %d: "
                     "got (%d, %d), want (%d, %d)\n",
                     requested.x(), requested.y(), outer.width(), outer.height(), area.x(),
                     area.y(), area.width(), area.height(), buffer, got.x(), got.y(), want.x(),
                     want.y());
        std::abort();
    }
    // Snapping moves a coordinate only onto an edge, and only from within the buffer.
    const auto moved = [&](int from, int to, int low, int high, int extent) {
        return from == to || to == low || to == high - extent;
    };
    if (!moved(requested.x(), got.x(), area.left(), area.right() + 1, outer.width()) ||
        !moved(requested.y(), got.y(), area.top(), area.bottom() + 1, outer.height())) {
        std::abort();
    }
    return 0;
}
