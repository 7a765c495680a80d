// The funnel from a hovered Dock icon to the preview bar: its corners for each Dock edge, the
// start half-width's 20 to 36 point range, the cases without a zone, and the point test with
// its inclusive edges.
#include "preview/safe_transition_zone.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace brellow {
namespace {

constexpr double kTolerance = 1e-9;

void expectNear(GlobalPoint actual, GlobalPoint expected, const char* name) {
  EXPECT_NEAR(actual.x, expected.x, kTolerance) << name;
  EXPECT_NEAR(actual.y, expected.y, kTolerance) << name;
}

double distance(GlobalPoint a, GlobalPoint b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}

TEST(SafeTransitionZone, CornersForEachDockEdge) {
  struct Case {
    const char* name;
    DockPosition edge;
    GlobalRect icon;
    GlobalRect bar;
    GlobalPoint p0, p1, p2, p3;
  } cases[] = {
      // Bar above a 48-point icon: the start would sit 14.4 points above the icon's centre
      // (855.6) and is held at 35% of the icon's height from its top (862.8).
      {"bottom",
       DockPosition::bottom,
       GlobalRect(100, 846, 48, 48),
       GlobalRect(-68, 700, 384, 130),
       {103.6, 862.8},
       {144.4, 862.8},
       {316, 830},
       {-68, 830}},
      // The same geometry with any other edge keeps the start where 60% of the half-extent
      // puts it.
      {"left edge, bar above",
       DockPosition::left,
       GlobalRect(100, 846, 48, 48),
       GlobalRect(-68, 700, 384, 130),
       {103.6, 855.6},
       {144.4, 855.6},
       {316, 830},
       {-68, 830}},
      // Bar to the right of a left Dock's 40-point icon.
      {"left",
       DockPosition::left,
       GlobalRect(6, 400, 40, 40),
       GlobalRect(100, 320, 200, 200),
       {38, 400},
       {38, 440},
       {100, 520},
       {100, 320}},
      // Bar to the left of a right Dock's icon.
      {"right",
       DockPosition::right,
       GlobalRect(1394, 400, 40, 40),
       GlobalRect(1140, 320, 200, 200),
       {1402, 440},
       {1402, 400},
       {1340, 320},
       {1340, 520}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto zone = buildSafeTransitionZone(c.edge, c.icon, c.bar);
    ASSERT_TRUE(zone);
    expectNear(zone->p0, c.p0, "p0");
    expectNear(zone->p1, c.p1, "p1");
    expectNear(zone->p2, c.p2, "p2");
    expectNear(zone->p3, c.p3, "p3");
  }
}

// The start segment's half-width is 0.85 of the icon's half-extent across the path, never
// under 20 nor over 36 points. With the bar straight above, that half-extent is half the
// icon's width.
TEST(SafeTransitionZone, StartHalfWidthStaysBetweenTwentyAndThirtySix) {
  struct Case {
    double iconWidth;  // twice the half-extent across the path
    double halfWidth;
  } cases[] = {{20, 20}, {46, 20}, {60, 25.5}, {84, 35.7}, {100, 36}, {300, 36}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "icon " << c.iconWidth << " wide");
    const GlobalRect icon(500 - c.iconWidth / 2, 846, c.iconWidth, 48);
    const GlobalRect bar(300, 600, 400, 130);  // centred above the icon
    const auto zone = buildSafeTransitionZone(DockPosition::bottom, icon, bar);
    ASSERT_TRUE(zone);
    EXPECT_NEAR(distance(zone->p0, zone->p1) / 2, c.halfWidth, kTolerance);
    EXPECT_NEAR((zone->p0.x + zone->p1.x) / 2, 500, kTolerance);  // centred on the path
  }
}

TEST(SafeTransitionZone, NoZoneWithoutABarOrWithItsCentreOnTheIcon) {
  const GlobalRect icon(100, 846, 48, 48);  // centre (124, 870)
  struct Case {
    const char* name;
    GlobalRect bar;
    bool zone;
  } cases[] = {
      {"bar without width", GlobalRect(-68, 700, 0, 130), false},
      {"bar without height", GlobalRect(-68, 700, 384, 0), false},
      {"bar centre on the icon centre", GlobalRect(-68, 805, 384, 130), false},
      {"bar centre 0.05 from the icon centre", GlobalRect(-67.95, 805, 384, 130), false},
      {"bar centre 0.2 from the icon centre", GlobalRect(-68, 804.8, 384, 130), true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(buildSafeTransitionZone(DockPosition::bottom, icon, c.bar).has_value(), c.zone)
        << c.name;
}

// Corners on either turn, every edge and corner inside, a hundredth of a point beyond any
// edge outside.
TEST(SafeTransitionZone, PointsOnTheEdgesAreInsideWhicheverWayTheCornersTurn) {
  const auto built = buildSafeTransitionZone(DockPosition::bottom, GlobalRect(100, 846, 48, 48),
                                             GlobalRect(180, 620, 384, 130));  // up and right
  ASSERT_TRUE(built);
  const SafeTransitionZone zones[] = {*built, {built->p3, built->p2, built->p1, built->p0}};
  for (const SafeTransitionZone& zone : zones) {
    const std::vector<GlobalPoint> corners{zone.p0, zone.p1, zone.p2, zone.p3};
    GlobalPoint centroid;
    for (GlobalPoint p : corners) centroid = {centroid.x + p.x / 4, centroid.y + p.y / 4};
    EXPECT_TRUE(zone.contains(centroid));
    for (std::size_t i = 0; i < corners.size(); ++i) {
      SCOPED_TRACE(::testing::Message() << "edge " << i);
      const GlobalPoint a = corners[i];
      const GlobalPoint b = corners[(i + 1) % corners.size()];
      const GlobalPoint mid{(a.x + b.x) / 2, (a.y + b.y) / 2};
      // The unit normal of the edge, turned away from the centroid.
      double nx = -(b.y - a.y), ny = b.x - a.x;
      const double length = std::hypot(nx, ny);
      nx /= length;
      ny /= length;
      if (nx * (mid.x - centroid.x) + ny * (mid.y - centroid.y) < 0) nx = -nx, ny = -ny;

      EXPECT_TRUE(zone.contains(a));
      EXPECT_TRUE(zone.contains(mid));
      EXPECT_TRUE(zone.contains({mid.x - nx * 0.01, mid.y - ny * 0.01}));
      EXPECT_FALSE(zone.contains({mid.x + nx * 0.01, mid.y + ny * 0.01}));
    }
  }
}

}  // namespace
}  // namespace brellow
