#pragma once

// The safe path from a hovered Dock icon to the preview bar: a convex quadrilateral funnel
// from a short segment across the icon to the bar's near side. While the pointer moves inside
// it, neither a new hover nor an exit is reported, so the bar stays up on the way to it, also
// across neighbouring icons. Global coordinates (origin top-left of the main display, y down).

#include <optional>

#include "base/geometry.h"
#include "dock/dock_position_manager.h"

namespace brellow {

struct SafeTransitionZone {
  // The corners, edges running p0→p1→p2→p3→p0, clockwise or counter-clockwise.
  GlobalPoint p0, p1, p2, p3;

  // Inside or on an edge (within 0.0001 of the edge's line).
  bool contains(GlobalPoint q) const;
};

// The funnel from the icon frame towards the bar frame; nothing when the bar has no area or
// its centre lies within 0.1 points of the icon's centre.
std::optional<SafeTransitionZone> buildSafeTransitionZone(DockPosition edge,
                                                          const GlobalRect& iconFrame,
                                                          const GlobalRect& barFrame);

}  // namespace brellow
