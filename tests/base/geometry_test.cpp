#include "base/geometry.h"
#include "base/timing_curve.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace brellow {
namespace {

// A global point cannot be used where a screen point is expected, nor the other way round.
static_assert(!std::is_convertible_v<GlobalPoint, ScreenPoint>);
static_assert(!std::is_convertible_v<ScreenRect, GlobalRect>);
static_assert(!std::is_invocable_v<decltype(&ScreenRect::contains), ScreenRect, GlobalPoint>);

TEST(Geometry, ConvertsBetweenSpacesThroughTheMainScreenHeight) {
  // A 100×50 window whose top edge is 20 points below the top of a 900-point-high screen.
  const GlobalRect global(10, 20, 100, 50);
  const ScreenRect screen = toScreenSpace(global, 900);
  EXPECT_EQ(screen, ScreenRect(10, 830, 100, 50));
  EXPECT_EQ(toGlobalSpace(screen, 900), global);
  EXPECT_EQ(toScreenSpace(GlobalPoint{5, 0}, 900), (ScreenPoint{5, 900}));
}

TEST(Geometry, ContainsIsHalfOpenAndEmptyRectsContainNothing) {
  const GlobalRect r(0, 0, 10, 10);
  EXPECT_TRUE(r.contains({0, 0}));
  EXPECT_TRUE(r.contains({9.999, 9.999}));
  EXPECT_FALSE(r.contains({10, 5}));
  EXPECT_FALSE(r.contains({5, 10}));
  EXPECT_FALSE(GlobalRect(0, 0, 0, 10).contains({0, 0}));
  EXPECT_TRUE(r.intersects(GlobalRect(9, 9, 5, 5)));
  EXPECT_FALSE(r.intersects(GlobalRect(10, 0, 5, 5)));
}

}  // namespace
}  // namespace brellow

namespace brellow {
namespace {

// The eased curves against points of the platform's cubic Béziers, and their ends.
TEST(TimingCurve, EndsAndKnownPoints) {
  for (TimingCurve c : {TimingCurve::linear, TimingCurve::easeIn, TimingCurve::easeOut,
                        TimingCurve::easeInEaseOut, TimingCurve::systemDefault}) {
    EXPECT_DOUBLE_EQ(timingCurveValue(c, 0), 0);
    EXPECT_NEAR(timingCurveValue(c, 1), 1, 1e-9);
    EXPECT_NEAR(timingCurveValue(c, 2), 1, 1e-9);  // clamped
  }
  EXPECT_NEAR(timingCurveValue(TimingCurve::easeInEaseOut, 0.5), 0.5, 1e-6);  // symmetric
  EXPECT_NEAR(timingCurveValue(TimingCurve::easeInEaseOut, 0.25), 0.1291, 1e-3);
  EXPECT_NEAR(timingCurveValue(TimingCurve::easeOut, 0.5), 0.6846, 1e-3);
  EXPECT_NEAR(timingCurveValue(TimingCurve::easeIn, 0.5), 0.3154, 1e-3);
  EXPECT_NEAR(timingCurveValue(TimingCurve::systemDefault, 0.5), 0.8024, 1e-3);
  EXPECT_DOUBLE_EQ(timingCurveValue(TimingCurve::linear, 0.3), 0.3);
}

}  // namespace
}  // namespace brellow
