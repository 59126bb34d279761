// Snapping a window to the work area's edges, and finding the screen that holds a window.
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <gtest/gtest.h>
#include <vector>

#include "platform/Snap.h"

namespace {

constexpr int kBuffer = 15;

// A 1024 × 738 work area at the origin (a 1024 × 768 screen less a 30-pixel bar at the
// bottom); its right edge is 1024, its bottom edge 738.
const QRect kWorkArea(0, 0, 1024, 738);
const QSize kWindow(450, 277);

struct SnapCase {
    const char* what;
    QPoint requested;
    QSize outer;
    QRect workArea;
    QPoint placed;
};

TEST(SnapPosition, PullsAnEdgeCloserThanTheBufferOntoTheWorkAreasEdge) {
    const int right = 1024 - 450; // left edge of a window whose right edge lies on 1024
    const int bottom = 738 - 277; // top edge of a window whose bottom edge lies on 738
    const std::vector<SnapCase> cases = {
        {"left, 14 inside", {14, 300}, kWindow, kWorkArea, {0, 300}},
        {"left, 14 outside", {-14, 300}, kWindow, kWorkArea, {0, 300}},
        {"left, 15 inside", {15, 300}, kWindow, kWorkArea, {15, 300}},
        {"left, 15 outside", {-15, 300}, kWindow, kWorkArea, {-15, 300}},
        {"top, 14 inside", {300, 14}, kWindow, kWorkArea, {300, 0}},
        {"top, 14 outside", {300, -14}, kWindow, kWorkArea, {300, 0}},
        {"top, 15 inside", {300, 15}, kWindow, kWorkArea, {300, 15}},
        {"top, 15 outside", {300, -15}, kWindow, kWorkArea, {300, -15}},
        {"right, 14 inside", {right - 14, 300}, kWindow, kWorkArea, {right, 300}},
        {"right, 14 outside", {right + 14, 300}, kWindow, kWorkArea, {right, 300}},
        {"right, 15 inside", {right - 15, 300}, kWindow, kWorkArea, {right - 15, 300}},
        {"right, 15 outside", {right + 15, 300}, kWindow, kWorkArea, {right + 15, 300}},
        {"bottom, 14 inside", {300, bottom - 14}, kWindow, kWorkArea, {300, bottom}},
        {"bottom, 14 outside", {300, bottom + 14}, kWindow, kWorkArea, {300, bottom}},
        {"bottom, 15 inside", {300, bottom - 15}, kWindow, kWorkArea, {300, bottom - 15}},
        {"bottom, 15 outside", {300, bottom + 15}, kWindow, kWorkArea, {300, bottom + 15}},
        {"top-left corner", {-3, 7}, kWindow, kWorkArea, {0, 0}},
        {"bottom-right corner", {right + 5, bottom - 9}, kWindow, kWorkArea, {right, bottom}},
        {"far from every edge", {200, 200}, kWindow, kWorkArea, {200, 200}},
        {"far off the screen", {3000, -900}, kWindow, kWorkArea, {3000, -900}},
    };
    for (const SnapCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(platform::SnapPosition(c.requested, c.outer, c.workArea, kBuffer), c.placed);
    }
}

TEST(SnapPosition, RightWinsOverLeftAndBottomOverTopWhenBothAreInRange) {
    // A 1000 × 700 work area and a window 990 × 690: at the left edge its right edge is 10
    // away, at the top edge its bottom edge is 10 away, so both edges of an axis are in range.
    const QRect workArea(0, 0, 1000, 700);
    const QSize wide(990, 690);
    const std::vector<SnapCase> cases = {
        {"left then right", {5, 300}, wide, workArea, {10, 300}},
        {"from outside the left edge", {-14, 300}, wide, workArea, {10, 300}},
        {"right only", {20, 300}, wide, workArea, {10, 300}},
        {"neither", {26, 300}, wide, workArea, {26, 300}},
        {"top then bottom", {300, 4}, wide, workArea, {300, 10}},
        {"from outside the top edge", {300, -6}, wide, workArea, {300, 10}},
        {"bottom only", {300, 16}, wide, workArea, {300, 10}},
        {"both axes", {3, 2}, wide, workArea, {10, 10}},
        // The right rule looks at the position the left rule left: a window 980 wide pulled
        // onto the left edge has its right edge 20 away, out of range.
        {"left pulls first", {12, 300}, QSize(980, 690), workArea, {0, 300}},
        {"top pulls first", {300, 12}, QSize(990, 680), workArea, {300, 0}},
    };
    for (const SnapCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(platform::SnapPosition(c.requested, c.outer, c.workArea, kBuffer), c.placed);
    }
}

TEST(SnapPosition, LeavesARequestForExactlyTheOriginUnchanged) {
    // (0, 0) itself is never adjusted, even where an edge would pull it elsewhere.
    const QRect shifted(5, 5, 1000, 700);
    EXPECT_EQ(platform::SnapPosition({0, 0}, kWindow, shifted, kBuffer), QPoint(0, 0));
    const QRect narrow(0, 0, 460, 285); // right and bottom edges within range of (0, 0)
    EXPECT_EQ(platform::SnapPosition({0, 0}, kWindow, narrow, kBuffer), QPoint(0, 0));
    // A position next to the origin does snap.
    EXPECT_EQ(platform::SnapPosition({0, 1}, kWindow, narrow, kBuffer), QPoint(10, 8));
    EXPECT_EQ(platform::SnapPosition({1, 0}, kWindow, shifted, kBuffer), QPoint(5, 5));
}

TEST(SnapPosition, UsesTheEdgesOfAWorkAreaAwayFromTheOrigin) {
    // A second screen right of a 1024-wide first one, 1280 × 1024 less a 40-pixel bar on top.
    const QRect second(1024, 40, 1280, 984);
    const int right = 1024 + 1280 - 450;
    const int bottom = 40 + 984 - 277;
    const std::vector<SnapCase> cases = {
        {"left edge at 1024", {1024 + 10, 500}, kWindow, second, {1024, 500}},
        {"left edge from the first screen", {1024 - 14, 500}, kWindow, second, {1024, 500}},
        {"not the first screen's left edge", {8, 500}, kWindow, second, {8, 500}},
        {"top edge under the bar", {1500, 40 + 14}, kWindow, second, {1500, 40}},
        {"top edge of the screen is not the work area's", {1500, 3}, kWindow, second, {1500, 3}},
        {"right edge", {right + 9, 500}, kWindow, second, {right, 500}},
        {"bottom edge", {1500, bottom - 1}, kWindow, second, {1500, bottom}},
        {"15 from the left edge", {1024 + 15, 500}, kWindow, second, {1024 + 15, 500}},
    };
    for (const SnapCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(platform::SnapPosition(c.requested, c.outer, c.workArea, kBuffer), c.placed);
    }
}

TEST(SnapPosition, PutsTheRightEdgeOnePastTheLastPixelWhateverTheWidth) {
    // The window's right edge is x + width, and it lands on the work area's x + width.
    for (const int width : {1, 450, 1023, 1024, 2000}) {
        SCOPED_TRACE(width);
        const QPoint placed =
            platform::SnapPosition({1024 - width + 7, 300}, {width, 277}, kWorkArea, kBuffer);
        EXPECT_EQ(placed.x() + width, 1024);
        EXPECT_EQ(placed.y(), 300);
    }
    for (const int height : {1, 277, 738, 1500}) {
        SCOPED_TRACE(height);
        const QPoint placed =
            platform::SnapPosition({300, 738 - height - 14}, {450, height}, kWorkArea, kBuffer);
        EXPECT_EQ(placed.y() + height, 738);
    }
}

TEST(ScreenHolding, IsTheScreenWithTheLargestShareOfTheFrameOrTheNearestWhenOnNone) {
    const QList<QRect> screens = {QRect(0, 0, 1024, 768), QRect(1024, 0, 1280, 1024)};
    struct Case {
        const char* what;
        QRect frame;
        qsizetype screen;
    };
    const std::vector<Case> cases = {
        {"wholly on the first", {100, 100, 450, 277}, 0},
        {"wholly on the second", {1500, 100, 450, 277}, 1},
        {"mostly on the first", {1024 - 300, 100, 450, 277}, 0},
        {"mostly on the second", {1024 - 100, 100, 450, 277}, 1},
        {"below the first, on the second", {1024 - 300, 800, 450, 277}, 1},
        {"last column on the first", {1024 - 1, 0, 1, 10}, 0},
        {"first column on the second", {1024, 0, 1, 10}, 1},
        // On none of them: the nearest.
        {"left of the first", {-900, 100, 450, 277}, 0},
        {"right of the second", {2304 + 50, 100, 450, 277}, 1},
        {"above the first", {100, -500, 450, 277}, 0},
        {"above the second", {1500, -500, 450, 277}, 1},
        {"below the first, nearer the second", {700, 1100, 450, 277}, 1},
        {"just below the first", {100, 900, 450, 277}, 0},
        {"beside the second, below the first", {1024 - 451, 900, 450, 50}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(platform::ScreenHolding(c.frame, screens), c.screen);
    }
}

TEST(ScreenHolding, IsMinusOneWithoutScreens) {
    EXPECT_EQ(platform::ScreenHolding({0, 0, 450, 277}, {}), -1);
    EXPECT_EQ(platform::ScreenHolding({0, 0, 450, 277}, {QRect(0, 0, 800, 600)}), 0);
}

} // namespace
