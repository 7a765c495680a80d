#include <gtest/gtest.h>

#include "dock/dock_position_manager.h"

namespace brellow {
namespace {

class FixedScreens final : public Screens {
 public:
  std::vector<ScreenInfo> all;  // the main screen first
  std::optional<ScreenInfo> mainScreen() override {
    return all.empty() ? std::nullopt : std::optional(all.front());
  }
  std::vector<ScreenInfo> screens() override { return all; }
  ScreenPoint mouseLocation() override { return {}; }
};

constexpr double kMenuBar = 25;

// A display at `frame` (screen coordinates) with its menu bar, and with the Dock on `edge`
// `dock` points deep when given.
ScreenInfo display(ScreenRect frame, double scale, std::optional<DockPosition> edge = std::nullopt,
                   double dock = 0) {
  ScreenRect v(frame.minX(), frame.minY(), frame.width(), frame.height() - kMenuBar);
  if (edge == DockPosition::bottom)
    v = ScreenRect(v.minX(), v.minY() + dock, v.width(), v.height() - dock);
  if (edge == DockPosition::left)
    v = ScreenRect(v.minX() + dock, v.minY(), v.width() - dock, v.height());
  if (edge == DockPosition::right) v = ScreenRect(v.minX(), v.minY(), v.width() - dock, v.height());
  return ScreenInfo{frame, v, scale};
}

const ScreenRect kMain(0, 0, 1440, 900);
const ScreenRect kLeft(-1920, -180, 1920, 1080);  // top edges level: global y 0 to 1080
const ScreenRect kRight(1440, -300, 1920, 1200);
const ScreenRect kAbove(0, 900, 1280, 800);  // global y −800 to 0
const ScreenRect kBelow(0, -900, 1440, 900);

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
    screens.all = {ScreenInfo{kMain, c.visible, 2.0}};
    EXPECT_EQ(manager.currentPosition(), c.edge) << c.name;
    EXPECT_DOUBLE_EQ(manager.realDockThickness(), c.thickness) << c.name;
  }
}

TEST(DockPosition, WithoutAScreenFallsBackToABottomDockOn1200By800) {
  FixedScreens screens;
  DockPositionManager manager(screens);
  EXPECT_EQ(manager.currentPosition(), DockPosition::bottom);
  EXPECT_DOUBLE_EQ(manager.realDockThickness(), 60.0);
  EXPECT_FALSE(manager.placement().screen);
  EXPECT_TRUE(manager.isInDockBand({10, 701}));
  EXPECT_FALSE(manager.isInDockBand({10, 700}));
}

// The Dock's display is the one whose visible frame leaves it room, wherever that display is
// and whatever its scale: its frame in global coordinates (origin top-left of the main
// display) bounds the band.
TEST(DockPosition, TheDocksDisplayIsTheOneThatMakesRoomForIt) {
  struct Case {
    const char* name;
    std::vector<ScreenInfo> screens;
    DockPosition edge;
    double thickness;
    GlobalRect screenFrame;
  } cases[] = {
      {"bottom, on the main display beside others",
       {display(kMain, 2, DockPosition::bottom, 64), display(kLeft, 1), display(kRight, 1)},
       DockPosition::bottom,
       64,
       {0, 0, 1440, 900}},
      {"bottom, on a 1x display left of the main one",
       {display(kMain, 2), display(kLeft, 1, DockPosition::bottom, 64)},
       DockPosition::bottom,
       64,
       {-1920, 0, 1920, 1080}},
      {"bottom, on the display below",
       {display(kMain, 2), display(kBelow, 2, DockPosition::bottom, 80)},
       DockPosition::bottom,
       80,
       {0, 900, 1440, 900}},
      {"bottom, on the display above (negative global y)",
       {display(kMain, 2), display(kAbove, 1, DockPosition::bottom, 64)},
       DockPosition::bottom,
       64,
       {0, -800, 1280, 800}},
      {"left, at the left display's outer edge",
       {display(kMain, 2), display(kLeft, 1, DockPosition::left, 56)},
       DockPosition::left,
       56,
       {-1920, 0, 1920, 1080}},
      {"right, at the right display's outer edge",
       {display(kMain, 2), display(kLeft, 1), display(kRight, 3, DockPosition::right, 72)},
       DockPosition::right,
       72,
       {1440, 0, 1920, 1200}},
      {"hidden automatically and no icons known: the main display",
       {display(kMain, 2), display(kLeft, 1)},
       DockPosition::bottom,
       0,
       {0, 0, 1440, 900}},
  };
  FixedScreens screens;
  DockPositionManager manager(screens);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    screens.all = c.screens;
    const DockPlacement placement = manager.placement();
    EXPECT_EQ(placement.edge, c.edge);
    EXPECT_DOUBLE_EQ(placement.thickness, c.thickness);
    EXPECT_EQ(placement.screenFrame, c.screenFrame);
    ASSERT_TRUE(placement.screen);
    EXPECT_EQ(toGlobalSpace(placement.screen->frame, 900), c.screenFrame);
    EXPECT_EQ(placement.screenWidth(), c.screenFrame.width());
  }
}

TEST(DockPosition, AnAutoHiddenDockIsOnTheDisplayItsIconsAreAtOrNextTo) {
  const std::vector<ScreenInfo> screens = {display(kMain, 2), display(kLeft, 1),
                                           display(kBelow, 2)};
  struct Case {
    const char* name;
    GlobalPoint icon;
    GlobalRect screenFrame;
  } cases[] = {
      {"shown on the left display", {-900, 1050}, {-1920, 0, 1920, 1080}},
      {"away, just below the left display", {-900, 1110}, {-1920, 0, 1920, 1080}},
      {"away, just below the display below", {700, 1830}, {0, 900, 1440, 900}},
      {"on the main display", {700, 870}, {0, 0, 1440, 900}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DockPlacement placement = DockPositionManager::placementAmong(screens, c.icon);
    EXPECT_EQ(placement.screenFrame, c.screenFrame);
    EXPECT_DOUBLE_EQ(placement.thickness, 0);
  }
}

TEST(DockPosition, TheBandIsOneHundredPointsDeepOnTheDocksDisplayAndOpenAtItsInnerEdge) {
  const GlobalRect main(0, 0, 1440, 900);
  const GlobalRect left(-1920, 0, 1920, 1080);
  const GlobalRect above(0, -800, 1280, 800);
  struct Case {
    GlobalPoint at;
    DockPosition edge;
    GlobalRect screen;
    bool inside;
  } cases[] = {
      {{700, 800}, DockPosition::bottom, main, false},  // exactly 100 from the bottom edge
      {{700, 800.5}, DockPosition::bottom, main, true},
      {{700, 801}, DockPosition::bottom, main, true},   // 99 points away
      {{700, 799}, DockPosition::bottom, main, false},  // 101 points away
      {{99.9, 400}, DockPosition::left, main, true},
      {{100, 400}, DockPosition::left, main, false},
      {{1340.1, 400}, DockPosition::right, main, true},
      {{1340, 400}, DockPosition::right, main, false},
      // Other displays lie beyond the Dock display's edges: never over the Dock.
      {{700, 901}, DockPosition::bottom, main, false},  // a display below
      {{700, 1500}, DockPosition::bottom, main, false},
      {{1500, 850}, DockPosition::bottom, main, false},  // a display to the right
      {{-50, 400}, DockPosition::left, main, false},     // a display to the left
      {{50, -10}, DockPosition::left, main, false},      // a display above
      {{1500, 400}, DockPosition::right, main, false},   // a display to the right
      {{700, 900}, DockPosition::bottom, main, true},    // the edges themselves belong to it
      {{0, 400}, DockPosition::left, main, true},
      // The Dock on the display to the left (negative x), 180 points taller.
      {{-900, 1000}, DockPosition::bottom, left, true},
      {{-900, 980}, DockPosition::bottom, left, false},
      {{-900, 850}, DockPosition::bottom, left, false},  // the main display's band height
      {{700, 870}, DockPosition::bottom, left, false},   // the main display's own bottom
      {{-1850, 500}, DockPosition::left, left, true},
      {{-1820, 500}, DockPosition::left, left, false},
      {{50, 500}, DockPosition::left, left, false},  // the main display's left edge
      // On the display above (negative y): its bottom band ends at the main display's top.
      {{600, -50}, DockPosition::bottom, above, true},
      {{600, -100}, DockPosition::bottom, above, false},
      {{600, 50}, DockPosition::bottom, above, false},
      {{1300, -50}, DockPosition::bottom, above, false},  // beyond its right edge
  };
  for (const Case& c : cases)
    EXPECT_EQ(DockPositionManager::isInDockBand(c.at, c.edge, c.screen), c.inside)
        << c.at.x << "," << c.at.y << " on " << c.screen.minX() << "," << c.screen.minY();
}

TEST(DockPosition, OnlyTheDocksDisplayHasTheBand) {
  FixedScreens screens;
  DockPositionManager manager(screens);
  screens.all = {display(kMain, 2), display(kLeft, 1, DockPosition::bottom, 64)};
  EXPECT_TRUE(manager.isInDockBand({-900, 1050}));
  EXPECT_FALSE(manager.isInDockBand({700, 870}));  // the main display's bottom: no Dock there
  // The Dock moves back to the main display.
  screens.all = {display(kMain, 2, DockPosition::bottom, 64), display(kLeft, 1)};
  EXPECT_FALSE(manager.isInDockBand({-900, 1050}));
  EXPECT_TRUE(manager.isInDockBand({700, 870}));
}

}  // namespace
}  // namespace brellow
