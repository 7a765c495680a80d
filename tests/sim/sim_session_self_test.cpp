// This application as a process of the simulated session: activation takes the front, its
// floating windows are in the window list, and an application that quits between two calls.
#include <gtest/gtest.h>

#include <algorithm>

#include "base/virtual_dispatch.h"
#include "default_session.h"
#include "platform/sim/control/sim_session_control.h"
#include "platform/sim/seams/sim_desktop.h"

namespace brellow {
namespace {

using testing::defaultSessionConfig;

constexpr const char* kSelf = "com.brellow.app";

// A whole simulated world apart from the test fixture, so that a table of cases can build a fresh
// one per row. dispatch is declared before desktop because the constructor passes it on, and
// control comes last because it refers to the desktop's session.
struct SelfWorld {
  explicit SelfWorld(const SimSessionConfig& config = defaultSessionConfig())
      : desktop(dispatch, config) {
    // Granted here because accessibility reads answer apiDisabled without trust; readTitle below
    // depends on it.
    control.setAccessibilityTrusted(true);
  }
  std::optional<std::string> frontmost() {
    auto pid = session.frontmostPid();
    return pid ? std::optional(session.process(*pid)->bundleId) : std::nullopt;
  }
  pid_t pidOf(std::string_view bundleId) { return session.runningApplication(bundleId)->pid; }
  // The window list's entries of this application, front to back.
  std::vector<CFDictionary> ownEntries(std::uint32_t option = kCGWindowListOptionAll) {
    std::vector<CFDictionary> own;
    // A session without this application has no self pid; nothing then matches and the result is
    // empty.
    const auto self = session.selfPid();
    const auto list = desktop.windowServer.copyWindowInfo(option, 0);
    for (const CFDictionary& d : *list)
      if (self && cfNumber(d, kCGWindowOwnerPID)->asInt32() == *self) own.push_back(d);
    return own;
  }

  VirtualDispatch dispatch;
  SimDesktop desktop;
  SimSession& session = desktop.session;
  SimSessionControl control{session};
};

struct SelfProcessTest : ::testing::Test, SelfWorld {};

TEST_F(SelfProcessTest, RunsAsAnAccessoryWithoutADockIcon) {
  const auto self = session.runningApplication(kSelf);
  ASSERT_TRUE(self);
  EXPECT_EQ(self->name, "Brellow");
  EXPECT_EQ(session.selfPid(), self->pid);
  EXPECT_EQ(frontmost(), "com.apple.Safari");  // launching did not take the front
  for (const SimDockItemState& item : session.dockItems()) EXPECT_NE(item.bundleId, kSelf);
}

TEST_F(SelfProcessTest, ActivationTakesTheFrontUntilTheUserPicksAnother) {
  struct Case {
    const char* name;
    std::function<void(SelfWorld&)> userAction;
    const char* nowFrontmost;
  } cases[] = {
      {"a Dock click on the application that was in front",
       [](SelfWorld& w) {
         const GlobalRect item = *w.session.dockItemFrame("com.apple.Safari");
         const GlobalPoint at{item.midX(), item.midY()};
         w.session.systemPress(at, CGEventType::leftMouseDown);
         w.session.systemRelease(at, CGEventType::leftMouseUp, 0.1);
       },
       "com.apple.Safari"},
      {"a click on another application's window",
       [](SelfWorld& w) {
         const auto finder = w.session.findWindow("com.apple.finder", "Recents");
         // Raising orders the window and activating takes the front; a click on a window does
         // both, so both calls are made.
         w.session.raiseWindow(finder->number);
         w.session.activateApplication(finder->pid, 0);
       },
       "com.apple.finder"},
      {"Command-Tab",
       [](SelfWorld& w) { w.session.activateApplication(w.pidOf("com.apple.TextEdit"), 1); },
       "com.apple.TextEdit"},
  };
  for (const Case& c : cases) {
    // Each row starts from Safari in front and activates this application first, so the user's
    // action is what takes the front away again.
    SelfWorld w;
    w.desktop.currentApplication.activate(true);  // the settings window comes up
    EXPECT_EQ(w.frontmost(), kSelf) << c.name;
    EXPECT_FALSE(w.session.runningApplication("com.apple.Safari")->active) << c.name;
    c.userAction(w);
    EXPECT_EQ(w.frontmost(), c.nowFrontmost) << c.name;
  }
}

TEST_F(SelfProcessTest, ActivationTakesTheSessionsLags) {
  SimTiming timing;
  timing.effectLag = 0.05;
  timing.focusLag = 0.2;
  control.setTiming(timing);
  desktop.currentApplication.activate(false);
  EXPECT_EQ(frontmost(), "com.apple.Safari");
  // Virtual time moves by exactly the longer lag, with no real waiting. The two lags do not add
  // up: a total of 0.25 would leave Safari in front here.
  dispatch.advance(0.2);
  EXPECT_EQ(frontmost(), kSelf);
}

TEST_F(SelfProcessTest, ASessionWithoutItChangesNothingOnActivation) {
  SimSessionConfig config = defaultSessionConfig();
  config.selfProcess = false;
  SelfWorld w(config);
  EXPECT_FALSE(w.session.selfPid());
  EXPECT_FALSE(w.session.runningApplication(kSelf));
  w.desktop.currentApplication.activate(true);
  EXPECT_EQ(w.frontmost(), "com.apple.Safari");
  // The request is still recorded, although there is no process to take the front.
  EXPECT_EQ(w.desktop.currentApplication.activations(), std::vector<bool>{true});
  auto bar = w.desktop.floatingWindows.createWindow(ScreenRect(100, 100, 300, 120));
  bar->orderFront();
  EXPECT_TRUE(w.ownEntries().empty());
}

TEST_F(SelfProcessTest, VisibleFloatingWindowsAreListedAtTheirLevels) {
  auto settings = desktop.floatingWindows.createWindow(ScreenRect(400, 200, 600, 400));
  auto bar = desktop.floatingWindows.createWindow(ScreenRect(100, 10, 300, 120));
  bar->setLevel(kPopUpMenuWindowLevel);
  bar->setAlpha(0.5);
  EXPECT_TRUE(ownEntries().empty()) << "nothing on screen yet";
  settings->orderFront();
  bar->orderFront();

  const auto list = desktop.windowServer.copyWindowInfo(kCGWindowListOptionOnScreenOnly, 0);
  const auto own = ownEntries(kCGWindowListOptionOnScreenOnly);
  ASSERT_EQ(own.size(), 2u);
  // The bar above the menu bar and the Dock; the settings window ahead of the other
  // applications' normal windows.
  EXPECT_EQ(cfNumber(list->at(0), kCGWindowLayer)->asInt32(), kPopUpMenuWindowLevel);
  EXPECT_EQ(cfNumber(list->at(0), kCGWindowAlpha)->asDouble(), 0.5);
  EXPECT_EQ(std::get<std::string>(list->at(0).at(std::string(kCGWindowOwnerName)).value),
            "Brellow");
  // The list runs front to back, so the first entry on layer 0 is the front-most normal window. It
  // has to be the settings window, although this application was not activated.
  const auto firstNormal = std::find_if(list->begin(), list->end(), [](const CFDictionary& d) {
    return cfNumber(d, kCGWindowLayer)->asInt32() == 0;
  });
  ASSERT_NE(firstNormal, list->end());
  EXPECT_EQ(cfNumber(*firstNormal, kCGWindowOwnerPID)->asInt32(), session.selfPid());
  // Global bounds: the bar's bottom-left origin at y 10 on a 900-point screen.
  const auto& bounds = *std::get<std::shared_ptr<const CFDictionary>>(
      list->at(0).at(std::string(kCGWindowBounds)).value);
  // The window list measures down from the top. The bar's top edge is 10 + 120 = 130 above the
  // bottom of the screen, which makes Y 770.
  EXPECT_EQ(cfNumber(bounds, "Y")->asDouble(), 900 - 130);

  // own[0] is the bar, the higher of the two. Its number has to survive a change of alpha, as the
  // lookup by number below uses the value taken before.
  const auto barNumber = cfNumber(own[0], kCGWindowNumber)->asUInt32();
  bar->setAlpha(1);
  EXPECT_EQ(cfNumber(ownEntries()[0], kCGWindowNumber)->asUInt32(), barNumber) << "kept";
  const auto single =
      desktop.windowServer.copyWindowInfo(kCGWindowListOptionIncludingWindow, *barNumber);
  ASSERT_EQ(single->size(), 1u);
  // Two ways to leave the list: ordering out a window that still exists, and destroying the window
  // object. Even the list of all windows holds neither afterwards.
  settings->orderOut();
  bar.reset();
  EXPECT_TRUE(ownEntries().empty());
}

// ---- An application that quits between two calls.

struct QuitAfterCallsTest : ::testing::Test, SelfWorld {
  // Makes one accessibility call to the window's process, so each readTitle counts as one against
  // the quit limit. The element is built from the saved pid and number, which lets it be asked
  // again after the process is gone.
  AXError readTitle(const SimWindowState& w) {
    return desktop.accessibility
        .copyAttributeValue(SimElement::make({w.pid, SimElementKind::window, w.number}), kAXTitle)
        .error;
  }
};

TEST_F(QuitAfterCallsTest, TheCallsAfterTheLastAnsweredFindItGone) {
  // Copied out of the session, because the pid and number are needed after Safari has quit.
  const auto apple = *session.findWindow("com.apple.Safari", "Apple");
  // With 2, two calls are answered; the third finds the application quitting and gets
  // cannotComplete; the fourth meets a process that no longer exists and gets invalidUIElement.
  ASSERT_TRUE(control.setQuitAfterCalls("com.apple.Safari", 2));
  EXPECT_EQ(readTitle(apple), AXError::success);
  EXPECT_EQ(readTitle(apple), AXError::success);
  EXPECT_EQ(readTitle(apple), AXError::cannotComplete) << "quit while asked";
  EXPECT_EQ(readTitle(apple), AXError::invalidUIElement);
  EXPECT_FALSE(session.runningApplication("com.apple.Safari"));
  EXPECT_NE(frontmost(), "com.apple.Safari");
  const auto list = desktop.windowServer.copyWindowInfo(kCGWindowListOptionAll, 0);
  for (const CFDictionary& d : *list)
    EXPECT_NE(cfNumber(d, kCGWindowOwnerPID)->asInt32(), apple.pid);
}

TEST_F(QuitAfterCallsTest, OnlyCallsToThatApplicationCountAndOffClearsIt) {
  const auto apple = *session.findWindow("com.apple.Safari", "Apple");
  const auto recents = *session.findWindow("com.apple.finder", "Recents");
  // With 0 the very next call to Safari would make it quit. The Finder's window is read instead,
  // and Safari must live on.
  ASSERT_TRUE(control.setQuitAfterCalls("com.apple.Safari", 0));
  EXPECT_EQ(readTitle(recents), AXError::success);
  EXPECT_TRUE(session.runningApplication("com.apple.Safari"));
  // Setting -1 takes the fault away, so the read that would have ended Safari succeeds.
  ASSERT_TRUE(control.setQuitAfterCalls("com.apple.Safari", -1));
  EXPECT_EQ(readTitle(apple), AXError::success);
  EXPECT_FALSE(control.setQuitAfterCalls("com.apple.Music", 1)) << "not running";
  // The Finder quits too when the fault says so: the system relaunches it later, not here.
  ASSERT_TRUE(control.setQuitAfterCalls("com.apple.finder", 0));
  EXPECT_EQ(readTitle(recents), AXError::cannotComplete);
}

}  // namespace
}  // namespace brellow
