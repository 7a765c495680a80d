#include "preview/safe_transition_zone.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace brellow {

namespace {

// Cross products closer to zero than this put the point on the edge's line.
constexpr double kOnEdge = 0.0001;
// A bar centred (almost) on the icon gives no direction to funnel along.
constexpr double kMinimumCentreDistance = 0.1;
// The start segment sits this share of the icon's half-extent towards the bar.
constexpr double kStartAdvance = 0.6;
// Its half-width follows the icon's half-extent across the path, within 20 to 36 points.
constexpr double kStartWidthShare = 0.85;
constexpr double kStartHalfWidthMin = 20;
constexpr double kStartHalfWidthMax = 36;
// With the Dock at the bottom, the start stays within the icon: no higher than 35% of its
// height from its top, no lower than 2 points above its bottom.
constexpr double kBottomStartTopShare = 0.35;
constexpr double kBottomStartBottomInset = 2;

GlobalPoint centre(const GlobalRect& r) {
  return {r.midX(), r.midY()};
}

}  // namespace

bool SafeTransitionZone::contains(GlobalPoint q) const {
  const std::array<GlobalPoint, 4> corners{p0, p1, p2, p3};
  bool positive = false;
  bool negative = false;
  for (std::size_t i = 0; i < corners.size(); ++i) {
    const GlobalPoint a = corners[i];
    const GlobalPoint b = corners[(i + 1) % corners.size()];
    const double c = (b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x);
    if (c > kOnEdge) positive = true;
    if (c < -kOnEdge) negative = true;
    if (positive && negative) return false;
  }
  return true;
}

std::optional<SafeTransitionZone> buildSafeTransitionZone(DockPosition edge,
                                                          const GlobalRect& iconFrame,
                                                          const GlobalRect& barFrame) {
  const GlobalRect& icon = iconFrame;
  const GlobalRect& bar = barFrame;
  if (bar.width() == 0 || bar.height() == 0) return std::nullopt;

  const GlobalPoint iconCentre = centre(icon);
  const GlobalPoint barCentre = centre(bar);
  const double dx = barCentre.x - iconCentre.x;
  const double dy = barCentre.y - iconCentre.y;
  const double length = std::sqrt(dx * dx + dy * dy);
  if (length <= kMinimumCentreDistance) return std::nullopt;

  // u runs from the icon towards the bar, n across it.
  const double ux = dx / length;
  const double uy = dy / length;
  const double ax = std::abs(ux);
  const double ay = std::abs(uy);
  const double nx = -uy;
  const double ny = ux;

  // Half-extents of each rectangle along the path and across it.
  const double iconAlong = ax * icon.width() * 0.5 + ay * icon.height() * 0.5;
  const double iconAcross = ay * icon.width() * 0.5 + ax * icon.height() * 0.5;
  const double barAlong = ax * bar.width() * 0.5 + ay * bar.height() * 0.5;
  const double barAcross = ay * bar.width() * 0.5 + ax * bar.height() * 0.5;

  GlobalPoint start{iconCentre.x + ux * kStartAdvance * iconAlong,
                    iconCentre.y + uy * kStartAdvance * iconAlong};
  if (edge == DockPosition::bottom) {
    start.y = std::min(std::max(start.y, icon.minY() + kBottomStartTopShare * icon.height()),
                       icon.maxY() - kBottomStartBottomInset);
  }
  const double startHalfWidth =
      std::min(std::max(kStartWidthShare * iconAcross, kStartHalfWidthMin), kStartHalfWidthMax);
  // On the bar's near side: back from its centre by the bar's reach along the path.
  const GlobalPoint end{barCentre.x - ux * barAlong, barCentre.y - uy * barAlong};

  return SafeTransitionZone{
      {start.x - nx * startHalfWidth, start.y - ny * startHalfWidth},
      {start.x + nx * startHalfWidth, start.y + ny * startHalfWidth},
      {end.x + nx * barAcross, end.y + ny * barAcross},
      {end.x - nx * barAcross, end.y - ny * barAcross},
  };
}

}  // namespace brellow
