// The road of a Dock click on the default simulated session, on the virtual clock: the event
// tap, the icon map, the evaluation on a background queue, window toggling and the session's
// answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "app/shared_services.h"
#include "diagnostics/debug_logger.h"
#include "dock/dock_event_monitor.h"
#include "dock/dock_icon_cache_manager.h"
#include "platform/posix/captured_output.h"
#include "platform/sim/control/sim_session_control.h"
#include "platform/sim/model/session_file.h"
#include "platform/sim/model/sim_mac_rules.h"
#include "platform/sim/script/scenario_driver.h"
#include "settings/settings_manager.h"
#include "sim/default_session.h"
#include "support/test_platform.h"

namespace brellow {
namespace {

// A session with the application's Dock click handling on it, after the icon map's first
// refresh. The one place in this file where the services are obtained.
struct DockClickWorld {
  explicit DockClickWorld(const SimSessionConfig& config)
      : p(config),
        driver(p.desktop, p.dispatch, p.dispatch.mainLoop(), testing::catchUpSeconds(config)) {
    services.start();
    monitor->start();
    driver.settle();  // the first refresh of the icon map
  }

  testing::TestPlatform p;
  SharedServices services{p.platform()};
  std::unique_ptr<DockEventMonitor> newMonitor() { return services.makeDockEventMonitor(); }
  DockIconCacheManager& iconMap() { return services.dockIconCacheManager(); }
  DebugLogger& logger() { return services.debugLogger(); }

  std::unique_ptr<DockEventMonitor> monitor = newMonitor();
  ScenarioDriver driver;
  std::vector<std::string> clicks;  // "bundleId action" of each "DockIconClicked"
  int hideRequests = 0;
  NotificationToken clicked =
      p.notifications.addObserver(kDockIconClicked, [this](const Notification& n) {
        clicks.push_back(n.value<std::string>("bundleId").value_or("?") + " " +
                         n.value<std::string>("action").value_or("?"));
      });
  NotificationToken hide = p.notifications.addObserver(
      kHidePreviewBarForcefully, [this](const Notification&) { ++hideRequests; });
};

struct DockClickTest : ::testing::Test, DockClickWorld {
  explicit DockClickTest(const SimSessionConfig& config = testing::defaultSessionConfig())
      : DockClickWorld(config) {}

  void SetUp() override { ASSERT_FALSE(iconMap().cachedIcons()->empty()); }
  bool windowOnScreen(const char* bundleId, const char* title) {
    auto w = p.session.findWindow(bundleId, title);
    return w && w->onScreen;
  }
  bool minimized(const char* bundleId, const char* title) {
    auto w = p.session.findWindow(bundleId, title);
    return w && w->minimized;
  }
  PressRecord::Fate lastFate() { return driver.presses().back().fate; }
  // Every window the session has, by number: a step that loses or duplicates one changes it.
  std::vector<std::uint32_t> windowNumbers() {
    std::vector<std::uint32_t> numbers;
    for (const SimWindowState& w : p.session.windows()) numbers.push_back(w.number);
    std::sort(numbers.begin(), numbers.end());
    return numbers;
  }
  std::string logText() {
    logger().flush();
    std::string all;
    for (const auto& line : p.output.lines()) all += line + "\n";
    return all;
  }
};

// The logic's own timers against each other (the debounce, the evaluation's deadline): on the
// session whose calls take no time, so only those timers decide.
struct DockClickTimersTest : DockClickTest {
  DockClickTimersTest() : DockClickTest(testing::instantSessionConfig()) {}
};

TEST_F(DockClickTest, FrontmostApplicationIsHiddenThenBroughtBack) {
  ASSERT_EQ(driver.frontmostBundleId(), "com.apple.Safari");
  ASSERT_TRUE(driver.clickDockItem("com.apple.Safari"));
  EXPECT_EQ(lastFate(), PressRecord::Fate::swallowedByTap);
  EXPECT_EQ(clicks, (std::vector<std::string>{"com.apple.Safari toggle"}));
  EXPECT_TRUE(p.session.runningApplication("com.apple.Safari")->hidden);
  EXPECT_FALSE(windowOnScreen("com.apple.Safari", "Apple"));

  driver.advance(0.6);
  ASSERT_TRUE(driver.clickDockItem("com.apple.Safari"));
  EXPECT_EQ(lastFate(), PressRecord::Fate::swallowedByTap);  // hidden: something to show
  EXPECT_EQ(clicks.back(), "com.apple.Safari activate");
  EXPECT_EQ(driver.frontmostBundleId(), "com.apple.Safari");
  EXPECT_TRUE(windowOnScreen("com.apple.Safari", "Apple"));
}

// The tap claims only presses; the Dock acts on the release. A press the tap lets through (an
// application that is not running) launches nothing until the button comes up; a press it
// swallows leaves the Dock nothing to act on at the release.
TEST_F(DockClickTest, APressLetThroughActsOnReleaseAndASwallowedOneNotAtAll) {
  ASSERT_TRUE(driver.movePointerToDockItem("com.apple.Music"));
  driver.press();
  EXPECT_EQ(lastFate(), PressRecord::Fate::reachedSystem);
  EXPECT_FALSE(p.session.runningApplication("com.apple.Music"));
  driver.release();
  EXPECT_TRUE(p.session.runningApplication("com.apple.Music"));
  EXPECT_EQ(driver.frontmostBundleId(), "com.apple.Music");

  driver.advance(0.6);
  ASSERT_TRUE(driver.movePointerToDockItem("com.apple.Music"));
  driver.press();  // frontmost with a window: toggled, the press swallowed
  EXPECT_EQ(lastFate(), PressRecord::Fate::swallowedByTap);
  driver.release();
  EXPECT_TRUE(p.session.runningApplication("com.apple.Music")->hidden);
  EXPECT_EQ(clicks, (std::vector<std::string>{"com.apple.Music toggle"}));
}

TEST_F(DockClickTest, BackgroundApplicationComesForwardWithItsWindowsUnminimized) {
  ASSERT_TRUE(minimized("com.apple.TextEdit", "Draft Letter.rtf"));
  driver.clickDockItem("com.apple.TextEdit");
  driver.settle();
  EXPECT_EQ(clicks, (std::vector<std::string>{"com.apple.TextEdit activate"}));
  EXPECT_EQ(driver.frontmostBundleId(), "com.apple.TextEdit");
  EXPECT_FALSE(minimized("com.apple.TextEdit", "Draft Letter.rtf"));
  EXPECT_TRUE(windowOnScreen("com.apple.TextEdit", "Draft Letter.rtf"));
}

// This application's settings window (or an alert) took the front from Safari: Safari's windows
// are still on screen, but a click on its icon brings it forward instead of hiding it.
TEST_F(DockClickTest, TheApplicationInFrontBeforeThisOneActivatedIsActivatedNotHidden) {
  // Each step waits out the slowest session's lags before it looks.
  p.desktop.currentApplication.activate(true);
  driver.advance(0.5);
  ASSERT_EQ(driver.frontmostBundleId(), "com.brellow.app");
  driver.clickDockItem("com.apple.Safari");
  driver.advance(0.6);
  EXPECT_EQ(clicks, (std::vector<std::string>{"com.apple.Safari activate"}));
  EXPECT_EQ(driver.frontmostBundleId(), "com.apple.Safari");
  EXPECT_FALSE(p.session.runningApplication("com.apple.Safari")->hidden);
  EXPECT_TRUE(windowOnScreen("com.apple.Safari", "Apple"));
  driver.clickDockItem("com.apple.Safari");  // in front again: now it toggles
  driver.advance(0.6);
  EXPECT_EQ(clicks.back(), "com.apple.Safari toggle");
  EXPECT_TRUE(p.session.runningApplication("com.apple.Safari")->hidden);
}

// The clicked application quits after a few of the calls that restore, hide or minimize its
// windows: the other applications keep every window, nothing is thrown, and it is either opened
// again at once (toggling found no windows) or the next click on its icon reaches the Dock,
// which launches it.
TEST(DockClickFaults, AnApplicationThatQuitsBetweenTwoCallsLosesNothingElsewhere) {
  struct Case {
    const char* bundleId;
    const char* what;
  } cases[] = {
      {"com.apple.TextEdit", "restore from the background"},
      {"com.apple.Safari", "hide the frontmost"},
      {"com.apple.finder", "minimize the Finder's windows"},
  };
  for (const Case& c : cases) {
    int quits = 0;
    for (int calls : {0, 1, 2, 3, 5, 8}) {
      SCOPED_TRACE(std::string(c.what) + ", quits after " + std::to_string(calls));
      DockClickWorld w(testing::defaultSessionConfig());
      if (std::string(c.bundleId) == kFinderBundleId)
        w.p.session.activateApplication(w.p.session.runningApplication(c.bundleId)->pid, 0);
      w.driver.advance(0.5);
      auto othersWindows = [&] {
        std::vector<std::uint32_t> numbers;
        for (const SimWindowState& window : w.p.session.windows())
          if (window.bundleId != c.bundleId) numbers.push_back(window.number);
        return numbers;
      };
      const auto before = othersWindows();
      const pid_t pid = w.p.session.runningApplication(c.bundleId)->pid;
      ASSERT_TRUE(w.p.control.setQuitAfterCalls(c.bundleId, calls));
      EXPECT_NO_THROW(w.driver.clickDockItem(c.bundleId));
      w.driver.settle();
      w.driver.advance(1);
      EXPECT_EQ(othersWindows(), before);
      // Quit before the windows were read, it has none: toggling opens it again, as the Dock
      // would for an application that is not running.
      const auto now = w.p.session.runningApplication(c.bundleId);
      if (now && now->pid == pid) continue;
      ++quits;
      if (now) continue;
      ASSERT_TRUE(w.driver.clickDockItem(c.bundleId));
      EXPECT_EQ(w.driver.presses().back().fate, PressRecord::Fate::reachedSystem);
      EXPECT_TRUE(w.p.session.runningApplication(c.bundleId)) << "launched by the Dock";
    }
    EXPECT_GT(quits, 0) << c.what << ": the click made no call that quit it";
  }
}

TEST_F(DockClickTest, FinderHasItsWindowsMinimizedThenRestored) {
  p.session.activateApplication(p.session.runningApplication("com.apple.finder")->pid, 0);
  driver.clickDockItem("com.apple.finder");
  driver.settle();
  EXPECT_EQ(clicks.back(), "com.apple.finder toggle");
  EXPECT_TRUE(minimized("com.apple.finder", "Recents"));
  EXPECT_TRUE(minimized("com.apple.finder", "Documents"));

  driver.advance(0.2);
  driver.clickDockItem("com.apple.finder");
  driver.settle();
  EXPECT_EQ(lastFate(), PressRecord::Fate::swallowedByTap);
  EXPECT_FALSE(minimized("com.apple.finder", "Recents"));
  EXPECT_FALSE(minimized("com.apple.finder", "Documents"));
}

// Putting an application's windows away and bringing them back keeps the order they had,
// front to back: also after one of them was brought forward, and for the Finder, whose
// windows are minimized and restored one by one.
TEST(DockClickOrder, WindowsComeBackInTheOrderTheyHad) {
  struct Case {
    const char* what;
    const char* bundleId;
    const char* before;  // a script run first
    std::vector<std::string> order;
  };
  const Case cases[] = {
      {"hidden and unhidden",
       "com.apple.Safari",
       "",
       {"Apple", "Brellow – Dock previews", "Weather Forecast"}},
      {"after the back window came forward",
       "com.apple.Safari",
       "raise com.apple.Safari \"Weather Forecast\"\nwait 0.6\n",
       {"Weather Forecast", "Apple", "Brellow – Dock previews"}},
      {"the Finder, minimized and restored",
       "com.apple.finder",
       "switch com.apple.finder\nwait 0.6\n",
       {"Recents", "Documents"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DockClickWorld world(testing::defaultSessionConfig());
    auto order = [&] {
      std::vector<std::string> titles;
      for (const SimWindowState& w : world.p.session.windows())
        if (w.bundleId == c.bundleId && w.onScreen) titles.push_back(w.title);
      return titles;
    };
    CapturedOutput out;
    ASSERT_EQ(world.driver.run(parseScenarioScript(c.before, "t").commands.value(), out), 0)
        << out.text();
    ASSERT_EQ(order(), c.order);
    ASSERT_TRUE(world.driver.clickDockItem(c.bundleId));
    world.driver.advance(0.6);
    ASSERT_TRUE(order().empty());
    ASSERT_TRUE(world.driver.clickDockItem(c.bundleId));
    world.driver.advance(0.6);
    EXPECT_EQ(order(), c.order);
  }
}

TEST_F(DockClickTest, PressesThatPassToTheDock) {
  struct Case {
    const char* name;
    const char* bundleId;
  } cases[] = {
      {"not running: the Dock launches it", "com.apple.Music"},
      {"windows too small to count", "com.apple.Stickies"},
  };
  for (const Case& c : cases) {
    driver.advance(1);
    const double before = monitor->lastProcessedTime();
    ASSERT_TRUE(driver.clickDockItem(c.bundleId)) << c.name;
    EXPECT_EQ(lastFate(), PressRecord::Fate::reachedSystem) << c.name;
    EXPECT_TRUE(clicks.empty()) << c.name;
    if (std::string(c.bundleId) == "com.apple.Music") {
      EXPECT_EQ(monitor->lastProcessedTime(), before) << c.name;
      EXPECT_TRUE(p.session.runningApplication("com.apple.Music")) << "launched by the Dock";
    }
  }
}

TEST_F(DockClickTest, HiddenApplicationAndWindowlessFinderAreHandled) {
  driver.clickDockItem("com.apple.Notes");  // hidden: none of its windows on screen
  driver.settle();
  EXPECT_EQ(lastFate(), PressRecord::Fate::swallowedByTap);
  EXPECT_FALSE(p.session.runningApplication("com.apple.Notes")->hidden);

  for (const char* title : {"Recents", "Documents"})
    p.session.closeWindow(p.session.findWindow("com.apple.finder", title)->number);
  driver.advance(0.6);
  driver.clickDockItem("com.apple.finder");
  EXPECT_EQ(lastFate(), PressRecord::Fate::swallowedByTap);
  EXPECT_EQ(clicks.back(), "com.apple.finder activate");
}

TEST_F(DockClickTimersTest, SecondPressWithinTheDebounceReachesTheDock) {
  driver.clickDockItem("com.apple.TextEdit");
  driver.advance(0.05);
  driver.clickDockItem("com.apple.TextEdit");
  ASSERT_EQ(driver.presses().size(), 2u);
  EXPECT_EQ(driver.presses()[0].fate, PressRecord::Fate::swallowedByTap);
  EXPECT_EQ(driver.presses()[1].fate, PressRecord::Fate::reachedSystem);
  EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(DockClickTest, RightPressInTheDockAsksThePreviewToCloseAndPasses) {
  driver.clickDockItem("com.apple.Safari", MouseButton::right);
  driver.settle();
  EXPECT_EQ(hideRequests, 1);
  EXPECT_EQ(lastFate(), PressRecord::Fate::reachedSystem);
  EXPECT_TRUE(clicks.empty());
}

TEST_F(DockClickTimersTest, LateEvaluationLetsThePressPassButStillActs) {
  p.dispatch.setGlobalLatency(QualityOfService::userInteractive, 0.02);
  driver.clickDockItem("com.apple.Safari");
  EXPECT_EQ(driver.presses().back().fate, PressRecord::Fate::reachedSystem);
  driver.advance(0.05);
  EXPECT_EQ(clicks, (std::vector<std::string>{"com.apple.Safari toggle"}));
  EXPECT_TRUE(p.session.runningApplication("com.apple.Safari")->hidden);
}

TEST_F(DockClickTest, TapDisabledBySystemIsLoggedAndEnabledAgain) {
  p.desktop.eventTaps.disableBySystem(CGEventType::tapDisabledByTimeout);
  EXPECT_FALSE(monitor->isAlive());
  driver.click({700, 400});  // the next event carries the notice
  EXPECT_TRUE(monitor->isAlive());
  EXPECT_NE(logText().find("⚠️ [DockMonitor] EventTap disabled by timeout, re-enabling..."),
            std::string::npos);
}

// A window list that takes 2 s holds the tap's callback past the system's 1 s timeout: the
// press goes on to the Dock, and the notice comes at once, not with the next event.
TEST_F(DockClickTest, ALateCallbackHearsOfItsTimeoutAtOnce) {
  SimTiming timing = p.control.timing();
  timing.windowListCost = 2;
  p.control.setTiming(timing);
  driver.clickDockItem("com.apple.TextEdit");
  EXPECT_EQ(lastFate(), PressRecord::Fate::reachedSystem);
  EXPECT_TRUE(monitor->isAlive());
  EXPECT_NE(logText().find("⚠️ [DockMonitor] EventTap disabled by timeout, re-enabling..."),
            std::string::npos);
}

TEST_F(DockClickTest, NoPermissionNoTap) {
  monitor->stop();
  ASSERT_TRUE(p.desktop.eventTaps.taps().empty());
  p.control.setAccessibilityTrusted(false);
  auto another = newMonitor();
  another->start();
  EXPECT_TRUE(p.desktop.eventTaps.taps().empty());
  EXPECT_FALSE(another->isAlive());

  // With the permission back the monitor still has no tap (the health check builds a new
  // monitor): a press on an icon reaches the Dock.
  p.control.setAccessibilityTrusted(true);
  EXPECT_FALSE(another->isAlive());
  driver.clickDockItem("com.apple.TextEdit");
  EXPECT_EQ(lastFate(), PressRecord::Fate::reachedSystem);
  EXPECT_EQ(driver.presses().back().outcome.target, SimClickTarget::dockItem);
  EXPECT_TRUE(clicks.empty());
}

// Without the window list no application can be seen to show a window: a press on a running,
// unhidden application other than the Finder goes on to the Dock, which activates it and leaves
// its minimized windows as they are. A hidden application and the Finder are still taken, but
// the frontmost Finder's toggle finds no windows listed and only activates it. Once the list is
// back, the windows left minimized come back with the next click.
TEST_F(DockClickTest, WithoutTheWindowListOnlyHiddenApplicationsAndTheFinderAreTaken) {
  const auto windowsBefore = windowNumbers();
  p.control.setWindowListAvailable(false);
  struct Step {
    const char* bundleId;
    std::optional<std::string> click;  // the "DockIconClicked" posted, if the press is taken
  } steps[] = {
      {"com.apple.Safari", std::nullopt},  // frontmost: the Dock's activation changes nothing
      {"com.apple.TextEdit", std::nullopt},
      {"com.apple.Notes", "com.apple.Notes activate"},  // hidden
      {"com.apple.finder", "com.apple.finder activate"},
      {"com.apple.finder", "com.apple.finder toggle"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.click.value_or(step.bundleId));
    driver.advance(0.6);
    const std::size_t clicksBefore = clicks.size();
    ASSERT_TRUE(driver.clickDockItem(step.bundleId));
    driver.settle();
    EXPECT_EQ(lastFate(),
              step.click ? PressRecord::Fate::swallowedByTap : PressRecord::Fate::reachedSystem);
    EXPECT_EQ(clicks.size(), clicksBefore + (step.click ? 1 : 0));
    if (step.click) {
      EXPECT_EQ(clicks.back(), *step.click);
    }
    EXPECT_EQ(driver.frontmostBundleId(), step.bundleId);
    EXPECT_FALSE(p.session.runningApplication(step.bundleId)->hidden);
  }
  EXPECT_TRUE(windowOnScreen("com.apple.Safari", "Apple"));
  EXPECT_TRUE(minimized("com.apple.TextEdit", "Draft Letter.rtf"));  // the Dock only activated it
  EXPECT_TRUE(windowOnScreen("com.apple.Notes", "Notes"));
  EXPECT_TRUE(windowOnScreen("com.apple.finder", "Recents"));  // the toggle minimized nothing
  EXPECT_TRUE(windowOnScreen("com.apple.finder", "Documents"));
  EXPECT_EQ(windowNumbers(), windowsBefore);

  p.control.setWindowListAvailable(true);
  driver.advance(0.6);
  driver.clickDockItem("com.apple.TextEdit");
  driver.settle();
  EXPECT_EQ(clicks.back(), "com.apple.TextEdit activate");
  EXPECT_FALSE(minimized("com.apple.TextEdit", "Draft Letter.rtf"));
  EXPECT_EQ(windowNumbers(), windowsBefore);
}

// The evaluation counts a window-list row only when it can read the owner, the layer, the alpha
// and the bounds; the other keys do not matter to it. With a fault on each of Safari's windows,
// a row that does not count leaves Safari nothing on screen: the press goes on to the Dock, which
// activates Safari (it is in front already: nothing moves). A row without its number or its
// on-screen flag still counts, so the press is taken, but the toggle's enumeration drops such a
// window, finds none listed and only activates Safari: it is not hidden.
TEST(DockClickEvaluation, ARowWithAMissingOrWrongKeyDoesNotCountAsAWindowOnScreen) {
  struct Case {
    std::string_view key;
    SimKeyFault fault;
    bool onEveryWindow;  // else on the front one only
    bool taken;
    bool hidden;
  } cases[] = {
      {kCGWindowBounds, SimKeyFault::missing, true, false, false},
      {kCGWindowBounds, SimKeyFault::wrongType, true, false, false},
      {kCGWindowLayer, SimKeyFault::missing, true, false, false},
      {kCGWindowLayer, SimKeyFault::wrongType, true, false, false},
      {kCGWindowAlpha, SimKeyFault::missing, true, false, false},
      {kCGWindowAlpha, SimKeyFault::wrongType, true, false, false},
      {kCGWindowOwnerPID, SimKeyFault::missing, true, false, false},
      {kCGWindowOwnerPID, SimKeyFault::wrongType, true, false, false},
      {kCGWindowNumber, SimKeyFault::missing, true, true, false},
      {kCGWindowIsOnscreen, SimKeyFault::missing, true, true, false},
      {kCGWindowName, SimKeyFault::wrongType, true, true, true},
      {kCGWindowBounds, SimKeyFault::missing, false, true, true},  // the other two count
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.key << (c.fault == SimKeyFault::missing ? " missing" : " of another type")
                 << (c.onEveryWindow ? " on every window" : " on the front window"));
    DockClickWorld world(testing::defaultSessionConfig());
    SimSession& session = world.p.session;
    SimSessionControl& control = world.p.control;
    ASSERT_EQ(world.driver.frontmostBundleId(), "com.apple.Safari");
    std::vector<std::uint32_t> safari;
    for (const SimWindowState& w : session.windows())
      if (w.bundleId == "com.apple.Safari") safari.push_back(w.number);
    ASSERT_EQ(safari.size(), 3u);
    const std::size_t windowsBefore = session.windows().size();
    for (std::size_t i = 0; i < (c.onEveryWindow ? safari.size() : 1); ++i)
      control.setWindowKeyFault(safari[i], std::string(c.key), c.fault);

    world.driver.clickDockItem("com.apple.Safari");
    world.driver.settle();
    EXPECT_EQ(world.driver.presses().back().fate == PressRecord::Fate::swallowedByTap, c.taken);
    EXPECT_EQ(world.clicks.size(), c.taken ? 1u : 0u);
    EXPECT_EQ(session.runningApplication("com.apple.Safari")->hidden, c.hidden);
    EXPECT_EQ(world.driver.frontmostBundleId() == "com.apple.Safari", !c.hidden);
    EXPECT_EQ(session.windows().size(), windowsBefore);
    for (std::uint32_t n : safari) EXPECT_TRUE(session.window(n)) << n;
  }
}

// The callback waits at most 10 ms for the evaluation, so however slow the evaluation, the tap
// stays well within the system's timeout for callbacks (a second). Were that timeout shorter
// than the wait, the system would disable the tap for its late callback: the notice is logged,
// the tap enabled again, and the late press's action still happens.
TEST(DockClickFaults, ATapDisabledForItsLateCallbackIsEnabledAgain) {
  struct Case {
    const char* name;
    double callbackTimeout;
    double evaluationLatency;
    int notices;
  } cases[] = {
      {"the system's timeout, a very slow evaluation", 1.0, 5.0, 0},
      {"a timeout shorter than the callback's wait", 0.005, 0.02, 1},
  };
  const std::string notice = "⚠️ [DockMonitor] EventTap disabled by timeout, re-enabling...";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DockClickWorld world(testing::instantSessionConfig());
    ScenarioDriver& driver = world.driver;
    world.p.desktop.eventTaps.setCallbackTimeout(c.callbackTimeout);
    world.p.dispatch.setGlobalLatency(QualityOfService::userInteractive, c.evaluationLatency);

    driver.clickDockItem("com.apple.Safari");
    EXPECT_EQ(driver.presses().back().fate, PressRecord::Fate::reachedSystem);  // too late
    driver.advance(c.evaluationLatency + 0.1);
    EXPECT_EQ(world.clicks, (std::vector<std::string>{"com.apple.Safari toggle"}));
    EXPECT_TRUE(world.p.session.runningApplication("com.apple.Safari")->hidden);

    // Whatever the system did to the tap, the next events find it working.
    world.p.dispatch.setGlobalLatency(QualityOfService::userInteractive, 0);
    driver.click({700, 400});
    driver.advance(0.6);
    driver.clickDockItem("com.apple.TextEdit");
    EXPECT_EQ(driver.presses().back().fate, PressRecord::Fate::swallowedByTap);
    EXPECT_TRUE(world.monitor->isAlive());
    world.logger().flush();
    const auto lines = world.p.output.lines();
    EXPECT_EQ(std::count_if(
                  lines.begin(), lines.end(),
                  [&](const std::string& line) { return line.find(notice) != std::string::npos; }),
              c.notices);
  }
}

// On a kinder macOS (one rule switched off at a time) Dock clicks put every window away and
// bring it back as on macOS itself, and leave the windows in the same order: raising a window
// brings its whole application with one rule off, activation every window with another, but
// the toggling raises each window it brings back itself. No window it minimizes here lacks a
// minimize button, and the window list's names and on-screen flags are not what a Dock click
// reads.
TEST(DockClickWithARuleOff, EveryWindowPutAwayComesBackAndNoneIsLostOrDuplicated) {
  std::vector<std::string_view> rules{""};
  for (const auto& [name, member] : kSimMacRules) rules.push_back(name);
  std::vector<std::string> ordersOnMacOS;  // the windows on screen after each step, every rule on
  for (std::string_view rule : rules) {
    SCOPED_TRACE(rule.empty() ? std::string("every rule on") : std::string(rule) + " off");
    SimSessionConfig config = testing::defaultSessionConfig();
    if (!rule.empty()) config.macOS.*simMacRule(rule) = false;
    DockClickWorld world(config);
    SimSession& session = world.p.session;
    ScenarioDriver& driver = world.driver;
    std::vector<std::uint32_t> numbers;
    for (const SimWindowState& w : session.windows()) numbers.push_back(w.number);
    std::sort(numbers.begin(), numbers.end());
    auto click = [&](const char* bundleId, const std::string& expected) {
      driver.advance(0.6);
      driver.clickDockItem(bundleId);
      driver.settle();
      EXPECT_EQ(driver.presses().back().fate, PressRecord::Fate::swallowedByTap) << expected;
      EXPECT_EQ(world.clicks.back(), std::string(bundleId) + " " + expected);
      std::vector<std::uint32_t> now;
      for (const SimWindowState& w : session.windows()) now.push_back(w.number);
      std::sort(now.begin(), now.end());
      EXPECT_EQ(now, numbers) << bundleId << " " << expected;
    };
    auto state = [&](const char* bundleId, const char* title) {
      return session.findWindow(bundleId, title).value_or(SimWindowState{});
    };
    std::size_t step = 0;
    auto sameOrderAsOnMacOS = [&] {
      std::string order;
      for (const SimWindowState& w : session.windows())
        if (w.onScreen) order += w.title + " | ";
      if (rule.empty()) ordersOnMacOS.push_back(order);
      EXPECT_EQ(order, ordersOnMacOS.at(step)) << "step " << step;
      ++step;
    };

    click("com.apple.Safari", "toggle");
    EXPECT_TRUE(session.runningApplication("com.apple.Safari")->hidden);
    for (const char* title : {"Apple", "Brellow – Dock previews", "Weather Forecast"})
      EXPECT_FALSE(state("com.apple.Safari", title).onScreen) << title;
    click("com.apple.Safari", "activate");
    for (const char* title : {"Apple", "Brellow – Dock previews", "Weather Forecast"})
      EXPECT_TRUE(state("com.apple.Safari", title).onScreen) << title;
    sameOrderAsOnMacOS();

    click("com.apple.TextEdit", "activate");
    EXPECT_TRUE(state("com.apple.TextEdit", "Draft Letter.rtf").onScreen);
    EXPECT_TRUE(state("com.apple.TextEdit", "Old Notes.txt").onOtherDesktop);
    sameOrderAsOnMacOS();

    click(kFinderBundleId, "activate");
    sameOrderAsOnMacOS();
    click(kFinderBundleId, "toggle");
    EXPECT_TRUE(state(kFinderBundleId, "Recents").minimized);
    EXPECT_TRUE(state(kFinderBundleId, "Documents").minimized);
    click(kFinderBundleId, "toggle");
    EXPECT_TRUE(state(kFinderBundleId, "Recents").onScreen);
    EXPECT_TRUE(state(kFinderBundleId, "Documents").onScreen);
    sameOrderAsOnMacOS();
  }
}

// With the Finder's windows unreadable a click can neither put them away nor restore them: a
// click on the Finder in the background only activates it; one on the frontmost Finder lists
// none of its windows (the minimized ones are off screen) and reopens it, and the Finder opens a
// new window. The minimized windows stay minimized, and once they can be read again the Finder's
// own toggle brings them back: at the next click, or, with the new window in front, at the one
// after (the first puts the new window away).
TEST(DockClickFaults, TheFindersWindowsUnreadableAreNeitherRestoredNorLost) {
  struct Case {
    const char* name;
    bool finderInFront;
    std::size_t newWindows;  // what the click under the fault added
    int clicksToRestore;     // afterwards
  } cases[] = {
      {"the Finder in the background", false, 0, 1},
      {"the Finder in front", true, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DockClickWorld world(testing::defaultSessionConfig());
    SimSession& session = world.p.session;
    SimSessionControl& control = world.p.control;
    ScenarioDriver& driver = world.driver;
    const std::uint32_t recents = session.findWindow(kFinderBundleId, "Recents")->number;
    const std::uint32_t documents = session.findWindow(kFinderBundleId, "Documents")->number;
    for (std::uint32_t n : {recents, documents}) ASSERT_TRUE(session.setWindowMinimized(n, true));
    if (c.finderInFront)
      session.activateApplication(session.runningApplication(kFinderBundleId)->pid, 0);
    const std::size_t windowsBefore = session.windows().size();
    control.addReadFault({kFinderBundleId, std::nullopt, "AXWindows", AXError::cannotComplete});

    driver.clickDockItem(kFinderBundleId);
    driver.settle();
    EXPECT_EQ(driver.presses().back().fate, PressRecord::Fate::swallowedByTap);
    EXPECT_EQ(world.clicks.back(),
              std::string(kFinderBundleId) + (c.finderInFront ? " toggle" : " activate"));
    EXPECT_EQ(driver.frontmostBundleId(), kFinderBundleId);
    EXPECT_TRUE(session.window(recents)->minimized);
    EXPECT_TRUE(session.window(documents)->minimized);
    EXPECT_EQ(session.windows().size(), windowsBefore + c.newWindows);
    EXPECT_GT(control.readFaultHits(), 0);

    control.clearReadFaults();
    for (int click = 0; click < c.clicksToRestore; ++click) {
      driver.advance(0.6);
      driver.clickDockItem(kFinderBundleId);
      driver.settle();
      EXPECT_EQ(world.clicks.back(), std::string(kFinderBundleId) + " toggle");
    }
    EXPECT_FALSE(session.window(recents)->minimized);
    EXPECT_FALSE(session.window(documents)->minimized);
    EXPECT_TRUE(session.window(recents)->onScreen);
    EXPECT_TRUE(session.window(documents)->onScreen);
    EXPECT_EQ(session.windows().size(), windowsBefore + c.newWindows);
  }
}

}  // namespace
}  // namespace brellow

namespace brellow {
namespace {

// With a Dock tile for each minimized window, minimizing the Finder's two windows slides every
// icon along. The map is read again once the Dock has settled, so the next clicks land on the
// icons where they now are: on a stale map a press on one icon counts for its neighbour.
TEST(DockClickWithMinimizedTiles, TheNextClickFindsEveryIconWhereItNowIs) {
  SimSessionConfig config = testing::defaultSessionConfig();
  config.dockExtras.minimizedTiles = true;
  DockClickWorld world(config);
  ScenarioDriver& driver = world.driver;
  SimSession& session = world.p.session;
  session.activateApplication(session.runningApplication("com.apple.finder")->pid, 0);
  driver.advance(testing::catchUpSeconds(config));
  const GlobalRect notesBefore = *session.dockItemFrame("com.apple.Notes");

  driver.clickDockItem("com.apple.finder");
  driver.advance(kDockSettleDelay + 0.05);
  ASSERT_TRUE(session.findWindow("com.apple.finder", "Recents")->minimized);
  ASSERT_NE(*session.dockItemFrame("com.apple.Notes"), notesBefore);  // the icons moved
  for (const DockIconInfo& icon : *world.iconMap().cachedIcons())
    EXPECT_EQ(icon.frame, session.dockItemFrame(icon.bundleId)) << icon.bundleId;

  driver.clickDockItem("com.apple.Notes");  // hidden: brought forward, not its neighbour
  driver.advance(kDockSettleDelay + 0.05);
  EXPECT_EQ(world.clicks.back(), "com.apple.Notes activate");
  EXPECT_FALSE(session.runningApplication("com.apple.Notes")->hidden);

  session.activateApplication(session.runningApplication("com.apple.finder")->pid, 0);
  driver.advance(testing::catchUpSeconds(config) + 0.6);
  driver.clickDockItem("com.apple.finder");
  driver.advance(kDockSettleDelay + 0.05);
  EXPECT_EQ(world.clicks.back(), "com.apple.finder toggle");
  EXPECT_FALSE(session.findWindow("com.apple.finder", "Recents")->minimized);
  EXPECT_FALSE(session.findWindow("com.apple.finder", "Documents")->minimized);
}

TEST_F(DockClickTest, DockRestartingKeepsTheLastMap) {
  const auto before = iconMap().cachedIcons();
  p.control.setDockRunning(false);
  driver.advance(3.1);
  EXPECT_EQ(iconMap().cachedIcons()->size(), before->size());
  EXPECT_EQ(iconMap().getBundleId(before->front().frame.origin), before->front().bundleId);
}

}  // namespace
}  // namespace brellow

namespace brellow {
namespace {

// Windows that do not count: too transparent (alpha 0.1 or less) or too small; the press then
// goes on to the Dock, which activates the application itself.
TEST(DockClickEvaluation, TransparentOrSmallWindowsLeaveThePressToTheDock) {
  struct Case {
    const char* name;
    double alpha;
    GlobalRect frame;
    bool taken;
  } cases[] = {
      {"ordinary", 1.0, GlobalRect(100, 100, 800, 600), true},
      {"alpha 0.1", 0.1, GlobalRect(100, 100, 800, 600), false},
      {"alpha 0.11", 0.11, GlobalRect(100, 100, 800, 600), true},
      {"99 points wide", 1.0, GlobalRect(100, 100, 99, 600), false},
      {"100 by 100", 1.0, GlobalRect(100, 100, 100, 100), true},
  };
  for (const Case& c : cases) {
    SimApplicationSpec app;
    app.bundleId = "com.test.Ghost";
    app.name = "Ghost";
    SimWindowSpec window;
    window.title = "Ghost";
    window.alpha = c.alpha;
    window.frame = c.frame;
    app.windows = {window};
    SimSessionConfig config;
    config.accessibilityGranted = true;
    config.applications = {app};
    config.dockItems = {{SimDockItemKind::application, "com.test.Ghost"}};

    DockClickWorld world(config);
    world.driver.clickDockItem("com.test.Ghost");
    EXPECT_EQ(world.driver.presses().back().fate == PressRecord::Fate::swallowedByTap, c.taken)
        << c.name;
  }
}

// The whole road with the Dock on the left and on the right edge, on the shipped sessions: two
// clicks on one icon, each taken, one bringing the application forward and one hiding it.
TEST(DockClickOnEachEdge, AnApplicationIsBroughtForwardAndHidden) {
  struct Case {
    const char* session;
    DockEdge edge;
    const char* bundleId;
    const char* window;     // one of its windows
    bool frontmostAtFirst;  // then the first click hides it, else it brings it forward
  } cases[] = {
      {"left_dock.json", DockEdge::left, "com.apple.TextEdit", "Notes.txt", false},
      {"right_dock.json", DockEdge::right, "com.apple.Safari", "Maps", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.session);
    auto loaded = loadSessionFile(std::string(BRELLOW_SOURCE_DIR "/sessions/") + c.session);
    ASSERT_TRUE(loaded.config) << loaded.error;
    ASSERT_EQ(loaded.config->dockEdge, c.edge);
    DockClickWorld world(*loaded.config);
    ScenarioDriver& driver = world.driver;
    SimSession& session = world.p.session;
    ASSERT_EQ(driver.frontmostBundleId() == c.bundleId, c.frontmostAtFirst);

    const std::string id = c.bundleId;
    std::vector<std::string> expected;
    bool front = c.frontmostAtFirst;
    for (int click = 0; click < 2; ++click) {
      driver.advance(0.6);
      ASSERT_TRUE(driver.clickDockItem(c.bundleId));
      EXPECT_EQ(driver.presses().back().fate, PressRecord::Fate::swallowedByTap) << click;
      expected.push_back(id + (front ? " toggle" : " activate"));
      EXPECT_EQ(world.clicks, expected);
      // A toggle hides the frontmost application; an activation brings it forward.
      front = !front;
      EXPECT_EQ(session.runningApplication(c.bundleId)->hidden, !front) << click;
      EXPECT_EQ(driver.frontmostBundleId() == id, front) << click;
      EXPECT_EQ(session.findWindow(c.bundleId, c.window)->onScreen, front) << click;
    }
  }
}

// A frontmost application with a window and one Dock item at the largest icons (132 points
// across, so part of every icon lies beyond the 100-point band), on `screens` with the Dock on
// `edge` of screen `dockScreen`.
SimSessionConfig wideIconSession(std::vector<SimScreenSpec> screens, DockEdge edge,
                                 std::size_t dockScreen = 0) {
  SimApplicationSpec app;
  app.bundleId = "com.test.Wide";
  app.name = "Wide";
  app.frontmost = true;
  app.windows = {SimWindowSpec{"Wide", GlobalRect(300, 100, 800, 600)}};
  SimSessionConfig config;
  config.screens = std::move(screens);
  config.dockEdge = edge;
  config.dockScreen = dockScreen;
  config.dockTileSize = 128;
  config.accessibilityGranted = true;
  config.applications = {app};
  config.dockItems = {{SimDockItemKind::application, "com.test.Wide"}};
  return config;
}

// A press on the wide icon `fromEdge` points from the edge of `display` (global coordinates):
// taken (the application hides) or left to the Dock.
void expectPressOnTheWideIcon(DockClickWorld& world, const GlobalRect& display, DockEdge edge,
                              double fromEdge, bool taken) {
  const GlobalRect icon = world.p.session.dockItemFrame("com.test.Wide").value();
  GlobalPoint at{icon.midX(), icon.midY()};
  if (edge == DockEdge::bottom) at.y = display.maxY() - fromEdge;
  if (edge == DockEdge::left) at.x = display.minX() + fromEdge;
  if (edge == DockEdge::right) at.x = display.maxX() - fromEdge;
  ASSERT_TRUE(icon.contains(at));
  world.driver.click(at);
  EXPECT_EQ(world.driver.presses().back().fate == PressRecord::Fate::swallowedByTap, taken);
  EXPECT_EQ(world.p.session.runningApplication("com.test.Wide")->hidden, taken);
}

// Only a press within 100 points of the Dock's edge is looked at.
TEST(DockClickOnEachEdge, OnlyPressesWithinAHundredPointsOfTheEdgeAreTaken) {
  struct Case {
    DockEdge edge;
    double fromEdge;
    bool taken;
  } cases[] = {
      {DockEdge::bottom, 99, true},   {DockEdge::bottom, 99.5, true},
      {DockEdge::bottom, 100, false}, {DockEdge::bottom, 101, false},
      {DockEdge::left, 99, true},     {DockEdge::left, 99.5, true},
      {DockEdge::left, 100, false},   {DockEdge::left, 101, false},
      {DockEdge::right, 99, true},    {DockEdge::right, 99.5, true},
      {DockEdge::right, 100, false},  {DockEdge::right, 101, false},
  };
  const Size screen{1440, 900};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "edge " << static_cast<int>(c.edge) << ", " << c.fromEdge << " points from it");
    DockClickWorld world(wideIconSession({SimScreenSpec{screen, 1}}, c.edge));
    expectPressOnTheWideIcon(world, GlobalRect(GlobalPoint{0, 0}, screen), c.edge, c.fromEdge,
                             c.taken);
  }
}

// The same road with the Dock on another display, a 1x one beside a Retina main display (as
// the pointer resting at that display's edge, or the outer edge of the displays, puts it).
TEST(DockClickOnEachDisplay, AnApplicationIsBroughtForwardAndHidden) {
  struct Case {
    const char* session;
    DockEdge edge;
    std::size_t display;
    const char* bundleId;
    const char* window;
    bool frontmostAtFirst;
  } cases[] = {
      {"two_displays.json", DockEdge::bottom, 1, "com.apple.Safari", "Maps", true},
      {"two_displays.json", DockEdge::right, 1, "com.apple.TextEdit", "Shopping List.txt", false},
      {"three_displays.json", DockEdge::bottom, 1, "com.apple.TextEdit", "Shopping List.txt",
       false},
      {"three_displays.json", DockEdge::left, 1, "com.apple.Safari", "Maps", true},
      {"three_displays.json", DockEdge::right, 2, "com.apple.Notes", "Notes", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.session << ", edge " << static_cast<int>(c.edge));
    auto loaded = loadSessionFile(std::string(BRELLOW_SOURCE_DIR "/sessions/") + c.session);
    ASSERT_TRUE(loaded.config) << loaded.error;
    loaded.config->dockEdge = c.edge;
    DockClickWorld world(*loaded.config);
    ScenarioDriver& driver = world.driver;
    SimSession& session = world.p.session;
    if (session.dockScreen() != c.display) {
      ASSERT_EQ(session.moveDockToScreen(c.display), "");
    }
    driver.advance(kDockIconRefreshInterval + 0.1);  // the map reads the Dock where it is
    const GlobalRect display =
        toGlobalSpace(session.screens()[c.display].frame, session.screens()[0].frame.height());
    const GlobalRect icon = session.dockItemFrame(c.bundleId).value();
    ASSERT_TRUE(display.contains({icon.midX(), icon.midY()}));

    bool front = c.frontmostAtFirst;
    for (int click = 0; click < 2; ++click) {
      driver.advance(0.6);
      ASSERT_TRUE(driver.clickDockItem(c.bundleId));
      EXPECT_EQ(driver.presses().back().fate, PressRecord::Fate::swallowedByTap) << click;
      EXPECT_EQ(world.clicks.back(), std::string(c.bundleId) + (front ? " toggle" : " activate"));
      front = !front;
      EXPECT_EQ(session.runningApplication(c.bundleId)->hidden, !front) << click;
      EXPECT_EQ(session.findWindow(c.bundleId, c.window)->onScreen, front) << click;
    }
  }
}

// The band is the Dock display's: 100 points from its edge, wherever that display lies, and
// nothing on the main display's edge.
TEST(DockClickOnEachDisplay, OnlyPressesWithinAHundredPointsOfTheDocksDisplayEdgeAreTaken) {
  struct Case {
    DockEdge edge;
    SimScreenPlace place;  // of the Dock's 1x display beside the main one
    double fromEdge;
    bool taken;
  } cases[] = {
      {DockEdge::bottom, SimScreenPlace::left, 99, true},
      {DockEdge::bottom, SimScreenPlace::left, 100, false},
      {DockEdge::bottom, SimScreenPlace::above, 99.5, true},  // negative global y
      {DockEdge::bottom, SimScreenPlace::above, 101, false},
      {DockEdge::left, SimScreenPlace::left, 99, true},
      {DockEdge::left, SimScreenPlace::left, 100, false},
      {DockEdge::right, SimScreenPlace::right, 99.5, true},
      {DockEdge::right, SimScreenPlace::right, 100, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "edge " << static_cast<int>(c.edge) << ", place "
                                      << static_cast<int>(c.place) << ", " << c.fromEdge);
    SimScreenSpec beside({1280, 800}, 1);
    beside.place = c.place;
    DockClickWorld world(wideIconSession({SimScreenSpec{{1440, 900}, 2}, beside}, c.edge, 1));
    ASSERT_EQ(world.p.session.dockScreen(), 1u);
    expectPressOnTheWideIcon(world, toGlobalSpace(world.p.session.screens()[1].frame, 900), c.edge,
                             c.fromEdge, c.taken);
  }
}

}  // namespace
}  // namespace brellow

namespace brellow {
namespace {

// A thread that stays between lookups, so that it keeps the map it last used.
class LookupThread {
 public:
  explicit LookupThread(const DockIconCacheManager& icons) : icons_(icons) {}
  ~LookupThread() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }
  std::optional<std::string> getBundleId(GlobalPoint point) {
    std::unique_lock lock(mutex_);
    request_ = point;
    answered_ = false;
    changed_.notify_all();
    changed_.wait(lock, [&] { return answered_; });
    return answer_;
  }

 private:
  void run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      changed_.wait(lock, [&] { return stop_ || request_; });
      if (stop_) return;
      const GlobalPoint point = *request_;
      request_.reset();
      lock.unlock();
      auto answer = icons_.getBundleId(point);
      lock.lock();
      answer_ = std::move(answer);
      answered_ = true;
      changed_.notify_all();
    }
  }

  const DockIconCacheManager& icons_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::optional<GlobalPoint> request_;
  std::optional<std::string> answer_;
  bool answered_ = false;
  bool stop_ = false;
  std::thread thread_{[this] { run(); }};
};

// Each thread keeps the map it last hit-tested against; a replacement must reach every one of
// them, the main thread and a worker alike. Frames are half-open: the left and top edges are
// inside, the right and bottom edges outside.
TEST_F(DockClickTest, HitTestsFollowEveryReplacementOfTheMapOnEveryThread) {
  DockIconCacheManager& icons = services.dockIconCacheManager();
  GlobalRect notes;
  for (const auto& icon : *icons.cachedIcons())
    if (icon.bundleId == "com.apple.Notes") notes = icon.frame;
  ASSERT_FALSE(notes.isEmpty());
  const GlobalPoint inside{notes.midX(), notes.midY()};
  LookupThread worker(icons);
  const auto onBothThreads = [&](GlobalPoint point) {
    const auto there = worker.getBundleId(point);
    EXPECT_EQ(icons.getBundleId(point), there);
    return there;
  };

  EXPECT_EQ(onBothThreads(inside), "com.apple.Notes");
  EXPECT_EQ(onBothThreads(notes.origin), "com.apple.Notes");
  EXPECT_NE(onBothThreads({notes.maxX(), notes.midY()}), "com.apple.Notes");
  EXPECT_NE(onBothThreads({notes.midX(), notes.maxY()}), "com.apple.Notes");

  services.settings().setBlacklistedBundleIDs({"com.apple.Notes"});
  driver.advance(3.1);  // the next refresh
  EXPECT_EQ(onBothThreads(inside), std::nullopt);

  services.settings().setBlacklistedBundleIDs({});
  driver.advance(3.1);
  EXPECT_EQ(onBothThreads(inside), "com.apple.Notes");
}

}  // namespace
}  // namespace brellow

namespace brellow {
namespace {

// The system declines every activation Brellow asks for (macOS 14 may): a swallowed Dock click
// still unhides the application and brings its minimized windows back and forward; the
// application itself stays behind the frontmost one. No window is lost or added.
TEST(DockClickFaults, ADeclinedActivationStillBringsTheWindowsBackAndLosesNone) {
  struct Case {
    const char* name;
    const char* bundleId;
    const char* minimizedTitle;  // a window that comes back, or nullptr
  } cases[] = {
      {"in the background, a window minimized", "com.apple.TextEdit", "Draft Letter.rtf"},
      {"hidden", "com.apple.Notes", nullptr},
      {"the Finder in the background, its windows minimized", "com.apple.finder", "Recents"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DockClickWorld world(testing::defaultSessionConfig());
    SimSession& session = world.p.session;
    SimSessionControl& control = world.p.control;
    if (c.minimizedTitle) {
      ASSERT_TRUE(session.setWindowMinimized(
          session.findWindow(c.bundleId, c.minimizedTitle)->number, true));
    }
    if (std::string(c.bundleId) == kFinderBundleId) {
      ASSERT_TRUE(session.setWindowMinimized(
          session.findWindow(kFinderBundleId, "Documents")->number, true));
    }
    const std::optional<std::string> frontBefore = world.driver.frontmostBundleId();
    ASSERT_NE(frontBefore, c.bundleId);
    ASSERT_TRUE(control.setActivationDeclined(c.bundleId, true));
    const std::size_t windowsBefore = session.windows().size();

    world.driver.clickDockItem(c.bundleId);
    world.driver.settle();
    EXPECT_EQ(world.driver.presses().back().fate, PressRecord::Fate::swallowedByTap);
    EXPECT_EQ(world.driver.frontmostBundleId(), frontBefore);
    EXPECT_FALSE(session.runningApplication(c.bundleId)->hidden);
    if (c.minimizedTitle) {
      const auto w = session.findWindow(c.bundleId, c.minimizedTitle);
      EXPECT_FALSE(w->minimized);
      EXPECT_TRUE(w->onScreen);
    }
    EXPECT_EQ(session.windows().size(), windowsBefore);
  }
}

}  // namespace
}  // namespace brellow
