#pragma once

// Points, sizes and rectangles in the two coordinate spaces of the desktop:
//
//  - GlobalSpace: origin at the top-left corner of the main display, y grows downward.
//    Event locations, accessibility positions, Dock icon frames and window-server bounds.
//  - ScreenSpace: origin at the bottom-left corner of the main display, y grows upward.
//    Window frames and screen frames.
//  - ViewSpace: origin at the top-left corner of one window's content, y grows downward.
//    Pointer input to this application's own windows, and every layout inside them.
//
// The space is part of the type, so passing a global point where a screen point is expected
// does not compile; the only way across is toScreenSpace / toGlobalSpace with the main
// screen's height.

#include <algorithm>
#include <cmath>

namespace brellow {

struct GlobalSpace {};
struct ScreenSpace {};
struct ViewSpace {};

struct Size {
  double width = 0;
  double height = 0;
  bool operator==(const Size&) const = default;
};

template <class Space>
struct Point {
  double x = 0;
  double y = 0;
  bool operator==(const Point&) const = default;
};

template <class Space>
struct Rect {
  Point<Space> origin;
  Size size;

  constexpr Rect() = default;
  constexpr Rect(double x, double y, double w, double h) : origin{x, y}, size{w, h} {}
  constexpr Rect(Point<Space> o, Size s) : origin(o), size(s) {}

  double minX() const { return origin.x; }
  double minY() const { return origin.y; }
  double maxX() const { return origin.x + size.width; }
  double maxY() const { return origin.y + size.height; }
  double midX() const { return origin.x + size.width / 2; }
  double midY() const { return origin.y + size.height / 2; }
  double width() const { return size.width; }
  double height() const { return size.height; }
  bool isEmpty() const { return size.width <= 0 || size.height <= 0; }

  // Half-open on the far edges, like the platform's rectangle hit test.
  bool contains(Point<Space> p) const {
    return !isEmpty() && p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY();
  }
  bool intersects(const Rect& o) const {
    return !isEmpty() && !o.isEmpty() && minX() < o.maxX() && o.minX() < maxX() &&
           minY() < o.maxY() && o.minY() < maxY();
  }
  Rect insetBy(double dx, double dy) const {
    return Rect(origin.x + dx, origin.y + dy, size.width - 2 * dx, size.height - 2 * dy);
  }
  // The smallest rectangle holding both (an empty one adds nothing).
  Rect united(const Rect& o) const {
    if (o.isEmpty()) return *this;
    if (isEmpty()) return o;
    const double x = std::min(minX(), o.minX()), y = std::min(minY(), o.minY());
    return Rect(x, y, std::max(maxX(), o.maxX()) - x, std::max(maxY(), o.maxY()) - y);
  }
  bool operator==(const Rect&) const = default;
};

using GlobalPoint = Point<GlobalSpace>;
using ScreenPoint = Point<ScreenSpace>;
using GlobalRect = Rect<GlobalSpace>;
using ScreenRect = Rect<ScreenSpace>;
using ViewPoint = Point<ViewSpace>;
using ViewRect = Rect<ViewSpace>;

// A screen point in the content of a window whose frame is `windowFrame`, and back.
inline ViewPoint toViewSpace(ScreenPoint p, const ScreenRect& windowFrame) {
  return {p.x - windowFrame.minX(), windowFrame.maxY() - p.y};
}
inline ScreenPoint toScreenSpace(ViewPoint p, const ScreenRect& windowFrame) {
  return {windowFrame.minX() + p.x, windowFrame.maxY() - p.y};
}

// The two spaces mirror each other about the main screen's horizontal midline.
inline ScreenPoint toScreenSpace(GlobalPoint p, double mainScreenHeight) {
  return {p.x, mainScreenHeight - p.y};
}
inline GlobalPoint toGlobalSpace(ScreenPoint p, double mainScreenHeight) {
  return {p.x, mainScreenHeight - p.y};
}
inline ScreenRect toScreenSpace(const GlobalRect& r, double mainScreenHeight) {
  return ScreenRect(r.minX(), mainScreenHeight - r.maxY(), r.width(), r.height());
}
inline GlobalRect toGlobalSpace(const ScreenRect& r, double mainScreenHeight) {
  return GlobalRect(r.minX(), mainScreenHeight - r.maxY(), r.width(), r.height());
}

}  // namespace brellow
