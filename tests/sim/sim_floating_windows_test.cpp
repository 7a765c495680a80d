#include "platform/sim/sim_floating_windows.h"

#include <gtest/gtest.h>

#include "base/virtual_dispatch.h"

namespace brellow {
namespace {

struct FloatingWindowsTest : ::testing::Test {
  VirtualDispatch dispatch;
  SimFloatingWindows windows{dispatch};
};

TEST_F(FloatingWindowsTest, AnimationsLandAfterTheirDurationOnTheClock) {
  auto w = windows.createWindow({0, 0, 400, 180});
  w->setAlpha(0);
  int done = 0;
  w->animateAlpha(1, 0.2, [&] { ++done; });
  w->animateFrame({100, 100, 400, 180}, 0.2, [&] { ++done; });
  dispatch.advance(0.1);
  EXPECT_DOUBLE_EQ(w->alpha(), 0.5);
  EXPECT_DOUBLE_EQ(w->frame().minX(), 50);
  EXPECT_EQ(done, 0);
  dispatch.advance(0.1);
  EXPECT_EQ(w->alpha(), 1);
  EXPECT_EQ(w->frame(), ScreenRect(100, 100, 400, 180));
  EXPECT_EQ(done, 2);
}

TEST_F(FloatingWindowsTest, AReplacedAnimationCompletesOnce) {
  auto w = windows.createWindow({0, 0, 10, 10});
  int first = 0, second = 0;
  w->animateAlpha(0, 1.0, [&] { ++first; });
  dispatch.advance(0.5);
  w->animateAlpha(1, 1.0, [&] { ++second; });
  dispatch.advance(2);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(w->alpha(), 1);
}

TEST_F(FloatingWindowsTest, TheMouseGoesToTheHighestVisibleWindowThatTakesIt) {
  auto low = windows.createWindow({0, 0, 100, 100});
  auto high = windows.createWindow({0, 0, 100, 100});
  high->setLevel(kPopUpMenuWindowLevel);
  EXPECT_FALSE(windows.windowAt({10, 10}));  // none ordered front yet
  low->orderFront();
  high->orderFront();
  EXPECT_EQ(windows.windowAt({10, 10})->level, kPopUpMenuWindowLevel);
  high->setIgnoresMouseEvents(true);
  EXPECT_EQ(windows.windowAt({10, 10})->level, kNormalWindowLevel);
  low.reset();
  EXPECT_FALSE(windows.windowAt({10, 10}));
  EXPECT_EQ(windows.windows().size(), 1u);
}

}  // namespace
}  // namespace brellow
