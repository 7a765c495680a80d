// The session's time on the virtual clock: what calls cost, a busy application, and the changes
// that take effect after a lag, with focus catching up later.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/virtual_dispatch.h"
#include "platform/sim/control/sim_session_control.h"
#include "platform/sim/seams/sim_desktop.h"
#include "sim/default_session.h"

namespace brellow {
namespace {

// Checks simulated time on a virtual clock. A test sets the costs and lags through the control
// object, acts through the desktop's accessibility, window server or workspace, and reads the
// result from the session and the clock. The cost tests compare clock readings taken before and
// after a call. The lag tests take an action from a table and probe the windows and the focus
// right after it, at the effect lag and at the focus lag. The same table runs again without lags,
// where both must hold at once.
constexpr double kEffectLag = 0.1;
constexpr double kFocusLag = 0.25;

struct TimingTest : ::testing::Test {
  // The order of these members matters: desktop is built on dispatch, session refers into desktop,
  // and control is built on session.
  VirtualDispatch dispatch;
  SimDesktop desktop{dispatch, testing::defaultSessionConfig()};
  SimSession& session = desktop.session;
  SimSessionControl control{session};

  // Starts from a fresh SimTiming on each call, so one case of a loop inherits nothing from the
  // case before it.
  void setTiming(double axCost, double listCost, double effectLag, double focusLag) {
    SimTiming timing;
    timing.axCallCost = axCost;
    timing.windowListCost = listCost;
    timing.effectLag = effectLag;
    timing.focusLag = focusLag;
    control.setTiming(timing);
  }
  // The bundle must belong to a running application, as the result is dereferenced directly.
  pid_t pidOf(const char* bundleId) { return session.runningApplication(bundleId)->pid; }
  AXUIElementRef app(const char* bundleId) {
    return desktop.accessibility.createApplication(pidOf(bundleId));
  }
  // The title of the application's AXMainWindow, "(none)" when it has none.
  std::string mainWindowTitle(const char* bundleId) {
    auto main = axRead<AXUIElementRef>(desktop.accessibility, app(bundleId), "AXMainWindow");
    if (!main) return "(none)";
    // A title that can't be read gives "?", which keeps it apart from having no main window.
    return axRead<std::string>(desktop.accessibility, *main, kAXTitle).value_or("?");
  }
  bool listedOnScreen(const char* bundleId, const char* title) {
    const pid_t pid = pidOf(bundleId);
    auto list = desktop.windowServer.copyWindowInfo(kCGWindowListOptionOnScreenOnly, 0);
    // A list that could not be copied counts as empty, so the answer is false. Owner and title
    // must both match, since two applications may have windows of the same name.
    for (const CFDictionary& d : list ? *list : std::vector<CFDictionary>{}) {
      auto owner = cfNumber(d, kCGWindowOwnerPID);
      if (owner && owner->asInt32() == pid && cfString(d, kCGWindowName) == title) return true;
    }
    return false;
  }
};

TEST_F(TimingTest, CallsCostTheirTimeOnTheClock) {
  struct Case {
    double axCost, listCost, expected;
  } cases[] = {{0, 0, 0}, {0.003, 0, 0.003}, {0, 0.006, 0.006}, {0.003, 0.006, 0.009}};
  for (const Case& c : cases) {
    setTiming(c.axCost, c.listCost, 0, 0);
    const double start = dispatch.now();
    // app() runs inside the measured span too. The expected 0.003 covers just the attribute read,
    // so making the element must cost nothing.
    EXPECT_TRUE(axRead<std::string>(desktop.accessibility, app("com.apple.Safari"), kAXTitle));
    EXPECT_TRUE(desktop.windowServer.copyWindowInfo(kCGWindowListOptionOnScreenOnly, 0));
    EXPECT_NEAR(dispatch.now() - start, c.expected, 1e-9) << c.axCost << " " << c.listCost;
  }
}

TEST_F(TimingTest, ABusyApplicationAnswersAfterItsBusyTimeOrCannotCompleteAfterTheTimeout) {
  setTiming(0.003, 0, 0, 0);
  // Within the timeout the caller waits out the busy time and then pays for the call: 2 + 0.003 =
  // 2.003. A busy time of 10 outlasts the limit, so the call gives up at 6 and the 0.003 is not
  // added.
  struct Case {
    double busy;
    AXError error;
    double takes;
  } cases[] = {
      {0, AXError::success, 0.003},
      {2, AXError::success, 2.003},
      {10, AXError::cannotComplete, 6},  // the messaging timeout
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(control.setBusy("com.apple.Notes", c.busy));
    const double start = dispatch.now();
    EXPECT_EQ(desktop.accessibility.copyAttributeValue(app("com.apple.Notes"), kAXTitle).error,
              c.error)
        << c.busy;
    EXPECT_NEAR(dispatch.now() - start, c.takes, 1e-9) << c.busy;
  }
  // Another application answers as ever.
  control.setBusy("com.apple.Notes", 30);
  const double start = dispatch.now();
  EXPECT_TRUE(axRead<std::string>(desktop.accessibility, app("com.apple.Safari"), kAXTitle));
  EXPECT_NEAR(dispatch.now() - start, 0.003, 1e-9);
  EXPECT_FALSE(control.setBusy("com.example.Nothing", 1));
}

// Each action: what it does, its effect (the windows) and its focus (frontmost, AXMain).
struct LagCase {
  const char* name;
  // The functions take the fixture as an argument, so the table can be a constant made before any
  // session exists.
  std::function<void(TimingTest&)> act;
  // Must be false before the action takes hold and true after it, or the lag test can't tell the
  // two apart.
  std::function<bool(TimingTest&)> effect;
  std::function<bool(TimingTest&)> focus;
};

// The rows rely on how the default session starts: Safari's "Apple" is on screen, the Notes window
// and "Draft Letter.rtf" are not, and "Call Ana" is not the front window.
const LagCase kLagCases[] = {
    {"Hide",
     [](TimingTest& t) {
       t.desktop.workspace.runningApplication(t.pidOf("com.apple.Safari"))->hide();
     },
     [](TimingTest& t) {
       // The window list and accessibility must agree. Comparing the optional with true makes a
       // failed read count as not hidden.
       return !t.listedOnScreen("com.apple.Safari", "Apple") &&
              axRead<bool>(t.desktop.accessibility, t.app("com.apple.Safari"), "AXHidden") == true;
     },
     [](TimingTest& t) { return t.session.frontmostPid() != t.pidOf("com.apple.Safari"); }},
    {"Unhide",
     [](TimingTest& t) {
       t.desktop.workspace.runningApplication(t.pidOf("com.apple.Notes"))->unhide();
     },
     [](TimingTest& t) { return t.listedOnScreen("com.apple.Notes", "Notes"); },
     [](TimingTest&) { return true; }},
    {"Activate",
     [](TimingTest& t) {
       t.desktop.workspace.runningApplication(t.pidOf("com.apple.Stickies"))->activate(2);
     },
     [](TimingTest& t) { return t.session.windows().front().title == "Call Ana"; },
     [](TimingTest& t) { return t.session.frontmostPid() == t.pidOf("com.apple.Stickies"); }},
    {"Minimize",
     [](TimingTest& t) {
       // w is the application's element, not a window. What gets minimized is its main window, so
       // "Apple" has to be that window at the start.
       auto w = t.desktop.accessibility.createApplication(t.pidOf("com.apple.Safari"));
       auto main = axRead<AXUIElementRef>(t.desktop.accessibility, w, "AXMainWindow");
       t.desktop.accessibility.setAttributeValue(*main, kAXMinimized, true);
     },
     [](TimingTest& t) { return !t.listedOnScreen("com.apple.Safari", "Apple"); },
     [](TimingTest& t) { return t.mainWindowTitle("com.apple.Safari") != "Apple"; }},
    {"Unminimize",
     [](TimingTest& t) {
       const auto w = t.session.findWindow("com.apple.TextEdit", "Draft Letter.rtf");
       t.session.setWindowMinimized(w->number, false);
     },
     [](TimingTest& t) { return t.listedOnScreen("com.apple.TextEdit", "Draft Letter.rtf"); },
     [](TimingTest& t) { return t.mainWindowTitle("com.apple.TextEdit") == "Draft Letter.rtf"; }},
};

struct LagTest : TimingTest, ::testing::WithParamInterface<LagCase> {};

TEST_P(LagTest, TheWindowsChangeAfterTheEffectLagAndFocusCatchesUpAfterTheFocusLag) {
  setTiming(0, 0, kEffectLag, kFocusLag);
  GetParam().act(*this);
  EXPECT_FALSE(GetParam().effect(*this));
  // One change for the windows and one for the focus. Unhide queues two as well, though its focus
  // check is constant.
  EXPECT_EQ(control.pendingChangeCount(), 2u);
  int changes = 0;
  session.setChangeHandler([&] { ++changes; });
  // Advancing by exactly the lag is enough: a change due at 0.1 has happened once the clock reads
  // 0.1.
  dispatch.advance(kEffectLag);
  EXPECT_GT(changes, 0);  // announced on time, with nobody reading the session
  EXPECT_TRUE(GetParam().effect(*this));
  if (std::string(GetParam().name) != "Unhide") {  // showing changes no focus
    EXPECT_FALSE(GetParam().focus(*this));
  }
  dispatch.advance(kFocusLag - kEffectLag);
  EXPECT_TRUE(GetParam().effect(*this));
  EXPECT_TRUE(GetParam().focus(*this));
  EXPECT_EQ(control.pendingChangeCount(), 0u);
}

// Sets no timing, so it holds only while the default session itself has no lags. The clock is not
// advanced between the action and the checks.
TEST_P(LagTest, WithoutLagsEveryChangeIsInstant) {
  GetParam().act(*this);
  EXPECT_TRUE(GetParam().effect(*this));
  EXPECT_TRUE(GetParam().focus(*this));
  EXPECT_EQ(control.pendingChangeCount(), 0u);
}

// The row's name becomes part of the test's name, so GoogleTest needs it to be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Actions, LagTest, ::testing::ValuesIn(kLagCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace brellow
