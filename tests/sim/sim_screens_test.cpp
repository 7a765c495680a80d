// Screens around the main one, the key screen, displays plugged in and out while running, and
// captures at each screen's own scale.

#include <gtest/gtest.h>

#include <string>

#include "base/dispatch.h"
#include "platform/posix/captured_output.h"
#include "platform/sim/model/session_file.h"
#include "platform/sim/model/sim_session.h"
#include "platform/sim/script/scenario_driver.h"

namespace brellow {
namespace {

// A session file holding these screens after a 1440×900 main one.
SessionFileResult withScreens(const std::string& extra) {
  // The extra text is pasted right after the main screen's object, so it must begin with a comma;
  // its first screen is then screens[1] in error messages.
  return parseSessionJson(R"({"screens": [{"size": [1440, 900]})" + extra + "]}", "s.json");
}

// Frames count upwards from the main screen's bottom-left corner. A 1080-point screen level with
// the top of a 900-point one therefore starts at 900 − 1080 = −180, one above starts at 900, and
// an 800-point one below starts at −800. With neither place nor origin, a screen goes to the
// right.
TEST(SimScreens, ExtraScreensGoWhereTheSessionFileSays) {
  struct Case {
    const char* screens;
    ScreenRect second;
  } cases[] = {
      // Beside the main screen, top edges level; above and below, left edges level.
      {R"(, {"size": [1920, 1080]})", ScreenRect(1440, -180, 1920, 1080)},
      {R"(, {"size": [1920, 1080], "place": "right"})", ScreenRect(1440, -180, 1920, 1080)},
      {R"(, {"size": [1920, 1080], "place": "left"})", ScreenRect(-1920, -180, 1920, 1080)},
      {R"(, {"size": [1280, 800], "place": "above"})", ScreenRect(0, 900, 1280, 800)},
      {R"(, {"size": [1280, 800], "place": "below"})", ScreenRect(0, -800, 1280, 800)},
      {R"(, {"size": [1280, 800], "origin": [-300, 900]})", ScreenRect(-300, 900, 1280, 800)},
  };
  for (const Case& c : cases) {
    const auto loaded = withScreens(c.screens);
    ASSERT_TRUE(loaded.config) << loaded.error;
    SimSession session(*loaded.config);
    const auto screens = session.screens();
    ASSERT_EQ(screens.size(), 2u) << c.screens;
    EXPECT_EQ(screens[0].frame, ScreenRect(0, 0, 1440, 900)) << c.screens;
    EXPECT_EQ(screens[1].frame, c.second) << c.screens;
    // Each screen has a menu bar of its own; only the main one has the Dock.
    EXPECT_EQ(screens[1].visibleFrame,
              ScreenRect(c.second.minX(), c.second.minY(), c.second.width(),
                         c.second.height() - kMenuBarHeight))
        << c.screens;
  }
}

// A second screen on the same side goes beyond the first: −800, then −1600. The last one names no
// place and goes right of the main screen, unaffected by those on the left. With 600-point
// heights, level tops put each at y = 900 − 600 = 300.
TEST(SimScreens, PlacesStackOutwards) {
  const auto loaded = withScreens(R"(, {"size": [800, 600], "place": "left"},
      {"size": [800, 600], "place": "left"}, {"size": [800, 600]})");
  ASSERT_TRUE(loaded.config) << loaded.error;
  SimSession session(*loaded.config);
  const auto screens = session.screens();
  ASSERT_EQ(screens.size(), 4u);
  EXPECT_EQ(screens[1].frame, ScreenRect(-800, 300, 800, 600));
  EXPECT_EQ(screens[2].frame, ScreenRect(-1600, 300, 800, 600));
  EXPECT_EQ(screens[3].frame, ScreenRect(1440, 300, 800, 600));
}

// Each message gives the file, the screen's index and, where one key is at fault, that key. An
// overlap concerns the whole screen, so it names no key. The comparison is exact, so a change of
// wording has to be made here too.
TEST(SimScreens, ABadScreenIsRefusedWithItsPlace) {
  struct Case {
    const char* screens;
    const char* error;
  } cases[] = {
      {R"(, {"size": [800, 600], "orign": [0, 900]})", "s.json: screens[1].orign: unknown key"},
      {R"(, {"size": [800, 600], "place": "behind"})",
       "s.json: screens[1].place: expected left, right, above or below"},
      {R"(, {"size": [800, 600], "place": "left", "origin": [0, 900]})",
       "s.json: screens[1].place: give origin or place, not both"},
      {R"(, {"size": [800, 600], "origin": [100, 100]})",
       "s.json: screens[1]: the screen would overlap screen 0"},
      {R"(, {"size": [800, 600], "origin": [200000, 0]})",
       "s.json: screens[1].origin: x and y must be from -100000 to 100000 points"},
      {R"(, {"size": [800, 600], "origin": [1440]})",
       "s.json: screens[1].origin: expected an array of 2 numbers"},
  };
  for (const Case& c : cases) {
    const auto loaded = withScreens(c.screens);
    EXPECT_FALSE(loaded.config) << c.screens;
    EXPECT_EQ(loaded.error, c.error);
  }
  // The main screen is the first in the list and the others are placed around it, so a place for
  // it is an error even when it is the sole screen.
  const auto main = parseSessionJson(R"({"screens": [{"place": "left"}]})", "s.json");
  EXPECT_EQ(main.error,
            "s.json: screens[0].place: the main screen sits at 0,0; only the other screens are "
            "placed");
}

// A new configuration already holds the 1440×900 main screen, so the one pushed here becomes
// screen 1. Tests rely on that index when they resize or remove it.
SimSessionConfig twoScreensWithAWindowOnEach() {
  SimSessionConfig config;
  SimScreenSpec left;
  left.size = {1280, 800};
  // Differs from the main screen's scale of 2, so a capture made at the wrong scale shows in its
  // size.
  left.scale = 1;
  left.place = SimScreenPlace::left;
  config.screens.push_back(left);
  SimApplicationSpec app;
  app.bundleId = "com.apple.TextEdit";
  app.name = "TextEdit";
  app.frontmost = true;
  SimWindowSpec onLeft;
  onLeft.title = "Left";
  // Global y counts down from the main screen's top edge. The left screen covers x −1280 to 0 and
  // y 0 to 800, and this window x −1000 to −400 and y 200 to 600.
  onLeft.frame = GlobalRect(-1000, 200, 600, 400);  // wholly on the left screen
  SimWindowSpec onMain;
  onMain.title = "Main";
  // Crosses the border between the screens: 100 of its 500 points lie on the left one and 400 on
  // the main one.
  onMain.frame = GlobalRect(-100, 100, 500, 300);  // mostly on the main screen
  // The first window listed is the frontmost, which makes "Left" the key window at the start.
  app.windows = {onLeft, onMain};
  config.applications.push_back(app);
  config.screenRecordingGranted = true;
  return config;
}

TEST(SimScreens, TheKeyScreenFollowsTheKeyWindow) {
  SimSession session(twoScreensWithAWindowOnEach());
  // 1280 points to the left of the main screen, with tops level: y = 900 − 800 = 100.
  const ScreenRect left(-1280, 100, 1280, 800);
  EXPECT_EQ(session.keyScreen().frame, left);  // "Left" is the key window
  // The window is brought to the front and made main before the key screen is read, so both steps
  // of a focus change are done.
  ASSERT_TRUE(session.raiseWindow(session.findWindow("com.apple.TextEdit", "Main")->number));
  ASSERT_TRUE(session.makeWindowMain(session.findWindow("com.apple.TextEdit", "Main")->number));
  EXPECT_EQ(session.keyScreen().frame, ScreenRect(0, 0, 1440, 900));
  // Without a frontmost application's window, the menu-bar screen.
  session.hideApplication(session.runningApplication("com.apple.TextEdit")->pid);
  EXPECT_EQ(session.keyScreen().frame, ScreenRect(0, 0, 1440, 900));
}

TEST(SimScreens, ACaptureIsAtTheScaleOfTheScreenHoldingMostOfTheWindow) {
  SimSession session(twoScreensWithAWindowOnEach());
  for (const char* title : {"Left", "Main"}) {
    const auto w = session.findWindow("com.apple.TextEdit", title);
    // "Left" comes out 600 pixels wide at scale 1 and "Main" 1000 at scale 2. "Main" begins on the
    // left screen, so going by its corner instead of its larger part would give the wrong size.
    const double scale = std::string(title) == "Left" ? 1 : 2;
    const auto images = session.capturePrivate(SimSession::kConnectionId, w->number, 0x900);
    ASSERT_TRUE(images && images->size() == 1) << title;
    EXPECT_EQ(images->front()->width, w->frame.width() * scale) << title;
    // The public capture must choose the same scale as the private one, though it is given a
    // rectangle as well as the window.
    const ImageRef image =
        session.capturePublic(w->frame, kCGWindowListOptionIncludingWindow, w->number, 9);
    ASSERT_TRUE(image) << title;
    EXPECT_EQ(image->height, w->frame.height() * scale) << title;
  }
}

TEST(SimScreens, DisplaysComeAndGoWhileRunning) {
  SimSession session(twoScreensWithAWindowOnEach());
  int changes = 0;
  session.setChangeHandler([&] { ++changes; });

  SimScreenSpec above;
  above.size = {1920, 1080};
  above.place = SimScreenPlace::above;
  EXPECT_EQ(session.addScreen(above), "");
  // An added screen goes to the end of the list, so the numbers of the earlier ones stay valid.
  EXPECT_EQ(session.screens().back().frame, ScreenRect(0, 900, 1920, 1080));
  EXPECT_GT(changes, 0);

  SimScreenSpec overlapping;
  // The origin lies inside the main screen, so the addition is refused with a message and the list
  // keeps its three screens. An empty message means success.
  overlapping.origin = ScreenPoint{100, 100};
  EXPECT_EQ(session.addScreen(overlapping), "the screen would overlap screen 0");
  EXPECT_EQ(session.screens().size(), 3u);

  // Unplugging the left screen brings its window onto the main one, at the same place from
  // the top-left corner; the window mostly on the main screen stays.
  const int before = changes;
  EXPECT_EQ(session.removeScreen(1), "");
  EXPECT_GT(changes, before);
  ASSERT_EQ(session.screens().size(), 2u);
  // Sideways the window keeps its distance from its old screen's edge: −1000 − (−1280) = 280.
  // Downwards, 200 points are added to the menu bar's 25.
  EXPECT_EQ(session.findWindow("com.apple.TextEdit", "Left")->frame,
            GlobalRect(280, 225, 600, 400));  // 280 from the left, 200 below the menu bar
  EXPECT_EQ(session.findWindow("com.apple.TextEdit", "Main")->frame,
            GlobalRect(-100, 100, 500, 300));

  EXPECT_EQ(session.removeScreen(0), "the main screen (0) stays plugged in");
  // The display above has moved down to number 1 after the removal, so the valid range in the
  // message now ends there.
  EXPECT_EQ(session.removeScreen(5), "no screen 5 (screens 0 to 1)");
}

TEST(SimScreens, AWindowLargerThanTheMainScreenKeepsItsTopLeftCornerOnIt) {
  SimSessionConfig config = twoScreensWithAWindowOnEach();
  config.screens[1].size = {2560, 1440};
  // Starts 60 points from the left edge of its screen. At 2400 by 1300 it cannot fit on the main
  // screen at any position, so keeping the 60 would push still more of it off the right side.
  config.applications[0].windows[0].frame = GlobalRect(-2500, 0, 2400, 1300);
  SimSession session(config);
  session.setPointer({-1000, 500});
  ASSERT_EQ(session.removeScreen(1), "");
  const SimWindowState moved = *session.findWindow("com.apple.TextEdit", "Left");
  // Both offsets give way to the corner just under the menu bar, and the size is kept, not shrunk
  // to fit.
  EXPECT_EQ(moved.frame.origin, (GlobalPoint{0, kMenuBarHeight}));
  EXPECT_EQ(moved.frame.size, (Size{2400, 1300}));
  // The pointer's old point was on the removed screen, so it goes to the middle of the main one:
  // 1440 / 2 and 900 / 2.
  EXPECT_EQ(session.pointer(), (GlobalPoint{720, 450}));  // the pointer never stays off screen
}

// Starts with two screens, so the first one a script adds becomes number 2.
struct ScreenScriptTest : ::testing::Test {
  VirtualDispatch dispatch;
  SimDesktop desktop{dispatch, twoScreensWithAWindowOnEach()};
  ScenarioDriver driver{desktop, dispatch};
};

TEST_F(ScreenScriptTest, ScriptsPlugAndUnplugDisplaysAndNameTheLineThatFails) {
  auto script = parseScenarioScript(R"(screen add 1920 1080 at 1440 -180 scale 1
screen add 800 600 below
screen add 800 600 at 100 100
screen remove 7
screen remove 1
)",
                                    "s.txt");
  ASSERT_TRUE(script.commands) << script.error;
  CapturedOutput out;
  EXPECT_EQ(driver.run(*script.commands, out), 2);
  const std::string text = out.text();
  EXPECT_NE(text.find("FAILED: s.txt:3: the screen would overlap screen 0"), std::string::npos)
      << text;
  EXPECT_NE(text.find("FAILED: s.txt:4: no screen 7 (screens 0 to 3)"), std::string::npos) << text;
  const auto screens = desktop.session.screens();
  ASSERT_EQ(screens.size(), 3u);
  EXPECT_EQ(screens[1].frame, ScreenRect(1440, -180, 1920, 1080));
  EXPECT_EQ(screens[1].backingScaleFactor, 1);
  EXPECT_EQ(screens[2].frame, ScreenRect(0, -600, 800, 600));
}

// These lines are wrong whatever screens exist, so the parser refuses them before a command runs.
// "screen remove 0" belongs here because the main screen cannot go, while a number such as 7 is
// well formed and fails only when run against the actual screens.
TEST(ScreenScript, BadScreenLinesAreRefusedWhenParsed) {
  struct Case {
    const char* line;
    const char* error;
  } cases[] = {
      {"screen",
       "s.txt:1: screen: expected add W H [at X Y | left|right|above|below] [scale S] "
       "or remove N"},
      {"screen add 0 600", "s.txt:1: screen add: width and height must be from 1 to 16384 points"},
      {"screen add 800 600 at 5",
       "s.txt:1: screen: expected add W H [at X Y | "
       "left|right|above|below] [scale S] or remove N"},
      {"screen add 800 600 left scale 9", "s.txt:1: screen add: expected a scale from 1 to 4"},
      {"screen add 800 600 behind",
       "s.txt:1: screen: expected add W H [at X Y | "
       "left|right|above|below] [scale S] or remove N"},
      {"screen remove 0", "s.txt:1: screen remove: expected the screen's number (1 or more)"},
      {"screen remove 1.5", "s.txt:1: screen remove: expected the screen's number (1 or more)"},
  };
  for (const Case& c : cases) {
    const auto parsed = parseScenarioScript(c.line, "s.txt");
    // A refused script yields no commands, so nothing of it can be run by mistake.
    EXPECT_FALSE(parsed.commands) << c.line;
    EXPECT_EQ(parsed.error, c.error);
  }
}

}  // namespace
}  // namespace brellow
