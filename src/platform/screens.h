#pragma once

// The displays: frames and visible frames (the frame minus the menu bar and the Dock) in
// screen coordinates (origin bottom-left of the main display, y up), and the backing scale.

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

}  // namespace brellow
