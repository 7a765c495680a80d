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

}  // namespace brellow
