#include <gtest/gtest.h>

#include "dock/dock_position_manager.h"

namespace brellow {
namespace {

class FixedScreens final : public Screens {
 public:
  std::optional<ScreenInfo> main;
  std::optional<ScreenInfo> mainScreen() override { return main; }
  std::vector<ScreenInfo> screens() override {
    return main ? std::vector<ScreenInfo>{*main} : std::vector<ScreenInfo>{};
  }
  ScreenPoint mouseLocation() override { return {}; }
};

// A 1440×900 screen with a 25-point menu bar and the given visible frame.
ScreenInfo screenWithVisible(ScreenRect visible) {
  return ScreenInfo{ScreenRect(0, 0, 1440, 900), visible, 2.0};
}

TEST(DockPosition, EdgeAndThicknessFollowTheVisibleFrame) {
  struct Case {
    const char* name;
    ScreenRect visible;
    DockPosition edge;
    double thickness;
  } cases[] = {
      {"bottom, 70 deep", ScreenRect(0, 70, 1440, 805), DockPosition::bottom, 70},
      {"left, 70 deep", ScreenRect(70, 0, 1370, 875), DockPosition::left, 70},
      {"right, 64 deep", ScreenRect(0, 0, 1376, 875), DockPosition::right, 64},
      {"hidden automatically", ScreenRect(0, 0, 1440, 875), DockPosition::bottom, 0},
  };
  FixedScreens screens;
  DockPositionManager manager(screens);
  for (const Case& c : cases) {
    screens.main = screenWithVisible(c.visible);
    EXPECT_EQ(manager.currentPosition(), c.edge) << c.name;
    EXPECT_DOUBLE_EQ(manager.realDockThickness(), c.thickness) << c.name;
  }
}

TEST(DockPosition, WithoutAScreenFallsBackToABottomDockOn1200By800) {
  FixedScreens screens;
  DockPositionManager manager(screens);
  EXPECT_EQ(manager.currentPosition(), DockPosition::bottom);
  EXPECT_DOUBLE_EQ(manager.realDockThickness(), 60.0);
  EXPECT_TRUE(manager.isInDockBand({10, 701}));
  EXPECT_FALSE(manager.isInDockBand({10, 700}));
}

TEST(DockPosition, TheBandIsOneHundredPointsDeepAndOpenAtItsInnerEdge) {
  const Size screen{1440, 900};
  struct Case {
    GlobalPoint at;
    DockPosition edge;
    bool inside;
  } cases[] = {
      {{700, 800}, DockPosition::bottom, false},  // exactly 100 from the bottom edge
      {{700, 800.5}, DockPosition::bottom, true},
      {{700, 801}, DockPosition::bottom, true},   // 99 points away
      {{700, 799}, DockPosition::bottom, false},  // 101 points away
      {{99.9, 400}, DockPosition::left, true},
      {{100, 400}, DockPosition::left, false},
      {{1340.1, 400}, DockPosition::right, true},
      {{1340, 400}, DockPosition::right, false},
      // Other screens lie beyond the main screen's edges: never over the Dock.
      {{700, 901}, DockPosition::bottom, false},  // a screen below
      {{700, 1500}, DockPosition::bottom, false},
      {{1500, 850}, DockPosition::bottom, false},  // a screen to the right
      {{-50, 400}, DockPosition::left, false},     // a screen to the left
      {{50, -10}, DockPosition::left, false},      // a screen above
      {{1500, 400}, DockPosition::right, false},   // a screen to the right
      {{700, 900}, DockPosition::bottom, true},    // the edges themselves belong to the screen
      {{0, 400}, DockPosition::left, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DockPositionManager::isInDockBand(c.at, c.edge, screen), c.inside)
        << c.at.x << "," << c.at.y;
}

}  // namespace
}  // namespace brellow
