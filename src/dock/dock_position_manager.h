#pragma once

// Where the Dock is: on which display, along which edge of it, and how deep, worked out from
// the displays' frames and visible frames. The Dock's display is the one whose visible frame
// makes room for it at the bottom, left or right (every display's visible frame leaves out its
// menu bar; only the Dock's leaves out the Dock). With "Displays have separate Spaces" a bottom
// Dock goes to whichever display the user pushes the pointer against the bottom of, and a side
// Dock sits at the outer edge of the arrangement, so that display need not be the main one.
// An auto-hidden Dock takes no room anywhere: its display is then the one its icons are on or
// next to, else the main one. Holds no state; safe from any thread.

#include <optional>
#include <vector>

#include "base/geometry.h"
#include "platform/screens.h"

namespace brellow {

class DockIconCacheManager;

enum class DockPosition { bottom = 0, left = 1, right = 2 };

// One reading of where the Dock is.
struct DockPlacement {
  DockPosition edge = DockPosition::bottom;
  double thickness = 60;  // the Dock's depth in points
  // The Dock's display (screen coordinates); absent when there is no display at all.
  std::optional<ScreenInfo> screen;
  // That display's frame in global coordinates (1200×800 at the origin without one).
  GlobalRect screenFrame{0, 0, 1200, 800};

  // Whether a location (global coordinates) lies in the band along the Dock's edge of its
  // display. Only locations on that display (its edges included) can: a point on a display
  // beside it is never over the Dock, however near the edge's line.
  bool isInDockBand(GlobalPoint location) const;
  // The Dock's display's width (absent without a display), which bounds the preview bar.
  std::optional<double> screenWidth() const;
};

class DockPositionManager {
 public:
  // The band along the Dock's edge in which a position counts as over the Dock.
  static constexpr double dockDetectionThickness = 100.0;

  // `icons`, when given, places an auto-hidden Dock on the display its icons are at.
  explicit DockPositionManager(Screens& screens, const DockIconCacheManager* icons = nullptr)
      : screens_(screens), icons_(icons) {}

  // The display, edge and depth, from one reading of the screens.
  DockPlacement placement() const;
  DockPosition currentPosition() const { return placement().edge; }
  double realDockThickness() const { return placement().thickness; }
  bool isInDockBand(GlobalPoint location) const { return placement().isInDockBand(location); }

  // The edge and depth of a Dock on `screen`, read from its visible frame.
  static DockPosition positionFor(const ScreenInfo& screen);
  static double thicknessFor(const ScreenInfo& screen);
  // Whether the visible frame leaves room for a Dock at the bottom, left or right.
  static bool makesRoomForDock(const ScreenInfo& screen);
  // The Dock among `screens` (the main screen first): on the first that makes room for it,
  // else on the one holding or nearest `iconCentre` (an auto-hidden Dock's icon), else on the
  // main screen.
  static DockPlacement placementAmong(const std::vector<ScreenInfo>& screens,
                                      std::optional<GlobalPoint> iconCentre = std::nullopt);
  // The band test along `edge` of a display whose frame (global coordinates) is `screenFrame`.
  static bool isInDockBand(GlobalPoint location, DockPosition edge, const GlobalRect& screenFrame);

 private:
  Screens& screens_;
  const DockIconCacheManager* icons_;
};

}  // namespace brellow
