#pragma once

// Along which screen edge the Dock sits and how deep it is, worked out from the main screen's
// frame and visible frame. Holds no state; safe from any thread.

#include "base/geometry.h"
#include "platform/screens.h"

namespace brellow {

enum class DockPosition { bottom = 0, left = 1, right = 2 };

class DockPositionManager {
 public:
  // The band along the Dock's edge in which a position counts as over the Dock.
  static constexpr double dockDetectionThickness = 100.0;

  explicit DockPositionManager(Screens& screens) : screens_(screens) {}

  DockPosition currentPosition() const;
  double realDockThickness() const;
  // Whether a location in event coordinates lies in the band along the Dock's edge.
  bool isInDockBand(GlobalPoint location) const;

  static DockPosition positionFor(const ScreenInfo& screen);
  static double thicknessFor(const ScreenInfo& screen);
  // The band test for a main screen of `screenSize` (1200×800 when there is none); only
  // locations on that screen (edges included) can be in the band.
  static bool isInDockBand(GlobalPoint location, DockPosition edge, Size screenSize);

 private:
  Screens& screens_;
};

}  // namespace brellow
