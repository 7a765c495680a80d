// Window toggling's decision table and its transition lock, on the default session.
#include "dock/window_manager.h"

#include <gtest/gtest.h>

#include "app/shared_services.h"
#include "dock/window_actions.h"
#include "platform/sim/script/scenario_driver.h"
#include "sim/default_session.h"
#include "support/test_platform.h"
#include "windows/window_thumbnail_service.h"

namespace brellow {
namespace {

// Each test gets a fresh simulated session. The member order matters: the services are built from
// the platform, and the manager reference is taken from the services.
struct WindowManagerTest : ::testing::Test {
  testing::TestPlatform p{testing::defaultSessionConfig()};
  SharedServices services{p.platform()};
  // The one place in this file where the services are obtained.
  WindowManager& manager = services.windowManager();
  WindowThumbnailService& windowService() { return services.windowThumbnailService(); }

  RunningApplicationRef app(const char* bundleId) {
    auto apps = p.desktop.workspace.runningApplications(bundleId);
    EXPECT_FALSE(apps.empty()) << bundleId;
    // EXPECT_FALSE records the failure but does not stop, so the empty list still has to be
    // handled before front().
    return apps.empty() ? nullptr : apps.front();
  }
  // The application must be running, hidden or not, because the lookup result is dereferenced
  // directly.
  bool hidden(const char* bundleId) { return p.session.runningApplication(bundleId)->hidden; }
  std::optional<std::string> frontmost() {
    auto pid = p.session.frontmostPid();
    if (!pid) return std::nullopt;
    return p.session.process(*pid)->bundleId;
  }
  SimWindowState window(const char* bundleId, const char* title) {
    // value() throws when no such window exists, which fails the test at the lookup. Tests that
    // expect a window to be absent call findWindow themselves.
    return p.session.findWindow(bundleId, title).value();
  }
  // Takes the lock through ensureWindowsVisible (held 0.5 s, the Finder's 0.1 s), making
  // `bundleId` the active application.
  void holdLockWith(const char* bundleId) {
    manager.ensureWindowsVisible(app(bundleId));
    // Runs what is ready without moving the clock on, so the timed release of the lock is still
    // pending at the next check.
    p.dispatch.runUntilIdle();
    ASSERT_TRUE(manager.isTransitioning());
    ASSERT_EQ(frontmost(), bundleId);
  }
};

TEST_F(WindowManagerTest, ActiveApplicationWithOneWindowIsHiddenEvenWhileLocked) {
  holdLockWith("com.apple.calculator");
  // Calculator is active and holds the lock itself, yet with a single window the toggle still
  // hides it.
  manager.toggleWindows(app("com.apple.calculator"));
  EXPECT_TRUE(hidden("com.apple.calculator"));
}

TEST_F(WindowManagerTest, ActiveApplicationWithSeveralWindowsIsLeftAloneWhileLocked) {
  holdLockWith("com.apple.Preview");
  manager.toggleWindows(app("com.apple.Preview"));
  EXPECT_FALSE(hidden("com.apple.Preview"));
  // No time has passed since the lock was taken, so half a second reaches its release. The same
  // toggle then hides Preview, which shows that only the lock stopped it before.
  p.dispatch.advance(0.5);  // the lock is free again
  manager.toggleWindows(app("com.apple.Preview"));
  EXPECT_TRUE(hidden("com.apple.Preview"));
}

TEST_F(WindowManagerTest, HiddenApplicationIsUnhiddenEvenWhileLocked) {
  holdLockWith("com.apple.calculator");
  // The lock was taken for Calculator, so this also shows that a lock held for one application
  // does not keep another from being unhidden.
  manager.toggleWindows(app("com.apple.Notes"));
  EXPECT_FALSE(hidden("com.apple.Notes"));
  EXPECT_EQ(frontmost(), "com.apple.Notes");
}

TEST_F(WindowManagerTest, InactiveApplicationIsOnlyActivated) {
  manager.toggleWindows(app("com.apple.TextEdit"));
  EXPECT_EQ(frontmost(), "com.apple.TextEdit");
  // Bringing the application forward leaves its minimized window minimized, and no lock is held
  // afterwards.
  EXPECT_TRUE(window("com.apple.TextEdit", "Draft Letter.rtf").minimized);
  EXPECT_FALSE(manager.isTransitioning());
}

TEST_F(WindowManagerTest, FrontmostApplicationWithoutWindowsIsOpenedAgainAndTheLockFreedAtOnce) {
  // Activated through the session, not the manager, to reach the state under test: frontmost with
  // no window open.
  p.session.activateApplication(p.session.runningApplication("com.apple.mail")->pid, 0);
  ASSERT_FALSE(p.session.findWindow("com.apple.mail", "Inbox"));  // activating opens nothing
  manager.toggleWindows(app("com.apple.mail"));
  // Checked without advancing the clock, so the lock cannot have been freed by a timer that was
  // still to run.
  EXPECT_FALSE(manager.isTransitioning());
  EXPECT_FALSE(hidden("com.apple.mail"));
  EXPECT_EQ(frontmost(), "com.apple.mail");
  // Opened again through the workspace, the application shows its window.
  const auto inbox = p.session.findWindow("com.apple.mail", "Inbox");
  ASSERT_TRUE(inbox);
  EXPECT_TRUE(inbox->onScreen);
  EXPECT_TRUE(inbox->isMain);
}

TEST_F(WindowManagerTest, TheLockIsReleasedATenthOfASecondAfterAToggle) {
  struct Case {
    const char* name;
    const char* bundleId;
    bool byEnsureVisible;
  } cases[] = {
      {"an application hidden", "com.apple.Safari", false},
      {"the Finder's windows minimized", "com.apple.finder", false},
      {"the Finder brought forward", "com.apple.finder", true},
  };
  // The cases share one session, so each has to bring about its own starting state, whatever the
  // case before left behind.
  for (const Case& c : cases) {
    p.dispatch.advance(1);  // the previous case's lock is long free
    const auto target = app(c.bundleId);
    if (c.byEnsureVisible) {
      // The Finder is still in front from the case before, so Safari is activated first to give
      // ensureWindowsVisible something to bring forward.
      p.session.activateApplication(p.session.runningApplication("com.apple.Safari")->pid, 0);
      manager.ensureWindowsVisible(target);
    } else {
      // The target must be frontmost, because toggling an inactive application only activates it
      // and leaves no lock to time.
      p.session.activateApplication(target->processIdentifier(), 0);
      manager.toggleWindows(target);
    }
    EXPECT_TRUE(manager.isTransitioning()) << c.name;
    // The checks fall at 0.099 s and 0.101 s, a millisecond either side of the release, so neither
    // depends on rounding at exactly 0.1 s.
    p.dispatch.advance(0.099);
    EXPECT_TRUE(manager.isTransitioning()) << c.name;
    p.dispatch.advance(0.002);
    EXPECT_FALSE(manager.isTransitioning()) << c.name;
  }
}

// Counterpart of the Preview test: with several windows and the lock held, Preview is left alone,
// while the Finder's windows are minimized.
TEST_F(WindowManagerTest, FinderIsToggledWhileTheLockIsHeld) {
  holdLockWith("com.apple.finder");
  manager.toggleWindows(app("com.apple.finder"));  // two windows, lock held: the Finder goes on
  p.dispatch.runUntilIdle();
  EXPECT_TRUE(window("com.apple.finder", "Recents").minimized);
  EXPECT_TRUE(window("com.apple.finder", "Documents").minimized);
  // The clock has not moved since the lock was taken, so it is still held although the toggle went
  // through.
  EXPECT_TRUE(manager.isTransitioning());
}

TEST_F(WindowManagerTest, FinderMinimizesOnlyWhatIsOpenAndRestoresWhenTheFrontWindowIsMinimized) {
  const auto finder = app("com.apple.finder");
  p.session.activateApplication(finder->processIdentifier(), 0);
  // A minimized window behind an open one: only the open one is minimized.
  p.session.setWindowMinimized(window("com.apple.finder", "Documents").number, true);
  manager.toggleWindows(finder);
  p.dispatch.runUntilIdle();
  EXPECT_TRUE(window("com.apple.finder", "Recents").minimized);
  EXPECT_TRUE(window("com.apple.finder", "Documents").minimized);

  // Lets the tenth of a second held by the first toggle run out, so the second one starts with the
  // lock free.
  p.dispatch.advance(0.1);
  manager.toggleWindows(finder);  // front window minimized: both come back, raised
  p.dispatch.runUntilIdle();
  EXPECT_FALSE(window("com.apple.finder", "Recents").minimized);
  EXPECT_FALSE(window("com.apple.finder", "Documents").minimized);
  EXPECT_TRUE(window("com.apple.finder", "Recents").onScreen);
}

TEST_F(WindowManagerTest, EnsureVisibleIsIgnoredWhileAnEarlierOneHoldsTheLock) {
  manager.ensureWindowsVisible(app("com.apple.Preview"));
  // At 0.3 s the first call still holds its 0.5 s lock, so the call for TextEdit changes nothing
  // and Preview stays in front.
  p.dispatch.advance(0.3);
  manager.ensureWindowsVisible(app("com.apple.TextEdit"));
  EXPECT_EQ(frontmost(), "com.apple.Preview");
  p.dispatch.advance(0.2);
  // 0.3 + 0.2 reaches the end of the first call's 0.5 s. A lock renewed by the ignored call would
  // have lasted until 0.8 s.
  EXPECT_FALSE(manager.isTransitioning());
  manager.ensureWindowsVisible(app("com.apple.TextEdit"));
  EXPECT_EQ(frontmost(), "com.apple.TextEdit");
}

TEST_F(WindowManagerTest, ElementRestoreSkipsUntitledWindows) {
  const auto sketchpad = app("com.example.Sketchpad");
  std::vector<std::uint32_t> untitled;
  for (const auto& w : p.session.windows())
    if (w.bundleId == "com.example.Sketchpad" && w.title.empty()) untitled.push_back(w.number);
  // front() below needs at least one entry, and without an untitled window the test would show
  // nothing.
  ASSERT_FALSE(untitled.empty());
  p.session.setWindowMinimized(untitled.front(), true);
  manager.ensureWindowsVisible(sketchpad);
  EXPECT_TRUE(p.session.window(untitled.front())->minimized);
}

TEST_F(WindowManagerTest, AnApplicationThatQuitBeforeTheActionIsLeftAlone) {
  const auto textEdit = app("com.apple.TextEdit");
  // Read while TextEdit still runs, so restoreAllWindows is later handed windows whose application
  // has gone.
  const auto windows = windowService().getWindows("com.apple.TextEdit");
  p.session.terminateApplication(textEdit->processIdentifier());
  manager.toggleWindows(textEdit);
  manager.ensureWindowsVisible(textEdit);
  services.windowActions().restoreAllWindows(windows, textEdit);
  // Gives delayed work a full second to run, so that a late relaunch or activation would show in
  // the checks below.
  p.dispatch.advance(1);
  EXPECT_FALSE(p.session.runningApplication("com.apple.TextEdit"));
  EXPECT_EQ(frontmost(), "com.apple.Safari");
}

}  // namespace
}  // namespace brellow
