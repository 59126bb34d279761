// Snapping a window to the edges of the screen's work area.
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace platform {

// The position at which a window of outer size `outer` is placed when asked to move to
// `requested`: each edge of the work area closer than `buffer` pixels pulls the window onto
// it, left, top, right, bottom in that order (right wins over left, bottom over top). A request
// for exactly (0, 0) is carried out unchanged.
QPoint SnapPosition(QPoint requested, QSize outer, const QRect& workArea, int buffer);

// Which of the screens (their full geometries) holds the window's frame: the one with the
// largest share of it, or the nearest one when it is on none. -1 when there are no screens.
qsizetype ScreenHolding(const QRect& frame, const QList<QRect>& screens);

} // namespace platform
