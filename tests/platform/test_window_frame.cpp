// The window manager's frame, stated in the screen's pixels, counted in the window's own pixels
// at the desktop's scale: the outer size in screen pixels is then the outer size in the
// window's pixels times the scale.
#include <QMargins>
#include <gtest/gtest.h>

#include "platform/WindowFrame.h"

namespace {

struct FrameCase {
    const char* what;
    QMargins screenPixels;
    qreal scale;
    QMargins windowPixels;
};

TEST(FrameInWindowPixels, EachDirectionTogetherIsRoundedUpAndTheFirstSideDown) {
    const FrameCase cases[] = {
        {"unscaled: as stated", {1, 21, 1, 1}, 1.0, {1, 21, 1, 1}},
        {"unscaled, no frame", {0, 0, 0, 0}, 1.0, {0, 0, 0, 0}},
        {"2x, openbox's frame", {1, 21, 1, 1}, 2.0, {0, 10, 1, 1}},
        {"2x, even sides", {2, 40, 2, 2}, 2.0, {1, 20, 1, 1}},
        {"3x", {1, 21, 1, 1}, 3.0, {0, 7, 1, 1}},
        {"a scale below 1 is taken as none", {4, 4, 4, 4}, 0.5, {4, 4, 4, 4}},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.what);
        const QMargins got = platform::FrameInWindowPixels(c.screenPixels, c.scale);
        EXPECT_EQ(got, c.windowPixels)
            << got.left() << "," << got.top() << "," << got.right() << "," << got.bottom();
    }
}

TEST(FrameInWindowPixels, TheOuterSizeOnTheScreenIsTheWindowsTimesTheScale) {
    // A window 450 of its pixels wide outside, at 2x, in a frame of 1 screen pixel a side:
    // its client area is 449 wide, 898 screen pixels, and with the frame 900 = 2 x 450.
    for (const int side : {0, 1, 2, 3, 5}) {
        SCOPED_TRACE(side);
        const QMargins frame = platform::FrameInWindowPixels({side, side, side, side}, 2.0);
        const int client = 450 - frame.left() - frame.right();
        const int outerOnScreen = client * 2 + 2 * side;
        EXPECT_EQ(outerOnScreen, 900);
    }
}

TEST(FrameForLimits, AFrameDrawnAtTheScaleCountsInWindowPixelsAnyOtherAsItStands) {
    const FrameCase cases[] = {
        {"100 %: as stated", {1, 20, 1, 1}, 1.0, {1, 20, 1, 1}},
        {"openbox at 2x, not scaled", {1, 20, 1, 1}, 2.0, {1, 20, 1, 1}},
        {"mutter at 2x, not scaled", {0, 37, 0, 0}, 2.0, {0, 37, 0, 0}},
        {"mutter at 2x, scaled with the desktop", {0, 74, 0, 0}, 2.0, {0, 37, 0, 0}},
        {"scaled borders and title at 2x", {2, 44, 2, 2}, 2.0, {1, 22, 1, 1}},
        {"one side not a multiple of 3", {3, 63, 3, 1}, 3.0, {3, 63, 3, 1}},
        {"no frame at 2x", {0, 0, 0, 0}, 2.0, {0, 0, 0, 0}},
        {"a scale between whole ones: as stated", {2, 40, 2, 2}, 1.5, {2, 40, 2, 2}},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.what);
        const QMargins got = platform::FrameForLimits(c.screenPixels, c.scale);
        EXPECT_EQ(got, c.windowPixels)
            << got.left() << "," << got.top() << "," << got.right() << "," << got.bottom();
    }
}

} // namespace
