/*
 * Drives AppDelegate through launch, permission changes, health checks, reopening and termination
 * with fake components. The fakes write their calls into one shared journal, so a test can compare
 * the order across components as a single list, usually after clearing away the launch. Permission
 * and defaults are set before launch() where the launch itself should see them. Later polls and
 * health checks run when the test advances the clock.
 */
#include "app/app_delegate.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/accessibility_manager.h"
#include "app/crash_handlers.h"
#include "app/shared_services.h"
#include "diagnostics/debug_logger.h"
#include "support/test_platform.h"

namespace brellow {
namespace {

using Journal = std::vector<std::string>;

// The number in each entry tells a rebuilt monitor from the one it replaces. A test clears alive
// to play a dead event tap.
class FakeDockMonitor final : public DockEventMonitoring {
 public:
  FakeDockMonitor(Journal& journal, int id) : journal_(journal), id_(id) {}
  void start() override { journal_.push_back("dock " + std::to_string(id_) + " start"); }
  void stop() override { journal_.push_back("dock " + std::to_string(id_) + " stop"); }
  bool isAlive() const override { return alive; }
  bool alive = true;

 private:
  Journal& journal_;
  int id_;
};

class FakePreviewController final : public HoverPreviewSwitch {
 public:
  explicit FakePreviewController(Journal& journal) : journal_(journal) {}
  void start() override {
    journal_.push_back("preview start");
    started_ = hoverPreviewEnabled;  // declines when hover preview is off
    // Starting revives the tap, so a single stop and start ends a reported death.
    hoverAlive = true;
  }
  void stop() override {
    journal_.push_back("preview stop");
    started_ = false;
  }
  bool isStarted() const override { return started_; }
  bool isHoverMonitorAlive() const override { return hoverAlive; }
  bool hoverPreviewEnabled = true;
  bool hoverAlive = true;

 private:
  Journal& journal_;
  bool started_ = false;
};

class FakeMenuBar final : public MenuBarControlling {
 public:
  explicit FakeMenuBar(Journal& journal) : journal_(journal) {}
  void showSettingsWindow() override { journal_.push_back("settings window"); }

 private:
  Journal& journal_;
};

// Members are destroyed in reverse order: the delegate goes first, while the preview controller,
// journal, services and platform it works with still exist.
struct AppDelegateTest : ::testing::Test {
  testing::TestPlatform p;
  SharedServices services{p.platform()};
  Journal journal;
  // Not owning: an entry may be dereferenced only while the delegate still holds that monitor.
  std::vector<FakeDockMonitor*> monitors;  // every monitor made, the latest last
  FakePreviewController preview{journal};
  std::unique_ptr<AppDelegate> delegate;

  AppComponents components() {
    AppComponents c;
    c.makeDockEventMonitor = [this] {
      // The number is taken before the push and the "created" entry written after it, so both
      // agree: with no monitors yet, size 0 gives number 1, and the size is 1 once it is stored.
      auto m = std::make_unique<FakeDockMonitor>(journal, static_cast<int>(monitors.size()) + 1);
      monitors.push_back(m.get());
      journal.push_back("dock " + std::to_string(monitors.size()) + " created");
      return m;
    };
    c.hoverPreview = &preview;
    c.makeMenuBarController = [this] {
      journal.push_back("menu bar created");
      return std::make_unique<FakeMenuBar>(journal);
    };
    // Records the call and returns null, so the test process gets no real crash handlers.
    c.installCrashHandlers = [this](DebugLogger&) -> std::unique_ptr<CrashHandlers> {
      journal.push_back("crash handlers");
      return nullptr;
    };
    return c;
  }
  void launch() {
    delegate = std::make_unique<AppDelegate>(services, components());
    delegate->applicationDidFinishLaunching();
    // Lets work queued during the launch finish before the test looks at the journal.
    p.dispatch.runUntilIdle();
  }
  // Flushes first, so lines the logger still holds are in the file. The whole file is read each
  // time, which makes counts taken from it cumulative over the test.
  std::string logFile() {
    services.debugLogger().flush();
    std::ifstream in(p.home / "Library/Logs/Brellow/brellow.log");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static int count(const std::string& text, const std::string& what) {
    int n = 0;
    // Resumes one character after the start of each match, so overlapping matches count as well.
    for (auto i = text.find(what); i != std::string::npos; i = text.find(what, i + 1)) ++n;
    return n;
  }
};

TEST_F(AppDelegateTest, FirstLaunchWithPermissionStartsEverythingInOrder) {
  p.control.setAccessibilityTrusted(true);
  launch();
  // The complete list is compared, so an extra call or two swapped steps fail the test.
  EXPECT_EQ(journal, (Journal{"crash handlers", "menu bar created", "dock 1 created",
                              "dock 1 start", "preview start", "settings window"}));
  EXPECT_EQ(p.output.lines().front(), kAppVersionLine);
  EXPECT_EQ(p.defaults.object(kHasLaunchedBeforeKey), DefaultsValue(true));
  EXPECT_TRUE(delegate->isHealthCheckScheduled());
  const std::string log = logFile();
  EXPECT_NE(log.find("] 🚀 Application launched successfully\n"), std::string::npos);
  EXPECT_EQ(log.find("Brellow Version"), std::string::npos);  // printed, not logged
}

TEST_F(AppDelegateTest, LaterLaunchOpensNoSettingsWindow) {
  p.defaults.set(kHasLaunchedBeforeKey, true);
  launch();
  // Permission is not granted here, which is why the dock and preview entries are missing; the
  // missing settings window comes from the stored launch flag.
  EXPECT_EQ(journal, (Journal{"crash handlers", "menu bar created"}));
}

TEST_F(AppDelegateTest, PermissionGrantedLaterStartsBothWithoutRestartAndRevokeStopsBoth) {
  launch();
  EXPECT_EQ(delegate->dockEventMonitor(), nullptr);
  // Null although components() has already supplied the controller: it is not running without
  // permission.
  EXPECT_EQ(delegate->hoverPreview(), nullptr);
  journal.clear();

  p.control.setAccessibilityTrusted(true);
  p.dispatch.advance(1.0);
  EXPECT_EQ(journal, (Journal{"dock 1 created", "dock 1 start", "preview start"}));
  EXPECT_NE(delegate->dockEventMonitor(), nullptr);

  // A second grant notification while monitoring runs changes nothing.
  journal.clear();
  // Posted by hand with the permission unchanged, so a delegate that started again on every
  // notification would create a second monitor.
  p.notifications.post(kAccessibilityStatusChanged);
  EXPECT_TRUE(journal.empty());
  EXPECT_EQ(monitors.size(), 1u);

  p.control.setAccessibilityTrusted(false);
  p.dispatch.advance(1.0);
  EXPECT_EQ(journal, (Journal{"dock 1 stop", "preview stop"}));
  EXPECT_EQ(delegate->dockEventMonitor(), nullptr);
  EXPECT_EQ(delegate->hoverPreview(), nullptr);
}

TEST_F(AppDelegateTest, HealthCheckRebuildsADeadDockMonitorEveryThirtySeconds) {
  p.control.setAccessibilityTrusted(true);
  launch();
  monitors[0]->alive = false;
  journal.clear();
  // Just under the 30-second interval; the next 0.1 completes it.
  p.dispatch.advance(29.9);
  EXPECT_TRUE(journal.empty());
  p.dispatch.advance(0.1);
  // The dead monitor is stopped before its successor is created, so two are never started at once.
  EXPECT_EQ(journal, (Journal{"dock 1 stop", "dock 2 created", "dock 2 start"}));
  EXPECT_EQ(delegate->dockEventMonitor(), monitors[1]);
  EXPECT_EQ(count(logFile(), "🚨 CRITICAL: DockEventMonitor EventTap is dead! Rebuilding..."), 1);

  // A monitor that comes back dead is found again at the next tick and retried.
  monitors[1]->alive = false;
  p.dispatch.advance(30);
  EXPECT_EQ(monitors.size(), 3u);
  // Two in total: the log still holds the line from the first rebuild.
  EXPECT_EQ(count(logFile(), "DockEventMonitor EventTap is dead!"), 2);
}

TEST_F(AppDelegateTest, HealthCheckCyclesThePreviewControllerWhenItsHoverTapIsDead) {
  p.control.setAccessibilityTrusted(true);
  launch();
  preview.hoverAlive = false;
  journal.clear();
  p.dispatch.advance(30);
  // Unlike the dock monitor, the controller is not replaced: the same object is stopped and
  // started.
  EXPECT_EQ(journal, (Journal{"preview stop", "preview start"}));
  EXPECT_EQ(count(logFile(), "🚨 CRITICAL: HoverEventMonitor EventTap is dead! Rebuilding..."), 1);
}

TEST_F(AppDelegateTest, HoverPreviewSwitchedOffIsNeverReportedDead) {
  preview.hoverPreviewEnabled = false;
  preview.hoverAlive = false;
  p.control.setAccessibilityTrusted(true);
  launch();
  journal.clear();
  p.dispatch.advance(300);
  EXPECT_TRUE(journal.empty());
  EXPECT_EQ(count(logFile(), "HoverEventMonitor"), 0);
}

TEST_F(AppDelegateTest, HealthCheckLeavesAnAbsentMonitorAbsent) {
  launch();  // no permission
  // Long enough for three health checks. None may take a missing monitor for a dead one and build
  // it without permission.
  p.dispatch.advance(90);
  EXPECT_EQ(monitors.size(), 0u);
}

TEST_F(AppDelegateTest, TerminationLogsFlushesAndStopsWithoutReleasing) {
  p.control.setAccessibilityTrusted(true);
  launch();
  journal.clear();
  delegate->applicationWillTerminate();
  // The line is on disk at once: terminate flushed it.
  std::ifstream in(p.home / "Library/Logs/Brellow/brellow.log");
  // Read directly and not through logFile(), whose own flush would hide a missing one in
  // applicationWillTerminate.
  std::stringstream s;
  s << in.rdbuf();
  EXPECT_NE(s.str().find("👋 Application will terminate (normal exit)"), std::string::npos);
  EXPECT_EQ(journal, (Journal{"dock 1 stop", "preview stop"}));
  // Stopped but still held, unlike after a revoked permission, where the pointer becomes null.
  EXPECT_NE(delegate->dockEventMonitor(), nullptr);
  EXPECT_FALSE(delegate->isHealthCheckScheduled());
  // Two health-check intervals pass without a new monitor, confirming that the check is really
  // cancelled.
  p.dispatch.advance(60);
  EXPECT_EQ(monitors.size(), 1u);
}

TEST_F(AppDelegateTest, ReopenShowsTheSettingsWindowAndIsHandled) {
  // Keeps the launch from opening the settings window itself, so the one entry below belongs to
  // the reopen.
  p.defaults.set(kHasLaunchedBeforeKey, true);
  launch();
  journal.clear();
  EXPECT_TRUE(delegate->applicationShouldHandleReopen(false));
  EXPECT_EQ(journal, (Journal{"settings window"}));
}

}  // namespace
}  // namespace brellow
