#pragma once

// Qt's global coordinates are the window server's (origin top-left of the primary display,
// y down): the seam's global space. Screen space (origin bottom-left, y up) is reached with
// the primary display's height, as everywhere else.

#include <QRect>
#include <QRectF>

#include "base/geometry.h"

namespace brellow::ui {

inline GlobalRect globalRect(const QRectF& r) {
  return GlobalRect(r.x(), r.y(), r.width(), r.height());
}
inline QRectF qtRect(const GlobalRect& r) {
  return QRectF(r.minX(), r.minY(), r.width(), r.height());
}
// The height of the display with the menu bar (Qt's primary screen); 0 without one.
double primaryScreenHeight();

}  // namespace brellow::ui
