#pragma once

// The displays: frames and visible frames (the frame minus the menu bar and the Dock) in
// screen coordinates (origin bottom-left of the main display, y up), and the backing scale.

#include <algorithm>
#include <optional>
#include <vector>

#include "base/geometry.h"

namespace brellow {

struct ScreenInfo {
  ScreenRect frame;
  ScreenRect visibleFrame;
  double backingScaleFactor = 1.0;
};

class Screens {
 public:
  virtual ~Screens() = default;
  // The display with the menu bar; nothing when there is no display at all.
  virtual std::optional<ScreenInfo> mainScreen() = 0;
  virtual std::vector<ScreenInfo> screens() = 0;
  // The pointer, in screen coordinates.
  virtual ScreenPoint mouseLocation() = 0;
};

// The height of the primary display (the main screen, the one with the menu bar), about which
// global coordinates (top-left, y down) and screen coordinates (bottom-left, y up) mirror each
// other: what toGlobalSpace and toScreenSpace take. 0 when there is no display at all, so
// every conversion of such a session still turns into its own inverse.
inline double primaryDisplayHeight(Screens& screens) {
  const auto main = screens.mainScreen();
  return main ? main->frame.height() : 0;
}

// The display holding the largest part of `frame` (screen coordinates): the one a window is
// drawn on when displays have separate Spaces, and whose backing scale it is captured at.
// Nothing when the frame lies on no display.
inline std::optional<ScreenInfo> screenHolding(const std::vector<ScreenInfo>& screens,
                                               const ScreenRect& frame) {
  std::optional<ScreenInfo> best;
  double largest = 0;
  for (const ScreenInfo& screen : screens) {
    const ScreenRect& s = screen.frame;
    const double w = std::min(frame.maxX(), s.maxX()) - std::max(frame.minX(), s.minX());
    const double h = std::min(frame.maxY(), s.maxY()) - std::max(frame.minY(), s.minY());
    if (w > 0 && h > 0 && w * h > largest) {
      largest = w * h;
      best = screen;
    }
  }
  return best;
}

}  // namespace brellow
