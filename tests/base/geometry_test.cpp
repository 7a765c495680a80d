#include "base/geometry.h"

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
