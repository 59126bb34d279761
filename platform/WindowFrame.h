// Placing a top-level window by its outer size, the frame that the window manager puts around
// it included.
//
// Qt learns the frame's size on X11 only from the window manager's notices, so right after
// mapping it may still count with no frame at all. The placement asks the window manager to
// state its frame before the window is mapped (_NET_REQUEST_FRAME_EXTENTS) and takes the
// answer (_NET_FRAME_EXTENTS) from the X event stream when it comes: nothing waits for it.
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <functional>

class QWidget;

namespace platform {

// Where a window's outer rectangle goes on a screen of the given size: centred by integer
// division, each coordinate raised to 0 when negative.
QPoint CentredPosition(QSize screen, QSize outer);

// The client area, in screen coordinates, of a window whose outer rectangle of size `outer`,
// with `frame` around the client area, is centred on the full primary screen (each system's
// placement puts the window there; only how it learns the frame differs).
QRect CentredClientArea(QSize outer, QMargins frame);

// A frame stated by the window manager in the screen's own pixels, in the window's pixels
// at `scale` screen pixels each: the two sides of each direction together are rounded up, so
// that the window's outer size in screen pixels is its outer size in its own pixels times the
// scale (a frame of 1 screen pixel a side at 2x is 0 and 1 window pixels: 2 screen pixels
// on each side of the client area would make the outer size 2 screen pixels too wide).
QMargins FrameInWindowPixels(QMargins screenPixels, qreal scale);

// The frame that the outer size limits count with, for a frame stated in the screen's pixels
// at `scale` screen pixels to the window's one. The limits were made for a frame drawn at the
// window's scale. A window manager that scales its frame with the desktop (GNOME's and KDE's at
// 200 %) states widths that are whole multiples of the scale: they count in the window's
// pixels. One that draws its frame at one size whatever the scale (openbox; any, where only
// Qt's own setting scales the program) states the widths of its frame at 100 %: they count as
// they stand, so that the client area is the one at 100 % under that window manager, scaled,
// with no band left empty below the layout. At 100 % both are the same.
QMargins FrameForLimits(QMargins screenPixels, qreal scale);

// The frame around a window as Qt knows it: the difference between its frame and client
// geometry.
QMargins FrameQtKnows(const QWidget* window);

// The outer size, frame included, that a window takes inside a frame of the given widths.
using OuterSizeRule = std::function<QSize(QMargins frame)>;

// Gives `window` a fixed size such that its outer size is `outerSize(frame)`, and centres the
// outer rectangle on the full primary screen: at once, with the frame known so far, and again
// each time the window manager states another frame, until the window is moved by anyone else
// (the user, or the window manager on its own). Call it when the window is first shown, before
// it is mapped.
void PlaceCentred(QWidget* window, OuterSizeRule outerSize);

// Where a window whose frame is asked to go to `frame` (outer rectangle, screen coordinates)
// is put instead: the top-left corner of its frame.
using DragSnapRule = std::function<QPoint(const QRect& frame)>;

// Applies `snap` to the user's drag of the window. Where the system lets a program adjust every
// move before it is carried out (Windows), at each step. On X11 the window manager moves a
// dragged window itself and may ignore the program's own moves until the drag ends: there the
// rule is applied where the drag leaves the window, once the last button of the pointer is let
// go of, and the window is moved there once. Lives as long as the window.
void SnapWhileDragged(QWidget* window, DragSnapRule snap);

} // namespace platform
