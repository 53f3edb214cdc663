#pragma once
// Where the window opens: at its designed place where it fits on the
// screen, otherwise moved just as far as it takes to fit.

#include <QPoint>
#include <QRect>

namespace korvalinx {

// The top-left corner of the frame (frame, caption and menu bar included)
// that keeps `frame` where it is when it lies within `available`, and
// otherwise moves it along each axis on which it does not, until it lies
// within. A frame larger than the available area along an axis gets the
// area's top or left edge: its caption and menu stay reachable, and its
// other end is cut. Its size never changes.
QPoint PlaceWithin(const QRect& available, const QRect& frame);

}  // namespace korvalinx
