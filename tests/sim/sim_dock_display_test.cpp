// The Dock on any display: which display makes room for it, its items along that display's
// edge, the pointer resting against another display's Dock edge taking it there after half a
// second (only where no display lies beyond the edge), a side Dock at the outer edge of the
// displays, displays coming and going, and the session file's and the script's words for it.

#include <gtest/gtest.h>

#include <string>

#include "base/virtual_dispatch.h"
#include "platform/posix/captured_output.h"
#include "platform/sim/control/sim_session_control.h"
#include "platform/sim/model/session_file.h"
#include "platform/sim/script/scenario_driver.h"

namespace brellow {
namespace {

// The main 1440×900 Retina display; a 1920×1080 display at 1x to its left, top edges level
// (global x −1920 to 0, y 0 to 1080); a 1280×800 Retina display below it, left edges level
// (global x 0 to 1280, y 900 to 1700), which leaves the main display's bottom edge free only
// from x 1280 to 1440.
SimSessionConfig threeDisplays(const std::string& dock = R"({"edge": "bottom"})",
                               const std::string& extra = "") {
  const std::string text = R"({"screens": [{"size": [1440, 900], "scale": 2},
      {"size": [1920, 1080], "scale": 1, "place": "left"},
      {"size": [1280, 800], "scale": 2, "place": "below"}],
    "dock": )" + dock + extra +
                           R"(, "applications": [{"bundleId": "com.apple.Safari"}]})";
  const auto loaded = parseSessionJson(text, "s.json");
  if (!loaded.config) ADD_FAILURE() << loaded.error;
  return loaded.config.value_or(SimSessionConfig{});
}

const GlobalRect kMainFrame(0, 0, 1440, 900);
const GlobalRect kLeftFrame(-1920, 0, 1920, 1080);
const GlobalRect kBelowFrame(0, 900, 1280, 800);

struct DisplaysWorld {
  explicit DisplaysWorld(const SimSessionConfig& config) : desktop(dispatch, config) {}
  VirtualDispatch dispatch;
  SimDesktop desktop;
  ScenarioDriver driver{desktop, dispatch};
  SimSession& session = desktop.session;

  // Every item lies along the bottom edge of `screen`, 6 points in, centred along it.
  void expectItemsAlongTheBottomOf(const GlobalRect& screen) {
    const auto items = session.dockItems();
    ASSERT_FALSE(items.empty());
    for (const auto& item : items) {
      EXPECT_GE(item.frame.minX(), screen.minX());
      EXPECT_LE(item.frame.maxX(), screen.maxX());
      EXPECT_DOUBLE_EQ(item.frame.maxY(), screen.maxY() - 6);
    }
    EXPECT_DOUBLE_EQ(items.front().frame.minX() - screen.minX(),
                     screen.maxX() - items.back().frame.maxX());
  }
};

TEST(SimDockDisplay, TheDocksDisplayMakesRoomForItAndItsItemsLieAlongItsEdge) {
  DisplaysWorld w(threeDisplays(R"({"edge": "bottom", "display": 1})"));
  ASSERT_EQ(w.session.dockScreen(), 1u);
  const auto screens = w.session.screens();
  ASSERT_EQ(screens.size(), 3u);
  // The Dock is 64 deep on the display to the left; every display keeps its menu bar.
  EXPECT_EQ(screens[0].visibleFrame, ScreenRect(0, 0, 1440, 875));
  EXPECT_EQ(screens[1].visibleFrame, ScreenRect(-1920, -180 + 64, 1920, 1080 - 25 - 64));
  EXPECT_EQ(screens[2].visibleFrame, ScreenRect(0, -800, 1280, 775));
  w.expectItemsAlongTheBottomOf(kLeftFrame);
  EXPECT_TRUE(kLeftFrame.contains({w.session.dockItemFrame("com.apple.Safari")->midX(),
                                   w.session.dockItemFrame("com.apple.Safari")->midY()}));

  // The Dock's window in the window list lies along the same edge.
  const auto list = w.desktop.windowServer.copyWindowInfo(kCGWindowListOptionOnScreenOnly, 0);
  ASSERT_TRUE(list);
  bool found = false;
  for (const CFDictionary& entry : *list) {
    const auto layer = cfNumber(entry, kCGWindowLayer);
    if (cfString(entry, kCGWindowOwnerName) != "Dock" || !layer || layer->asInt32() != 20)
      continue;  // the Dock's own window, not the desktop picture it also draws
    const auto bounds = cfBounds(entry, kCGWindowBounds);
    ASSERT_TRUE(bounds);
    EXPECT_EQ(*bounds, GlobalRect(-1920, 1080 - 64, 1920, 64));
    found = true;
  }
  EXPECT_TRUE(found);
}

TEST(SimDockDisplay, RestingAgainstAnotherDisplaysBottomEdgeTakesTheDockThereAfterHalfASecond) {
  DisplaysWorld w(threeDisplays());
  ASSERT_EQ(w.session.dockScreen(), 0u);
  w.expectItemsAlongTheBottomOf(kMainFrame);

  w.driver.movePointer({-900, 1079.5});  // the left display's last row
  w.driver.advance(SimSession::kDockMoveSeconds - 0.01);
  EXPECT_EQ(w.session.dockScreen(), 0u);
  w.driver.advance(0.02);
  EXPECT_EQ(w.session.dockScreen(), 1u);
  w.expectItemsAlongTheBottomOf(kLeftFrame);
  EXPECT_EQ(w.session.screens()[0].visibleFrame, ScreenRect(0, 0, 1440, 875));
  EXPECT_EQ(w.session.screens()[1].visibleFrame.minY(), -180 + 64);

  // On to the display below, then back to the main display's free stretch of bottom edge.
  w.driver.movePointer({640, 1699.5});
  w.driver.advance(0.6);
  EXPECT_EQ(w.session.dockScreen(), 2u);
  w.expectItemsAlongTheBottomOf(kBelowFrame);
  w.driver.movePointer({1360, 899.5});
  w.driver.advance(0.6);
  EXPECT_EQ(w.session.dockScreen(), 0u);
}

TEST(SimDockDisplay, OnlyAPointerPressedAgainstAFreeEdgeForHalfASecondMovesTheDock) {
  struct Step {
    GlobalPoint at;
    double wait;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::size_t dockScreen;  // after the steps
    bool dockRunning = true;
    bool separateSpaces = true;
  } cases[] = {
      {"the wait goes on while the pointer slides along the edge",
       {{{-1500, 1079.5}, 0.3}, {{-400, 1079.5}, 0.21}},
       1},
      {"leaving the edge starts the wait again",
       {{{-900, 1079.5}, 0.3}, {{-900, 1070}, 0.1}, {{-900, 1079.5}, 0.3}},
       0},
      {"one row above the edge is not against it", {{{-900, 1078.5}, 1}}, 0},
      {"the main display's bottom above the display below: the pointer goes on down",
       {{{600, 899.5}, 1}},
       0},
      {"the Dock restarting goes nowhere", {{{-900, 1079.5}, 1}}, 0, false},
      {"without separate Spaces the Dock stays on the main display",
       {{{-900, 1079.5}, 1}},
       0,
       true,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimSessionConfig config = threeDisplays();
    config.separateSpaces = c.separateSpaces;
    DisplaysWorld w(config);
    if (!c.dockRunning) SimSessionControl(w.session).setDockRunning(false);
    for (const Step& step : c.steps) {
      w.driver.movePointer(step.at);
      w.driver.advance(step.wait);
    }
    EXPECT_EQ(w.session.dockScreen(), c.dockScreen);
  }
}

TEST(SimDockDisplay, ASideDockSitsAtTheOuterEdgeOfTheDisplays) {
  // A left Dock described without a display goes to the leftmost one.
  DisplaysWorld w(threeDisplays(R"({"edge": "left"})"));
  EXPECT_EQ(w.session.dockScreen(), 1u);
  EXPECT_EQ(w.session.screens()[1].visibleFrame.minX(), -1920 + 64);
  for (const auto& item : w.session.dockItems()) {
    EXPECT_DOUBLE_EQ(item.frame.minX(), -1920 + 6);
    EXPECT_GE(item.frame.minY(), 0);
    EXPECT_LE(item.frame.maxY(), 1080);
  }
  EXPECT_EQ(w.session.moveDockToScreen(0),
            "a left Dock sits at the outer edge of the displays, and screen 1 lies beyond "
            "screen 0's left edge");
  // Nor does the pointer at the main display's left edge move it: it goes on to the left.
  w.driver.movePointer({0.5, 450});
  w.driver.advance(1);
  EXPECT_EQ(w.session.dockScreen(), 1u);

  // A display below the left one shares the outer edge: resting against its left edge takes
  // the Dock there.
  SimScreenSpec stacked({1920, 800}, 1);
  stacked.origin = ScreenPoint{-1920, -980};  // global y 1080 to 1880
  ASSERT_EQ(w.session.addScreen(stacked), "");
  EXPECT_EQ(w.session.dockScreen(), 1u);
  w.driver.movePointer({-1919.5, 1500});
  w.driver.advance(0.6);
  EXPECT_EQ(w.session.dockScreen(), 3u);

  // To the right: the rightmost display is the main one (the one below is narrower).
  SimDockSettings settings = w.session.dockSettings();
  settings.edge = DockEdge::right;
  w.session.setDockSettings(settings);
  EXPECT_EQ(w.session.dockScreen(), 0u);
  EXPECT_EQ(w.session.screens()[0].visibleFrame, ScreenRect(0, 0, 1440 - 64, 875));
  w.driver.movePointer({1279.5, 1300});  // the right edge of the display below: not outer
  w.driver.advance(1);
  EXPECT_EQ(w.session.dockScreen(), 0u);
}

TEST(SimDockDisplay, DisplaysComingAndGoingTakeTheDockAlong) {
  DisplaysWorld w(threeDisplays(R"({"edge": "bottom", "display": 2})"));
  // Unplugging a display before the Dock's leaves it on the same display.
  ASSERT_EQ(w.session.removeScreen(1), "");
  EXPECT_EQ(w.session.dockScreen(), 1u);
  EXPECT_EQ(w.session.screens()[1].visibleFrame, ScreenRect(0, -800 + 64, 1280, 775 - 64));
  // Unplugging the Dock's display brings it back to the main one.
  ASSERT_EQ(w.session.removeScreen(1), "");
  EXPECT_EQ(w.session.dockScreen(), 0u);
  EXPECT_EQ(w.session.screens()[0].visibleFrame, ScreenRect(0, 64, 1440, 811));

  // A display plugged in left of a left Dock takes it: the Dock sits at the outer edge.
  SimDockSettings settings = w.session.dockSettings();
  settings.edge = DockEdge::left;
  w.session.setDockSettings(settings);
  EXPECT_EQ(w.session.dockScreen(), 0u);
  SimScreenSpec left({1024, 768}, 1);
  left.place = SimScreenPlace::left;
  ASSERT_EQ(w.session.addScreen(left), "");
  EXPECT_EQ(w.session.dockScreen(), 1u);
  EXPECT_DOUBLE_EQ(w.session.dockItemFrame("com.apple.Safari")->minX(), -1024 + 6);
}

// A crowded Dock shrinks to fit the display it is on, not the main one: the Finder and 100
// separators (12 points each) on an 800-point display beside the 1440-point main one.
TEST(SimDockDisplay, ACrowdedDockShrinksToFitItsOwnDisplay) {
  SimSessionConfig config;
  SimScreenSpec narrow({800, 600}, 1);
  narrow.place = SimScreenPlace::left;
  config.screens = {SimScreenSpec{{1440, 900}, 2}, narrow};
  config.dockScreen = 1;
  config.dockItems.assign(100, SimDockItemSpec{SimDockItemKind::separator, ""});
  config.dockExtras.trash = false;
  DisplaysWorld w(config);
  const auto items = w.session.dockItems();
  ASSERT_GE(items.size(), 100u);
  EXPECT_DOUBLE_EQ(items.front().frame.minX(), -800);
  EXPECT_NEAR(items.back().frame.maxX(), 0, 1e-9);
  // The main display's width would have left them at 12 points each, running off this one.
  EXPECT_LT(items.back().frame.width(), 12);
}

TEST(SimDockDisplay, AnAutoHiddenDockComesOutAtItsOwnDisplaysEdge) {
  DisplaysWorld w(threeDisplays(R"({"edge": "bottom", "display": 1, "autohide": true})"));
  for (const auto& screen : w.session.screens())
    EXPECT_EQ(screen.visibleFrame.minY(), screen.frame.minY());          // no room taken anywhere
  EXPECT_GT(w.session.dockItemFrame("com.apple.Safari")->minY(), 1080);  // away, beyond
  w.driver.movePointer({700, 899.5});  // the main display's edge: not the Dock's
  EXPECT_GT(w.session.dockItemFrame("com.apple.Safari")->minY(), 1080);
  w.driver.movePointer({-900, 1079.5});
  EXPECT_TRUE(kLeftFrame.contains({w.session.dockItemFrame("com.apple.Safari")->midX(),
                                   w.session.dockItemFrame("com.apple.Safari")->midY()}));
}

TEST(SimDockDisplay, TheSessionFileSaysWhereTheDockStartsAndWhetherDisplaysHaveSeparateSpaces) {
  struct Case {
    const char* dock;
    const char* extra;
    const char* error;
  } cases[] = {
      {R"({"display": 3})", "", "s.json: dock.display: expected a screen from 0 to 2"},
      {R"({"display": 1.5})", "", "s.json: dock.display: expected a whole number"},
      {R"({"edge": "left", "display": 0})", "",
       "s.json: dock.display: a left Dock sits at the outer edge of the displays, and screen 1 "
       "lies beyond screen 0's left edge"},
      {R"({"display": 1})", R"(, "separateSpaces": false)",
       "s.json: dock.display: the Dock stays on the main screen (0) unless displays have "
       "separate Spaces"},
      {R"({"display": 1})", R"(, "separateSpaces": 1)",
       "s.json: separateSpaces: expected true or false"},
  };
  for (const Case& c : cases) {
    const std::string text = R"({"screens": [{"size": [1440, 900]},
        {"size": [1920, 1080], "place": "left"}, {"size": [1280, 800], "place": "below"}],
        "dock": )" + std::string(c.dock) +
                             c.extra + "}";
    EXPECT_EQ(parseSessionJson(text, "s.json").error, c.error) << c.dock << c.extra;
  }

  // Without separate Spaces only the main display has a menu bar, and it has the Dock.
  SimSessionConfig config = threeDisplays(R"({"edge": "left"})", R"(, "separateSpaces": false)");
  EXPECT_FALSE(config.separateSpaces);
  SimSession session(config);
  EXPECT_FALSE(session.separateSpaces());
  EXPECT_EQ(session.dockScreen(), 0u);
  const auto screens = session.screens();
  EXPECT_EQ(screens[0].visibleFrame, ScreenRect(64, 0, 1440 - 64, 875));
  EXPECT_EQ(screens[1].visibleFrame, screens[1].frame);
  EXPECT_EQ(session.moveDockToScreen(1),
            "the Dock stays on the main screen (0) unless displays have separate Spaces");
}

TEST(SimDockDisplay, AScriptMovesTheDockAndSaysWhereItIs) {
  DisplaysWorld w(threeDisplays());
  CapturedOutput out;
  const auto script = parseScenarioScript(R"(expect dock-display 0
move-edge 1
wait 0.6
expect dock-display 1
dock display 2
expect dock-display 2
print state
dock display 7
dock edge left
expect dock-display 1
dock display 2
move-edge 0
expect dock-display 0
)",
                                          "t.txt");
  ASSERT_TRUE(script.commands) << script.error;
  EXPECT_EQ(w.driver.run(*script.commands, out), 3);
  const std::string text = out.text();
  EXPECT_NE(text.find("dock: bottom edge of screen 2"), std::string::npos) << text;
  EXPECT_NE(text.find("FAILED: t.txt:8: no screen 7 (screens 0 to 2)"), std::string::npos);
  EXPECT_NE(text.find("FAILED: t.txt:11: a left Dock sits at the outer edge of the displays"),
            std::string::npos);
  // The main display's left edge is no outer edge: the pointer there moves nothing.
  EXPECT_NE(text.find("FAILED: t.txt:13: the Dock is on screen 1"), std::string::npos);
  EXPECT_EQ(w.session.pointer(), GlobalPoint({0.5, 450}));
}

}  // namespace
}  // namespace brellow
