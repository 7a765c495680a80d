#include "dock/dock_position_manager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "dock/dock_icon_cache_manager.h"

namespace brellow {

namespace {

// How far a point lies from a rectangle (0 inside it).
double distance(GlobalPoint p, const GlobalRect& r) {
  const double dx = std::max({r.minX() - p.x, 0.0, p.x - r.maxX()});
  const double dy = std::max({r.minY() - p.y, 0.0, p.y - r.maxY()});
  return std::hypot(dx, dy);
}

}  // namespace

bool DockPlacement::isInDockBand(GlobalPoint location) const {
  return DockPositionManager::isInDockBand(location, edge, screenFrame);
}

std::optional<double> DockPlacement::screenWidth() const {
  if (!screen) return std::nullopt;
  return screen->frame.width();
}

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

bool DockPositionManager::makesRoomForDock(const ScreenInfo& screen) {
  const ScreenRect& f = screen.frame;
  const ScreenRect& v = screen.visibleFrame;
  return f.minY() < v.minY() || f.minX() < v.minX() || v.width() < f.width();
}

DockPlacement DockPositionManager::placementAmong(const std::vector<ScreenInfo>& screens,
                                                  std::optional<GlobalPoint> iconCentre) {
  DockPlacement placement;  // without a display: a bottom Dock 60 deep on 1200×800
  if (screens.empty()) return placement;
  const double primaryHeight = screens.front().frame.height();
  const ScreenInfo* dock = nullptr;
  for (const ScreenInfo& screen : screens) {
    if (!makesRoomForDock(screen)) continue;
    dock = &screen;
    break;
  }
  if (!dock && iconCentre) {
    double nearest = std::numeric_limits<double>::infinity();
    for (const ScreenInfo& screen : screens) {
      const double d = distance(*iconCentre, toGlobalSpace(screen.frame, primaryHeight));
      if (d < nearest) {
        nearest = d;
        dock = &screen;
      }
    }
  }
  if (!dock) dock = &screens.front();
  placement.edge = positionFor(*dock);
  placement.thickness = thicknessFor(*dock);
  placement.screen = *dock;
  placement.screenFrame = toGlobalSpace(dock->frame, primaryHeight);
  return placement;
}

DockPlacement DockPositionManager::placement() const {
  std::vector<ScreenInfo> screens = screens_.screens();
  if (screens.empty()) {
    // A host that lists no displays may still name the main one.
    if (auto main = screens_.mainScreen()) screens.push_back(*main);
  }
  std::optional<GlobalPoint> iconCentre;
  bool roomMade = false;
  for (const ScreenInfo& screen : screens) roomMade = roomMade || makesRoomForDock(screen);
  // Only an auto-hidden Dock (no room made anywhere) needs its icons to be found.
  if (!roomMade && icons_ && screens.size() > 1) {
    const auto icons = icons_->cachedIcons();
    if (!icons->empty())
      iconCentre = GlobalPoint{icons->front().frame.midX(), icons->front().frame.midY()};
  }
  return placementAmong(screens, iconCentre);
}

bool DockPositionManager::isInDockBand(GlobalPoint location, DockPosition edge,
                                       const GlobalRect& screen) {
  const double d = dockDetectionThickness;
  // The Dock lives on this display: a location on a display beside, above or below it is
  // never over the Dock, however near its edge's line.
  if (location.x < screen.minX() || location.x > screen.maxX() || location.y < screen.minY() ||
      location.y > screen.maxY())
    return false;
  switch (edge) {
    case DockPosition::bottom:
      return location.y > screen.maxY() - d;
    case DockPosition::left:
      return location.x < screen.minX() + d;
    case DockPosition::right:
      return location.x > screen.maxX() - d;
  }
  return false;
}

}  // namespace brellow
