// The frame that the window manager puts around a top-level window.
//
// Qt learns the frame's size on X11 only from the window manager's notices and keeps what it
// learnt until the next one, so right after mapping it may still count with no frame at all.
// The window's outer size and its centring need the real frame: these functions ask the
// window manager itself where it can be asked, and fall back to what Qt knows.
#pragma once

#include <QMargins>

class QWidget;

namespace platform {

// Asks the window manager to state the frame it will give the window, before the window is
// mapped (X11: _NET_REQUEST_FRAME_EXTENTS), and waits briefly for the answer. Does nothing
// where the desktop has no such request.
void RequestFrameExtents(QWidget* window);

// The frame's width on each side: the window manager's own statement where there is one
// (X11: _NET_FRAME_EXTENTS), otherwise the difference between Qt's frame and client geometry.
QMargins FrameMargins(QWidget* window);

} // namespace platform
