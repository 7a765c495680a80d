// Window enumeration on a simulated session: every filter, both pairing paths, the fallback
// to the window-server list alone, and the failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "app/shared_services.h"
#include "diagnostics/debug_logger.h"
#include "settings/settings_manager.h"
#include "support/test_platform.h"
#include "windows/window_thumbnail_service.h"

namespace brellow {
namespace {

// Each window gets a frame of its own, so none pairs with another by geometry by accident.
SimWindowSpec window(std::string title, std::optional<GlobalRect> frame = std::nullopt) {
  static int next = 0;
  ++next;
  SimWindowSpec w;
  w.title = std::move(title);
  w.frame = frame.value_or(GlobalRect(100 + 10 * next, 100 + 10 * next, 400 + next, 300));
  return w;
}

SimSessionConfig gridSession() {
  SimApplicationSpec grid;
  grid.bundleId = "com.test.Grid";
  grid.name = "Grid";
  auto with = [](SimWindowSpec w, auto change) {
    change(w);
    return w;
  };
  grid.windows = {
      window("Exact", GlobalRect(10, 10, 100, 100)),
      window("Narrow", GlobalRect(20, 20, 99.5, 300)),
      with(window("Layer3"), [](auto& w) { w.layer = 3; }),
      with(window("LayerBelow"), [](auto& w) { w.layer = -1; }),
      with(window("Alpha10"), [](auto& w) { w.alpha = 0.1; }),
      with(window("Alpha09"), [](auto& w) { w.alpha = 0.09; }),
      with(window("Minimized"), [](auto& w) { w.minimized = true; }),
      with(window("Elsewhere"), [](auto& w) { w.onOtherDesktop = true; }),
      window(""),  // untitled, with close and minimize buttons
      with(window("Bare"), [](auto& w) { w.subrole = "AXUnknown"; }),
  };
  SimApplicationSpec other;
  other.bundleId = "com.test.Other";
  other.name = "Other";
  other.windows = {window("Other window")};
  SimSessionConfig config;
  config.applications = {grid, other};
  config.accessibilityGranted = true;
  // The window list names other applications' windows only to an application that may record
  // the screen; the preview asks for that permission before it lists windows.
  config.screenRecordingGranted = true;
  return config;
}

// A session and the application's services on it: the one place in this file where they are
// obtained.
struct World {
  explicit World(const SimSessionConfig& config) : p(config) {}
  testing::TestPlatform p;
  SharedServices services{p.platform()};
  WindowThumbnailService& windowService() { return services.windowThumbnailService(); }
  SettingsManager& settings() { return services.settings(); }
  DebugLogger& logger() { return services.debugLogger(); }
};

struct WindowEnumerationTest : ::testing::Test, World {
  WindowEnumerationTest() : World(gridSession()) {}
  WindowThumbnailService& service = windowService();

  static std::vector<std::string> titles(const std::vector<WindowInfo>& windows) {
    std::vector<std::string> result;
    for (const auto& w : windows) result.push_back(w.title);
    return result;
  }
  std::string log() {
    logger().flush();
    return p.output.text();
  }
};

TEST_F(WindowEnumerationTest, PairedModeKeepsOrdinaryWindowsInWindowServerOrder) {
  const auto windows = service.getWindows("com.test.Grid");
  // Window-server order: on-screen windows front-most first, then the minimized one.
  EXPECT_EQ(titles(windows), (std::vector<std::string>{"Exact", "Alpha10", "Grid", "Minimized"}));
  for (const auto& w : windows) {
    EXPECT_EQ(w.id, w.windowId);
    EXPECT_TRUE(w.closeButton) << w.title;
    EXPECT_FALSE(w.axElement->isSameElement(*w.appAxElement)) << w.title;
    EXPECT_EQ(w.isMinimized, w.title == "Minimized") << w.title;
  }
  // Of the ten, the one on another desktop is not an accessibility window and the one with an
  // unknown subrole is not usable.
  EXPECT_NE(log().find("📋 Found 4 valid windows for com.test.Grid (from 8 AX windows)"),
            std::string::npos)
      << log();
}

TEST_F(WindowEnumerationTest, EveryWindowOfAHiddenApplicationCountsAsMinimized) {
  p.session.hideApplication(p.session.runningApplication("com.test.Grid")->pid);
  const auto windows = service.getWindows("com.test.Grid");
  EXPECT_EQ(windows.size(), 4u);
  EXPECT_TRUE(std::all_of(windows.begin(), windows.end(), [](auto& w) { return w.isMinimized; }));
}

TEST_F(WindowEnumerationTest, FallbackUsesTheWindowServerListAlone) {
  p.control.addReadFault({"com.test.Grid", std::nullopt, "AXWindows", AXError::cannotComplete});
  const auto windows = service.getWindows("com.test.Grid");
  // Untitled windows and windows off screen (minimized ones too) do not make it.
  EXPECT_EQ(titles(windows), (std::vector<std::string>{"Exact", "Alpha10", "Bare"}));
  for (const auto& w : windows) {
    EXPECT_FALSE(w.closeButton);
    EXPECT_TRUE(w.axElement->isSameElement(*w.appAxElement));
    EXPECT_FALSE(w.isMinimized);
  }
  EXPECT_NE(log().find(
                "ℹ️ No valid AX windows for com.test.Grid. Falling back to CGWindowList only."),
            std::string::npos);
}

TEST_F(WindowEnumerationTest, AWindowWhoseNumberCannotBeAskedHasNoCardUnlessNoneCanBe) {
  // One window: the others still pair, so that one is left out (its minimized state could not
  // be told). Every window: nothing pairs, and the window server's list alone gives the cards.
  const std::size_t sessionWindows = p.session.windows().size();
  p.control.addReadFault({"com.test.Grid", std::string("Alpha10"), "*", AXError::cannotComplete,
                          SimAXCall::windowNumber});
  EXPECT_EQ(titles(service.getWindows("com.test.Grid")),
            (std::vector<std::string>{"Exact", "Grid", "Minimized"}));
  p.control.addReadFault(
      {"com.test.Grid", std::nullopt, "*", AXError::cannotComplete, SimAXCall::windowNumber});
  EXPECT_EQ(titles(service.getWindows("com.test.Grid")),
            (std::vector<std::string>{"Exact", "Alpha10", "Bare"}));
  EXPECT_EQ(p.session.windows().size(), sessionWindows);  // only cards went, no window
}

TEST(WindowPairing, OneSidedWindowsAndNearbyPositionsPairAsTheTwoSidesAgree) {
  // Each window's accessibility element names another window (a stale number), so only its
  // geometry can pair it with the window server's entry.
  struct Case {
    const char* name;
    std::function<void(SimWindowSpec&)> change;
    bool carded;
  };
  const Case cases[] = {
      {"same place", [](SimWindowSpec&) {}, true},
      {"1.5 points apart",
       [](SimWindowSpec& w) {
         w.axPositionOffset = {1.5, -1.5};
       },
       true},
      {"30 points apart",
       [](SimWindowSpec& w) {
         w.axPositionOffset = {30, 0};
       },
       false},
      {"not in AXWindows", [](SimWindowSpec& w) { w.inAccessibility = false; }, false},
      {"not in the window list", [](SimWindowSpec& w) { w.inWindowList = false; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimApplicationSpec app;
    app.bundleId = "com.test.Pair";
    app.name = "Pair";
    SimWindowSpec anchor = window("Anchor", GlobalRect(600, 100, 300, 200));
    SimWindowSpec tested = window("Tested", GlobalRect(100, 100, 400, 300));
    tested.reportedNumber = 9999;
    c.change(tested);
    app.windows = {anchor, tested};
    SimSessionConfig config;
    config.applications = {app};
    config.accessibilityGranted = config.screenRecordingGranted = true;
    World world(config);
    const auto windows = world.windowService().getWindows("com.test.Pair");
    std::vector<std::string> titles;
    for (const auto& w : windows) titles.push_back(w.title);
    EXPECT_EQ(titles, c.carded ? (std::vector<std::string>{"Anchor", "Tested"})
                               : (std::vector<std::string>{"Anchor"}));
  }
}

TEST_F(WindowEnumerationTest, BadDictionariesDropOnlyTheirWindow) {
  struct Case {
    const char* key;
    SimKeyFault fault;
    bool kept;
  } cases[] = {
      {"kCGWindowLayer", SimKeyFault::missing, true},  // a missing layer passes
      {"kCGWindowAlpha", SimKeyFault::missing, true},
      {"kCGWindowLayer", SimKeyFault::wrongType, true},
      {"kCGWindowBounds", SimKeyFault::missing, false},
      {"kCGWindowBounds", SimKeyFault::wrongType, false},
      {"kCGWindowOwnerPID", SimKeyFault::wrongType, false},
      {"kCGWindowNumber", SimKeyFault::missing, false},
  };
  const std::uint32_t exact = p.session.findWindow("com.test.Grid", "Exact")->number;
  for (const Case& c : cases) {
    p.control.setWindowKeyFault(exact, c.key, c.fault);
    const auto found = titles(service.getWindows("com.test.Grid"));
    EXPECT_EQ(std::count(found.begin(), found.end(), "Exact"), c.kept ? 1 : 0) << c.key;
    EXPECT_EQ(found.size(), c.kept ? 4u : 3u) << c.key;
    p.control.setWindowKeyFault(exact, c.key, std::nullopt);
  }
}

TEST_F(WindowEnumerationTest, FailuresGiveAnEmptyListAndTheirLine) {
  EXPECT_TRUE(service.getWindows("com.test.Missing").empty());
  EXPECT_NE(log().find("⚠️ No running app found for bundle ID: com.test.Missing"),
            std::string::npos);

  settings().setBlacklistedBundleIDs({"com.test.Other"});
  EXPECT_TRUE(service.getWindows("com.test.Other").empty());
  EXPECT_EQ(log().find("for com.test.Other"), std::string::npos);  // excluded: no line at all

  p.control.setWindowListAvailable(false);
  EXPECT_TRUE(service.getWindows("com.test.Grid").empty());
  EXPECT_NE(log().find("⚠️ Failed to get window list"), std::string::npos);
}

TEST_F(WindowEnumerationTest, FallbackForAHiddenApplicationKeepsItsWindowsOffScreenAsMinimized) {
  p.session.hideApplication(p.session.runningApplication("com.test.Grid")->pid);
  p.control.addReadFault({"com.test.Grid", std::nullopt, "AXWindows", AXError::cannotComplete});
  auto found = titles(service.getWindows("com.test.Grid"));
  std::sort(found.begin(), found.end());
  // Every titled window passing the window-server tests, the minimized one and the one on
  // another desktop included: the application is hidden.
  EXPECT_EQ(found,
            (std::vector<std::string>{"Alpha10", "Bare", "Elsewhere", "Exact", "Minimized"}));
  for (const auto& w : service.getWindows("com.test.Grid")) {
    EXPECT_TRUE(w.isMinimized) << w.title;
    EXPECT_FALSE(w.closeButton) << w.title;
    EXPECT_TRUE(w.axElement->isSameElement(*w.appAxElement)) << w.title;
  }
}

// Which accessibility windows are usable: each case is one window beside an ordinary one (so
// that enumeration runs paired), and a refused window then also drops out of getWindows.
TEST(WindowEnumerationFilters, WhichAccessibilityWindowsAreUsable) {
  struct Case {
    const char* name;
    std::string title;
    bool closeButton = true;
    bool minimizeButton = true;
    std::string role = "AXWindow";
    std::optional<std::uint32_t> reportedNumber = std::nullopt;
    const char* failingRead = nullptr;  // an attribute of the window that cannot be read
    bool usable = true;
  } cases[] = {
      {.name = "untitled, neither close nor minimize button",
       .title = "",
       .closeButton = false,
       .minimizeButton = false,
       .usable = false},
      {.name = "untitled with a close button", .title = "", .minimizeButton = false},
      {.name = "untitled with a minimize button", .title = "", .closeButton = false},
      {.name = "titled, no buttons",
       .title = "Palette",
       .closeButton = false,
       .minimizeButton = false},
      {.name = "title unreadable, with buttons", .title = "Report", .failingRead = "AXTitle"},
      {.name = "title unreadable, no buttons",
       .title = "Palette",
       .closeButton = false,
       .minimizeButton = false,
       .failingRead = "AXTitle",
       .usable = false},
      {.name = "a sheet", .title = "Save", .role = "AXSheet", .usable = false},
      {.name = "role unreadable", .title = "Report", .failingRead = "AXRole"},
      {.name = "subrole unreadable", .title = "Report", .failingRead = "AXSubrole"},
      {.name = "window number 0", .title = "Report", .reportedNumber = 0, .usable = false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimWindowSpec ordinary{"Ordinary", GlobalRect(40, 40, 600, 400)};
    SimWindowSpec tested{c.title, GlobalRect(300, 200, 500, 300)};
    tested.hasCloseButton = c.closeButton;
    tested.hasMinimizeButton = c.minimizeButton;
    tested.role = c.role;
    tested.reportedNumber = c.reportedNumber;
    SimApplicationSpec app;
    app.bundleId = "com.test.Filters";
    app.name = "Filters";
    app.windows = {ordinary, tested};
    SimSessionConfig config;
    config.applications = {app};
    config.accessibilityGranted = true;
    if (c.failingRead)
      config.faults.readFaults = {{app.bundleId, c.title, c.failingRead, AXError::cannotComplete}};
    World world(config);
    testing::TestPlatform& p = world.p;
    WindowThumbnailService& service = world.windowService();
    const pid_t pid = p.session.runningApplication(app.bundleId)->pid;
    const std::uint32_t number = p.session.findWindow(app.bundleId, c.title)->number;

    const auto ax = service.getValidAXWindows(pid);
    EXPECT_EQ(ax.size(), c.usable ? 2u : 1u);
    if (c.failingRead) {
      EXPECT_GT(p.control.readFaultHits(), 0);  // the read did fail
    }
    const auto windows = service.getWindows(app.bundleId);
    const bool listed = std::any_of(windows.begin(), windows.end(),
                                    [&](const WindowInfo& w) { return w.windowId == number; });
    EXPECT_EQ(listed, c.usable);
    EXPECT_EQ(windows.size(), c.usable ? 2u : 1u);
  }
}

TEST(WindowEnumerationInstances, OnlyTheFirstInstanceOfABundleIdentifierIsListed) {
  SimApplicationSpec first;
  first.bundleId = "com.test.Twin";
  first.name = "Twin";
  first.windows = {SimWindowSpec{"First", GlobalRect(40, 40, 600, 400)}};
  SimApplicationSpec second = first;
  second.windows = {SimWindowSpec{"Second", GlobalRect(300, 200, 500, 300)}};
  SimSessionConfig config;
  config.applications = {first, second};
  config.accessibilityGranted = true;
  config.screenRecordingGranted = true;
  World world(config);
  testing::TestPlatform& p = world.p;
  ASSERT_EQ(p.desktop.workspace.runningApplications("com.test.Twin").size(), 2u);

  const auto windows = world.windowService().getWindows("com.test.Twin");
  ASSERT_EQ(windows.size(), 1u);
  EXPECT_EQ(windows.front().title, "First");
  EXPECT_EQ(windows.front().ownerPID,
            p.desktop.workspace.runningApplications("com.test.Twin").front()->processIdentifier());
}

TEST(MatchAXWindow, ByNumberFirstThenByGeometryWithinTwoPoints) {
  auto ax = [](std::uint32_t id, GlobalPoint at, Size size) {
    AXWindowInfo w;
    w.windowId = id;
    w.position = at;
    w.size = size;
    return w;
  };
  const std::vector<AXWindowInfo> list = {
      ax(7, {0, 0}, {10, 10}), ax(8, {100, 100}, {400, 300}),
      ax(9, {100, 100}, {400, 300}),  // same geometry: the first one wins
  };
  const GlobalRect frame(100, 100, 400, 300);
  struct Case {
    std::uint32_t number;
    GlobalRect bounds;
    int expected;  // index into the list, -1 for none
  } cases[] = {
      {7, frame, 0},                                   // the number wins over the geometry
      {42, frame, 1},                                  // geometry, first in list order
      {42, GlobalRect(101.9, 98.1, 401.9, 298.1), 1},  // 1.9 points off on every side
      {42, GlobalRect(102, 100, 400, 300), -1},        // 2.0 points off
      {42, GlobalRect(100, 100, 400, 302), -1},
  };
  for (const Case& c : cases) {
    const AXWindowInfo* match = WindowThumbnailService::matchAXWindow(c.number, c.bounds, list);
    EXPECT_EQ(match ? match - list.data() : -1, c.expected) << c.number;
  }
}

}  // namespace
}  // namespace brellow
