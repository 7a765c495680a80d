/*
 * Each query takes the main screen's current rectangles and passes them to the static functions,
 * which do the arithmetic. Without a main screen, the answers fall back to a bottom Dock, a fixed
 * thickness and a fixed screen size.
 */
#include "dock/dock_position_manager.h"

namespace brellow {

namespace {
constexpr Size kFallbackScreenSize{1200, 800};
constexpr double kFallbackThickness = 60.0;
}  // namespace

DockPosition DockPositionManager::positionFor(const ScreenInfo& screen) {
  const ScreenRect& f = screen.frame;
  const ScreenRect& v = screen.visibleFrame;
  // ScreenRect's y grows upward, so a visible frame that starts higher has lost room at the
  // bottom; a menu bar at the top does not affect this test.
  if (f.minY() < v.minY()) return DockPosition::bottom;
  if (f.minX() < v.minX()) return DockPosition::left;
  // A Dock on the left narrows the visible frame too, so this test means right only after the left
  // one has failed.
  if (v.width() < f.width()) return DockPosition::right;
  return DockPosition::bottom;  // the Dock takes no room (it hides automatically)
}

double DockPositionManager::thicknessFor(const ScreenInfo& screen) {
  const ScreenRect& f = screen.frame;
  const ScreenRect& v = screen.visibleFrame;
  switch (positionFor(screen)) {
    case DockPosition::bottom:
      return v.minY() - f.minY();
    case DockPosition::left:
      return v.minX() - f.minX();
    case DockPosition::right:
      // For a frame 1440 wide with a visible frame at the same minX and 1370 wide, this gives 1440
      // - (0 + 1370) = 70.
      return f.width() - ((v.minX() - f.minX()) + v.width());
  }
  return 0;
}

DockPosition DockPositionManager::currentPosition() const {
  auto screen = screens_.mainScreen();
  return screen ? positionFor(*screen) : DockPosition::bottom;
}

double DockPositionManager::realDockThickness() const {
  auto screen = screens_.mainScreen();
  return screen ? thicknessFor(*screen) : kFallbackThickness;
}

bool DockPositionManager::isInDockBand(GlobalPoint location, DockPosition edge, Size screenSize) {
  const double d = dockDetectionThickness;
  // The Dock lives on the main screen: a location on a screen beside, above or below it is
  // never over the Dock, however near its edge's line.
  if (location.x < 0 || location.x > screenSize.width || location.y < 0 ||
      location.y > screenSize.height)
    return false;
  switch (edge) {
    case DockPosition::bottom:
      // Event y grows downward, so the bottom band has the large values: at height 800 it starts
      // just past 700.
      return location.y > screenSize.height - d;
    case DockPosition::left:
      return location.x < d;
    case DockPosition::right:
      return location.x > screenSize.width - d;
  }
  return false;
}

bool DockPositionManager::isInDockBand(GlobalPoint location) const {
  auto screen = screens_.mainScreen();
  if (!screen) return isInDockBand(location, DockPosition::bottom, kFallbackScreenSize);
  return isInDockBand(location, positionFor(*screen), screen->frame.size);
}

}  // namespace brellow
