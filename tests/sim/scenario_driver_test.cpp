/*
 * Drives a simulated desktop through scripted and direct pointer actions and checks what each
 * press reached, which application and windows end up in front, and what the script run prints.
 * Most tests share a fixture that joins a virtual clock, the desktop, a control object for its
 * settings and the driver, so time moves without real waiting. Script tests parse text into
 * commands, run them with output captured, and compare both the number of failures and the failure
 * messages, which carry the script's name and line. The last part leaves the virtual clock: host
 * verbs are tried with and without handlers, and presses run on real threads, on the dispatcher's
 * own main loop and on one supplied from outside. Script text and the shipped session are shared
 * ground, so a changed line or window there shifts the expected values here.
 */
#include "platform/sim/script/scenario_driver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "base/real_dispatch.h"
#include "default_session.h"
#include "platform/posix/captured_output.h"
#include "platform/sim/control/sim_session_control.h"
#include "platform/sim/model/sim_answered_names.h"

namespace brellow {
namespace {

using testing::defaultSessionConfig;

// The order of the members matters: desktop is built from dispatch, control from desktop.session,
// and driver from both desktop and dispatch. C++ builds members in declaration order and destroys
// them in reverse, so whatever a member was built from exists for its whole life.
struct DriverTest : ::testing::Test {
  VirtualDispatch dispatch;
  SimDesktop desktop{dispatch, defaultSessionConfig()};
  SimSessionControl control{desktop.session};
  ScenarioDriver driver{desktop, dispatch};

  // The frame is asked for at call time, so the point follows the Dock as it is now. A missing
  // item records a test failure but doesn't stop the test; the caller then gets the default point.
  GlobalPoint dockItemCentre(std::string_view bundleId) {
    auto frame = desktop.session.dockItemFrame(bundleId);
    EXPECT_TRUE(frame) << bundleId;
    return frame ? GlobalPoint{frame->midX(), frame->midY()} : GlobalPoint{};
  }
};

// An active tap that swallows left presses in the Dock band, as Dock click handling does.
CGEvent* swallowDockPresses(CGEventTapProxy, CGEventType type, CGEvent* event, void* info) {
  // The info pointer is whatever was given to tapCreate, here the test's own vector, so that
  // vector has to outlive the tap's use. The type is noted before the decision, which means
  // swallowed presses are listed too.
  auto* seen = static_cast<std::vector<CGEventType>*>(info);
  seen->push_back(type);
  // Null swallows the event, and returning the same event lets it pass. Global y grows downwards
  // on a screen 900 high, so y > 800 is the bottom 100 points: a left press at y = 850 is dropped,
  // one at 600 goes on. A notice that the tap was disabled has another type and falls through to
  // the second branch.
  return type == CGEventType::leftMouseDown && event->location.y > 800 ? nullptr : event;
}

TEST_F(DriverTest, AClickOnADockIconReachesTheDockWhichActivatesTheApplication) {
  EXPECT_EQ(driver.frontmostBundleId(), "com.apple.Safari");
  driver.movePointer({700, 500});
  // Half a second on the virtual clock before the click is what makes the recorded press time
  // exactly 0.5 below, since the clock starts at 0.
  driver.advance(0.5);
  driver.click(dockItemCentre("com.apple.TextEdit"));
  EXPECT_EQ(driver.frontmostBundleId(), "com.apple.TextEdit");
  ASSERT_EQ(driver.presses().size(), 1u);
  const PressRecord& press = driver.presses().front();
  EXPECT_EQ(press.fate, PressRecord::Fate::reachedSystem);
  EXPECT_EQ(press.outcome.target, SimClickTarget::dockItem);
  EXPECT_EQ(press.outcome.bundleId, "com.apple.TextEdit");
  EXPECT_DOUBLE_EQ(press.time, 0.5);
  // The window list runs front to back, so its first entry shows that activating the application
  // also brought its window forward.
  EXPECT_EQ(driver.windowStates().front().title, "Shopping List.txt");
  EXPECT_EQ(driver.dockPressCount(), 1);
}

TEST_F(DriverTest, TheDockUnhidesLaunchesOrDoesNothing) {
  EXPECT_TRUE(driver.clickDockItem("com.apple.Notes"));
  EXPECT_EQ(driver.frontmostBundleId(), "com.apple.Notes");
  // Notes is the one application hidden at the start, so a single click on its Dock item leaves
  // the hidden list empty.
  EXPECT_TRUE(driver.hiddenBundleIds().empty());

  EXPECT_TRUE(driver.clickDockItem("com.apple.Music"));
  EXPECT_EQ(driver.frontmostBundleId(), "com.apple.Music");
  // Music isn't running in the shipped session. The click has to launch it, and its window must
  // then exist and be on screen.
  EXPECT_TRUE(desktop.session.findWindow("com.apple.Music", "Music")->onScreen);

  // The items are read after Music has been launched, so the frames used for the next two clicks
  // are those of the Dock as it stands then.
  auto items = desktop.session.dockItems();
  const GlobalRect downloads = items[items.size() - 2].frame;  // the Trash comes last
  driver.click({downloads.midX(), downloads.midY()});
  // Opening a stack is an effect of the Dock itself: Music stays in front, and the press is told
  // apart by its effect text.
  EXPECT_EQ(driver.frontmostBundleId(), "com.apple.Music");
  EXPECT_EQ(driver.presses().back().outcome.effect, "opened the Downloads stack");
  driver.click({items.back().frame.midX(), items.back().frame.midY()});
  EXPECT_EQ(driver.presses().back().outcome.effect, "opened the Trash");

  driver.clickDockItem("com.apple.Safari", MouseButton::right);  // the item's menu only
  EXPECT_EQ(driver.frontmostBundleId(), "com.apple.Music");
}

TEST_F(DriverTest, AClickOnAWindowActivatesAndRaisesIt) {
  // Right of Safari's windows, the last of Preview's documents is the front-most one there.
  const auto scan = desktop.session.findWindow("com.apple.Preview", "Scan 12.pdf");
  // The window was looked up before the click, and its number is what identifies it afterwards.
  // Both the window order and the press record must name that number, so the hit test and the
  // raise are checked separately.
  driver.click({1215, 760});
  EXPECT_EQ(driver.frontmostBundleId(), "com.apple.Preview");
  EXPECT_EQ(driver.windowStates().front().number, scan->number);
  EXPECT_EQ(driver.presses().back().outcome.windowNumber, scan->number);
  driver.click({1430, 30});  // the desktop
  EXPECT_EQ(driver.presses().back().outcome.target, SimClickTarget::desktop);
}

TEST_F(DriverTest, ASwallowedPressNeverReachesTheDock) {
  // Declared before the tap, whose callback writes to it through the info pointer.
  std::vector<CGEventType> seen;
  auto& taps = desktop.eventTaps;
  auto tap = taps.tapCreate(CGEventTapLocation::hid, CGEventTapPlacement::headInsert,
                            CGEventTapOptions::defaultTap, eventMaskBit(CGEventType::leftMouseDown),
                            swallowDockPresses, &seen);
  auto source = taps.createRunLoopSource(tap);
  taps.addSourceToCurrentRunLoop(source);
  // The tap has to be created, given a run loop source, added to the current run loop and enabled
  // before the click, so that the press passes through the callback.
  taps.tapEnable(tap, true);

  driver.clickDockItem("com.apple.TextEdit");
  EXPECT_EQ(driver.frontmostBundleId(), "com.apple.Safari");
  EXPECT_EQ(driver.swallowedCount(), 1);
  // The index names the tap that took the press; with a single tap installed it is 0.
  EXPECT_EQ(driver.presses().back().tapIndex, 0);

  // Once the system has disabled the tap, the callback gets a notice although the mask names left
  // presses only. The second click therefore reaches the Dock, and the notice is the last entry in
  // seen: no press was handed to the callback after it.
  taps.disableBySystem(CGEventType::tapDisabledByUserInput);
  driver.clickDockItem("com.apple.TextEdit");  // the notice, and the press passes
  EXPECT_EQ(seen.back(), CGEventType::tapDisabledByUserInput);
  EXPECT_EQ(driver.frontmostBundleId(), "com.apple.TextEdit");
  // The desktop belongs to the fixture and outlives seen, so the source is taken off the run loop
  // before the vector goes.
  taps.removeSourceFromCurrentRunLoop(source);
}

TEST_F(DriverTest, MonitorsSeeWhatPassesTheTaps) {
  std::vector<GlobalPoint> global;
  int local = 0;
  // A global monitor hears of presses that go to other applications, a local one of those meant
  // for this process's own windows. The mask here takes both buttons, as the second click below is
  // a right one.
  auto g = desktop.eventMonitors.addGlobalMonitor(
      eventMaskBit(CGEventType::leftMouseDown) | eventMaskBit(CGEventType::rightMouseDown),
      [&](const CGEvent& e) { global.push_back(e.location); });
  auto l = desktop.eventMonitors.addLocalMonitor(eventMaskBit(CGEventType::leftMouseDown),
                                                 [&](const CGEvent&) -> std::optional<CGEvent> {
                                                   ++local;
                                                   // Returning nothing from a local monitor consumes
                                                   // the event, which is why the press is recorded as
                                                   // swallowedByLocalMonitor.
                                                   return std::nullopt;
                                                 });
  // Screen space has its origin at the bottom left, global space at the top left. The bar covers x
  // 500 to 900 and y 200 to 380 in screen space, and a global y of 600 turns into 900 - 600 = 300,
  // inside it.
  auto bar = desktop.floatingWindows.createWindow({500, 200, 400, 180});  // screen space
  bar->orderFront();
  driver.click({600, 600});  // global (600, 600) is screen (600, 300): on the bar
  EXPECT_EQ(local, 1);
  EXPECT_TRUE(global.empty());
  EXPECT_EQ(driver.presses().back().fate, PressRecord::Fate::swallowedByLocalMonitor);
  // Global (50, 400) is screen (50, 500), outside the bar, so this press goes to the global
  // monitor.
  driver.click({50, 400}, MouseButton::right);
  EXPECT_EQ(global, (std::vector<GlobalPoint>{{50, 400}}));
  driver.scroll(-2);
  driver.movePointer({5, 5});
  // The pointer was moved in global space but is read back in screen space: 900 - 5 = 895.
  EXPECT_EQ(desktop.screens.mouseLocation(), (ScreenPoint{5, 895}));
}

TEST_F(DriverTest, AScriptRunsOnTheVirtualClockAndCountsFailedExpectations) {
  auto script = parseScenarioScript(R"(wait 1.5
click-dock com.apple.Preview
expect frontmost com.apple.Preview
expect visible com.apple.Notes
expect minimized com.apple.TextEdit "Draft Letter.rtf"
restart-dock 2
click-dock com.apple.Safari
expect frontmost com.apple.Safari
wait 2
click-dock com.apple.Safari
wait 1
click-dock com.apple.Safari
expect frontmost com.apple.Safari
expect swallowed 0
)",
                                    "s.txt");
  ASSERT_TRUE(script.commands) << script.error;
  CapturedOutput out;
  EXPECT_EQ(driver.run(*script.commands, out), 3);
  // The waits alone add up to this: 1.5 + 2 + 1 = 4.5. Clicks, expectations and the Dock's restart
  // take no script time; the restart goes on in the background of the later waits.
  EXPECT_DOUBLE_EQ(dispatch.now(), 4.5);
  const std::string text = out.text();
  EXPECT_NE(text.find("[1.500] click-dock com.apple.Preview"), std::string::npos) << text;
  EXPECT_NE(text.find("reached the Dock item of com.apple.Preview: activated com.apple.Preview"),
            std::string::npos);
  EXPECT_NE(text.find("FAILED: s.txt:4: com.apple.Notes is hidden"), std::string::npos);
  EXPECT_NE(text.find("FAILED: s.txt:8: frontmost is com.apple.finder"), std::string::npos);
  // Back, but empty until it has loaded its items a second later.
  EXPECT_NE(text.find("FAILED: s.txt:10: the Dock has no item for com.apple.Safari"),
            std::string::npos)
      << text;
  EXPECT_EQ(driver.frontmostBundleId(), "com.apple.Safari");
}

// A count no int holds (a command built by hand; the parser refuses it) fails the expectation
// instead of being narrowed to whatever int it lands on.
TEST_F(DriverTest, ASwallowedCountBeyondAnyIntIsNotTheOneSeen) {
  // Built by hand to get past the parser. Converting 1e300 to int is undefined in C++, so the
  // driver has to judge the number without such a conversion; the count it reports is 0.
  ScriptCommand expectation;
  expectation.op = ScriptOp::expectSwallowed;
  expectation.source = "expect swallowed 1e300";
  expectation.number = 1e300;
  CapturedOutput out;
  EXPECT_EQ(driver.run({expectation}, out), 1);
  EXPECT_NE(out.text().find("0 presses were swallowed"), std::string::npos) << out.text();
}

// The user's own actions and the expectations on windows, end to end on the default session;
// a command that cannot be carried out fails with the script's name and line.
TEST_F(DriverTest, TheUsersActionsMoveApplicationsAndWindows) {
  auto script = parseScenarioScript(R"(switch com.apple.Preview
expect frontmost com.apple.Preview
raise com.apple.Safari "Weather Forecast"
expect frontmost com.apple.Safari
expect z-order "Weather Forecast" "Apple"
expect main com.apple.Safari "Weather Forecast"
minimize com.apple.Safari "Weather Forecast"
expect minimized com.apple.Safari "Weather Forecast"
expect main com.apple.Safari "Apple"
unminimize com.apple.TextEdit "Draft Letter.rtf"
expect frontmost com.apple.TextEdit
expect z-order "Draft Letter.rtf" "Shopping List.txt"
hide com.apple.TextEdit
expect hidden com.apple.TextEdit
unhide com.apple.Notes
expect visible com.apple.Notes
open com.apple.mail
expect z-order "Inbox"
close-window com.apple.mail "Inbox"
open com.apple.Music
expect frontmost com.apple.Music
quit com.apple.Music
move-window com.apple.Safari "Apple" 10 30 640 480
move-window com.apple.Safari "Apple" 20 40
# Each of these fails, and the run goes on.
raise com.apple.TextEdit "Shopping List.txt"
close-window com.example.Sketchpad "Palette"
minimize com.apple.Music "Music"
open com.example.Missing
expect main com.apple.Safari "Weather Forecast"
expect z-order "Notes"
new-window com.apple.Music "Music" 1 2 3 4
# A running application opens a window in front of its others.
new-window com.apple.Safari "Downloads" 100 120 500 400
expect z-order "Downloads" "Apple"
)",
                                    "actions.txt");
  ASSERT_TRUE(script.commands) << script.error;
  CapturedOutput out;
  EXPECT_EQ(driver.run(*script.commands, out), 7) << out.text();
  const std::string text = out.text();
  // Fragments are searched for instead of comparing the whole output. The z-order message is
  // matched only as far as the first window, so the rest of the list may change freely.
  for (const char* line :
       {"FAILED: actions.txt:26: window \"Shopping List.txt\" of com.apple.TextEdit is not on "
        "screen (hidden)",
        "FAILED: actions.txt:27: no window \"Palette\" of com.example.Sketchpad",
        "FAILED: actions.txt:28: no window \"Music\" of com.apple.Music",
        "FAILED: actions.txt:29: no application com.example.Missing is installed",
        "FAILED: actions.txt:30: the main window of com.apple.Safari is \"Apple\"",
        "FAILED: actions.txt:31: the windows on screen, front to back, are \"Apple\", ",
        "FAILED: actions.txt:32: com.apple.Music is not running"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;

  // Music quit: the front went to the owner of the front-most window left on screen.
  EXPECT_EQ(driver.frontmostBundleId(), "com.apple.Safari");
  EXPECT_FALSE(desktop.session.findWindow("com.apple.mail", "Inbox"));
  EXPECT_FALSE(desktop.session.runningApplication("com.apple.Music"));
  // The first move-window gives position and size, the second only a position. The frame goes to
  // (10, 30, 640, 480) and then to (20, 40, 640, 480): leaving out the size keeps the old one.
  EXPECT_EQ(desktop.session.findWindow("com.apple.Safari", "Apple")->frame,
            (GlobalRect{20, 40, 640, 480}));
  EXPECT_EQ(desktop.session.findWindow("com.apple.Safari", "Downloads")->frame,
            (GlobalRect{100, 120, 500, 400}));
}

// Every fault switch is reachable from a script and acts on the session; a fault that names
// no window fails at its line.
TEST_F(DriverTest, FaultVerbsThrowTheSessionsSwitches) {
  SimSession& session = desktop.session;
  // Both permissions are granted first, so a refused read or capture below comes from the fault
  // being tried and not from a missing grant.
  control.setAccessibilityTrusted(true);
  control.setScreenRecordingGranted(true);
  // The numbers are kept because a later case closes Weather Forecast, after which it can't be
  // found by title any more.
  const auto apple = session.findWindow("com.apple.Safari", "Apple")->number;
  const auto weather = session.findWindow("com.apple.Safari", "Weather Forecast")->number;
  // 612 is Safari's process id in the session, written out here; the key finds the window only
  // while the session file keeps that id.
  const SimElementKey appleElement{612, SimElementKind::window, apple};
  // Gives the keys of the first entry listed for one window. When the list is unavailable or
  // empty, the result is an empty set.
  auto keysOf = [&](std::uint32_t number) {
    std::set<std::string> keys;
    const auto list = session.windowList(kCGWindowListOptionIncludingWindow, number);
    if (list && !list->empty())
      for (const auto& [key, value] : list->front()) keys.insert(key);
    return keys;
  };
  const GlobalRect frame{0, 0, 100, 100};

  // Pairs a one-line script with a check that is called after the line has run. The checks capture
  // by reference, so they see the session as the fault left it.
  struct Case {
    const char* line;
    std::function<bool()> holds;
  };
  // The cases share one session and run in order, and a fault stays on until a later line lifts
  // it. That is why the read, action and number failures are followed by clear-read-failures, and
  // most switches by their "off" or zero form. Moving a case can make its neighbours fail.
  const std::vector<Case> cases = {
      {"fault window-read-failure com.apple.Safari \"Apple\" AXTitle noValue",
       [&] {
         return session.copyAttributeValue(appleElement, "AXTitle").error == AXError::noValue;
       }},
      {"fault read-failure com.apple.Safari *",
       [&] {
         // The star stands for every attribute. The read is made on the application element, whose
         // key carries window number 0, unlike the window faults around it.
         return session.copyAttributeValue({612, SimElementKind::application, 0}, "AXRole").error ==
                AXError::cannotComplete;
       }},
      {"fault window-write-failure com.apple.Safari \"Apple\" AXMinimized",
       [&] {
         return session.setAttributeValue(appleElement, "AXMinimized", true) ==
                AXError::cannotComplete;
       }},
      {"fault window-action-failure com.apple.Safari \"Apple\" AXRaise failure",
       [&] { return session.performAction(appleElement, "AXRaise") == AXError::failure; }},
      {"fault window-number-failure com.apple.Safari \"Apple\"",
       [&] {
         std::uint32_t number = 0;
         return session.windowNumberOf(appleElement, number) == AXError::cannotComplete;
       }},
      {"fault clear-read-failures",
       [&] {
         // One command has to lift the title, action and window number failures set by the cases
         // above, so all three calls are tried again.
         std::uint32_t number = 0;
         return session.copyAttributeValue(appleElement, "AXTitle").error == AXError::success &&
                session.performAction(appleElement, "AXRaise") == AXError::success &&
                session.windowNumberOf(appleElement, number) == AXError::success;
       }},
      {"fault window-key com.apple.Safari \"Apple\" kCGWindowBounds missing",
       [&] { return keysOf(apple).count("kCGWindowBounds") == 0; }},
      {"fault window-key com.apple.Safari \"Apple\" kCGWindowBounds none",
       [&] { return keysOf(apple).count("kCGWindowBounds") == 1; }},
      {"fault window-list-unavailable on", [&] { return !session.windowList(0, 0); }},
      {"fault framework-entry-missing SLPSPostEventRecordTo on",
       [&] { return session.frameworkEntryMissing("SLPSPostEventRecordTo"); }},
      {"fault framework-entry-missing SLPSPostEventRecordTo off",
       [&] { return !session.frameworkEntryMissing("SLPSPostEventRecordTo"); }},
      {"fault window-list-unavailable off", [&] { return session.windowList(0, 0) != nullptr; }},
      {"fault no-dock on", [&] { return !session.isDockRunning(); }},
      {"fault no-dock off", [&] { return session.isDockRunning(); }},
      {"fault framework-missing on", [&] { return !session.frameworkAvailable(); }},
      {"fault framework-missing off", [&] { return session.frameworkAvailable(); }},
      {"fault private-capture-fails 8",
       [&] {
         // With a number, the fault hits captures made with that option value: 8 gives an empty
         // list while 2 still gives one image. With "on", in the next case, there is no list at
         // all.
         return session.capturePrivate(SimSession::kConnectionId, apple, 8)->empty() &&
                session.capturePrivate(SimSession::kConnectionId, apple, 2)->size() == 1;
       }},
      {"fault private-capture-fails on",
       [&] { return !session.capturePrivate(SimSession::kConnectionId, apple, 2); }},
      {"fault private-capture-fails off",
       [&] { return session.capturePrivate(SimSession::kConnectionId, apple, 8)->size() == 1; }},
      {"fault public-capture-fails on",
       [&] { return !session.capturePublic(frame, kCGWindowListOptionIncludingWindow, apple, 0); }},
      {"fault public-capture-fails off",
       [&] {
         return session.capturePublic(frame, kCGWindowListOptionIncludingWindow, apple, 0) !=
                nullptr;
       }},
      {"fault close-on-capture com.apple.Safari \"Weather Forecast\"",
       [&] {
         // Whether the window is open is read before the capture, because a capture closes it,
         // even one of a different window. The check can't be repeated: a second call would find
         // the window already gone.
         const bool open = session.window(weather).has_value();
         session.capturePublic(frame, kCGWindowListOptionIncludingWindow, apple, 0);
         return open && !session.window(weather);
       }},
      {"fault login-items-fail on \"Needs approval\"",
       [&] { return desktop.loginItems.registerMainApp() == "Needs approval"; }},
      {"fault login-items-fail off", [&] { return !desktop.loginItems.registerMainApp(); }},
      {"fault login-item-needs-approval on",
       [&] { return desktop.loginItems.registerMainApp() == kLoginItemNeedsApproval; }},
      {"fault login-item-needs-approval off",
       [&] { return !desktop.loginItems.registerMainApp(); }},
      {"fault activation-declined com.apple.Notes on",
       [&] {
         // The process id is looked up on each call, and activation reports refusal through its
         // return value.
         return !session.activateApplication(session.runningApplication("com.apple.Notes")->pid, 0);
       }},
      {"fault activation-declined com.apple.Notes off",
       [&] {
         return session.activateApplication(session.runningApplication("com.apple.Notes")->pid, 0);
       }},
      {"macos screenRecordingNeedsRelaunch off",
       [&] { return !control.macBehaviour().screenRecordingNeedsRelaunch; }},
      {"macos notificationsHeldWhileInactive off",
       [&] { return !control.macBehaviour().notificationsHeldWhileInactive; }},
      {"macos raiseOneWindow off", [&] { return !control.macBehaviour().raiseOneWindow; }},
      {"macos raiseOneWindow on", [&] { return control.macBehaviour().raiseOneWindow; }},
      {"timing effectLag 0.12", [&] { return control.timing().effectLag == 0.12; }},
      {"timing effectLag 0", [&] { return control.timing().effectLag == 0; }},
      {"busy com.apple.Notes 60",
       [&] {
         // The read goes through the accessibility object and an application element, where the
         // cases above ask the session directly. A busy application shows up as cannotComplete,
         // and a busy time of 0 makes it answer again.
         SimAccessibility& ax = desktop.accessibility;
         auto notes = ax.createApplication(session.runningApplication("com.apple.Notes")->pid);
         return ax.copyAttributeValue(notes, kAXTitle).error == AXError::cannotComplete;
       }},
      {"busy com.apple.Notes 0",
       [&] {
         SimAccessibility& ax = desktop.accessibility;
         auto notes = ax.createApplication(session.runningApplication("com.apple.Notes")->pid);
         return ax.copyAttributeValue(notes, kAXTitle).error == AXError::success;
       }},
  };
  // Each line is parsed and run by itself, and its check is made before the next line can change
  // the session. A run without failures only shows that the verb was accepted; holds() shows that
  // it took effect.
  for (const Case& c : cases) {
    auto script = parseScenarioScript(c.line, "faults.txt");
    ASSERT_TRUE(script.commands) << script.error;
    CapturedOutput out;
    EXPECT_EQ(driver.run(*script.commands, out), 0) << out.text();
    EXPECT_TRUE(c.holds()) << c.line;
  }

  // Weather Forecast was closed by the close-on-capture case, so naming it fails here. The other
  // three lines name an application that isn't installed, which gives four failures in all.
  auto script = parseScenarioScript(
      "fault window-key com.apple.Safari \"Weather Forecast\" kCGWindowName missing\n"
      "fault read-failure com.example.Missing AXTitle\n"
      "busy com.example.Missing 1\n"
      "fault activation-declined com.example.Missing on\n",
      "faults.txt");
  ASSERT_TRUE(script.commands) << script.error;
  CapturedOutput out;
  EXPECT_EQ(driver.run(*script.commands, out), 4);
  EXPECT_NE(out.text().find("FAILED: faults.txt:4: no application com.example.Missing is "
                            "installed"),
            std::string::npos);
  EXPECT_NE(out.text().find("FAILED: faults.txt:3: no application com.example.Missing is "
                            "installed"),
            std::string::npos);
  EXPECT_NE(out.text().find("FAILED: faults.txt:1: no window \"Weather Forecast\" of "
                            "com.apple.Safari"),
            std::string::npos)
      << out.text();
  EXPECT_NE(out.text().find("FAILED: faults.txt:2: no application com.example.Missing is "
                            "installed"),
            std::string::npos);
}

TEST_F(DriverTest, AnApplicationQuitsAfterTheCallsTheScriptAllows) {
  auto script = parseScenarioScript(R"(fault quit-after-calls com.apple.Music 1
fault quit-after-calls com.apple.TextEdit 0
expect quit com.apple.TextEdit
expect own-windows 0
)",
                                    "quit.txt");
  ASSERT_TRUE(script.commands) << script.error;
  CapturedOutput out;
  // Music isn't running, so no fault can be set on it. TextEdit may take 0 calls but hasn't had
  // one yet, so it is still running when the third line looks.
  EXPECT_EQ(driver.run(*script.commands, out), 2);
  EXPECT_NE(out.text().find("FAILED: quit.txt:1: com.apple.Music is not running"),
            std::string::npos)
      << out.text();
  EXPECT_NE(out.text().find("FAILED: quit.txt:3: com.apple.TextEdit is still running"),
            std::string::npos);

  control.setAccessibilityTrusted(true);
  // Read while TextEdit still runs; after the call below there is no running application to ask.
  const pid_t textEdit = desktop.session.runningApplication("com.apple.TextEdit")->pid;
  // The answer isn't needed. With 0 calls allowed, this first one is what makes TextEdit quit.
  desktop.accessibility.copyAttributeValue(desktop.accessibility.createApplication(textEdit),
                                           kAXWindows);
  auto bar = desktop.floatingWindows.createWindow(ScreenRect(10, 10, 200, 100));
  bar->orderFront();
  auto after = parseScenarioScript("expect quit com.apple.TextEdit\nexpect own-windows 1\n", "a");
  CapturedOutput second;
  EXPECT_EQ(driver.run(*after.commands, second), 0) << second.text();
}

// The attributes a fault may name are ones the session answers: each is read without
// "attributeUnsupported" from some element of the default session.
TEST_F(DriverTest, EveryAttributeAFaultMayNameIsAnswered) {
  SimSession& session = desktop.session;
  control.setAccessibilityTrusted(true);
  const auto window = *session.findWindow("com.apple.Safari", "Apple");
  const pid_t dock = session.runningApplication("com.apple.dock")->pid;
  // One element of each kind, since an attribute of a window means nothing to a Dock item and the
  // reverse. An attribute passes if at least one of them answers it, and errors other than
  // attributeUnsupported, such as noValue, count as an answer.
  const std::vector<SimElementKey> elements = {
      {window.pid, SimElementKind::application, 0},
      {window.pid, SimElementKind::window, window.number},
      {window.pid, SimElementKind::closeButton, window.number},
      {dock, SimElementKind::dockList, 0},
      {dock, SimElementKind::dockItem, 1},
  };
  for (std::string_view attribute : kSimAnsweredAttributes) {
    bool answered = false;
    for (const auto& element : elements)
      answered |=
          session.copyAttributeValue(element, attribute).error != AXError::attributeUnsupported;
    EXPECT_TRUE(answered) << attribute;
  }
}

}  // namespace
}  // namespace brellow

namespace brellow {
namespace {

// Much as a Dock monitor's tap does: hand the press to a global queue that reads the session,
// wait for it, pass the press on. (The wait has no bound here, so the work never outlives
// the test.)
struct BackgroundLook {
  Dispatch& dispatch;
  SimSession& session;
  // Atomic because it is raised on a queue's thread and read on the test's.
  std::atomic<int> looks{0};
};

CGEvent* lookInTheBackground(CGEventTapProxy, CGEventType, CGEvent* event, void* info) {
  auto* look = static_cast<BackgroundLook*>(info);
  auto done = look->dispatch.makeSemaphore(0);
  // The semaphore is captured by value, so the closure shares in keeping it alive. The calling
  // thread blocks until the signal, so the two reads must not need that thread, or neither side
  // would get on.
  look->dispatch.global(QualityOfService::userInteractive).async([look, done] {
    (void)look->session.windowList(0x11, 0);
    (void)look->session.dockItems();
    // Counted before the signal, so that the look is already included once the waiting thread goes
    // on.
    ++look->looks;
    done->signal();
  });
  done->wait();
  return event;
}

// Verbs the host adds: known to the parser by name and argument count, carried out by the
// host's handler, failures counted and named by line.
TEST(HostCommands, AreParsedCheckedAndHandedToTheHost) {
  // A verb holds its name, the usage text quoted in errors, and the least and greatest number of
  // arguments. "thumbnails" takes 0 or 1, so "a b" is refused; "expect bar" has a name of two
  // words and takes exactly one.
  const HostVerbs verbs = {{"thumbnails", "[BUNDLE_ID]", 0, 1},
                           {"expect bar", "shown|hidden", 1, 1}};
  EXPECT_EQ(parseScenarioScript("thumbnails a b\n", "s", verbs).error,
            "s:1: thumbnails: expected [BUNDLE_ID]");
  EXPECT_EQ(parseScenarioScript("thumbnail\n", "s", verbs).error,
            "s:1: unknown command \"thumbnail\"");
  EXPECT_EQ(parseScenarioScript("expect bar\n", "s", verbs).error,
            "s:1: expect bar: expected shown|hidden");
  auto script = parseScenarioScript("thumbnails\nthumbnails com.test.Gallery\nexpect bar shown\n",
                                    "s", verbs);
  ASSERT_TRUE(script.commands) << script.error;

  VirtualDispatch dispatch;
  SimDesktop desktop(dispatch, defaultSessionConfig());
  ScenarioDriver driver(desktop, dispatch);
  CapturedOutput out;
  EXPECT_EQ(driver.run(*script.commands, out), 3);  // nothing added: every line fails
  EXPECT_NE(out.text().find("FAILED: s:2: this host does not carry out \"thumbnails\""),
            std::string::npos);

  std::vector<std::vector<std::string>> asked;
  // A handler returns nothing for success or the reason for failure. This one fails for
  // com.test.Gallery alone, so the second of the three commands is the one counted.
  auto record = [&](const std::vector<std::string>& args, StandardOutput&) {
    asked.push_back(args);
    return args.size() == 1 && args[0] == "com.test.Gallery"
               ? std::optional<std::string>("nothing written")
               : std::nullopt;
  };
  driver.addHostCommand(verbs[0], record);
  driver.addHostCommand(verbs[1], record);
  EXPECT_EQ(driver.hostVerbs().size(), 2u);
  CapturedOutput second;
  EXPECT_EQ(driver.run(*script.commands, second), 1);
  // The same parsed commands are run a second time. The handler gets the arguments without the
  // verb, so the bare "thumbnails" arrives as an empty list.
  EXPECT_EQ(asked, (std::vector<std::vector<std::string>>{{}, {"com.test.Gallery"}, {"shown"}}));
  EXPECT_NE(second.text().find("FAILED: s:2: nothing written"), std::string::npos);
  EXPECT_NE(second.text().find("expect bar shown\n  ok"), std::string::npos);
}

// A main loop that is not RealDispatch's own, as a toolkit's event loop would be: tasks and
// timers on one list, served by whoever runs it.
class ExternalLoop final : public MainRunLoop {
 public:
  const std::string& label() const override { return label_; }
  void async(Task task) override { asyncAfter(0, std::move(task)); }
  void sync(Task task) override {
    // The closure refers to locals of this call, which is sound because the call doesn't return
    // before done is set. It must come from a thread other than the one serving the loop, since
    // that thread would wait here for a task only it can run.
    std::atomic<bool> done{false};
    async([&] {
      task();
      done = true;
    });
    while (!done) std::this_thread::yield();
  }
  WorkItemRef asyncAfter(double seconds, Task task) override {
    auto item = std::make_shared<DispatchWorkItem>(std::move(task));
    {
      std::lock_guard lock(mutex_);
      // Keyed by due time, so the first entry is the next one to run; a multimap keeps equal keys
      // in the order they were added. The item is shared with the caller.
      due_.emplace(Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                      std::chrono::duration<double>(seconds)),
                   item);
    }
    wake_.notify_one();
    return item;
  }
  // In practice without end: 1e9 seconds is over 31 years, and still fits a 64-bit count of
  // nanoseconds (1e18 against about 9.2e18).
  void run() override { runFor(1e9); }
  void runFor(double seconds) override {
    const auto until = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                          std::chrono::duration<double>(seconds));
    std::unique_lock lock(mutex_);
    ++runs;
    while (!stopped_) {
      // Due tasks are looked at before the deadline, so even runFor(0) serves what is already due.
      if (!due_.empty() && due_.begin()->first <= Clock::now()) {
        auto item = due_.begin()->second;
        due_.erase(due_.begin());
        // The lock is released while the task runs, as the task may itself call asyncAfter or
        // stop, which take the same mutex. The item was copied and erased first, so it stays alive
        // and can't be run twice.
        lock.unlock();
        item->perform();
        lock.lock();
        continue;
      }
      if (Clock::now() >= until) break;
      // Sleeps until the deadline or the next due task, whichever is sooner. A task added
      // meanwhile wakes it, and the loop works out the time afresh.
      wake_.wait_until(lock, due_.empty() ? until : std::min(until, due_.begin()->first));
    }
    // Cleared on the way out so that the loop can be run again. A stop made while nothing runs is
    // kept, and the next run returns at once without serving a task.
    stopped_ = false;
  }
  void stop() override {
    std::lock_guard lock(mutex_);
    stopped_ = true;
    wake_.notify_one();
  }
  int runs = 0;

 private:
  using Clock = std::chrono::steady_clock;
  std::string label_ = "external";
  std::mutex mutex_;
  std::condition_variable wake_;
  std::multimap<Clock::time_point, WorkItemRef> due_;
  bool stopped_ = false;
};

struct RealTimeCase {
  const char* name;
  bool externalLoop;
};

class ScenarioDriverRealTime : public ::testing::TestWithParam<RealTimeCase> {};

TEST_P(ScenarioDriverRealTime, PressesRunOnTheMainLoopWhileQueuesReadTheSession) {
  // Made in both cases so that its run count can be read at the end, but handed to the dispatcher
  // only when the case asks for it.
  auto external = std::make_shared<ExternalLoop>();
  RealDispatch dispatch(GetParam().externalLoop ? external : nullptr);
  SimDesktop desktop(dispatch, defaultSessionConfig());
  ScenarioDriver driver(desktop, dispatch, dispatch.mainLoop(), 0.05);
  BackgroundLook look{dispatch, desktop.session};
  auto tap = desktop.eventTaps.tapCreate(
      CGEventTapLocation::hid, CGEventTapPlacement::headInsert, CGEventTapOptions::defaultTap,
      eventMaskBit(CGEventType::leftMouseDown), lookInTheBackground, &look);
  auto source = desktop.eventTaps.createRunLoopSource(tap);
  desktop.eventTaps.addSourceToCurrentRunLoop(source);
  desktop.eventTaps.tapEnable(tap, true);

  // The front is checked right after each click returns, so the press, the tap's wait for the
  // queue and the Dock's activation must all be finished by then.
  for (const char* id : {"com.apple.TextEdit", "com.apple.Notes", "com.apple.Music"}) {
    driver.clickDockItem(id);
    EXPECT_EQ(driver.frontmostBundleId(), id);
  }
  EXPECT_EQ(look.looks.load(), 3);
  desktop.eventTaps.removeSourceFromCurrentRunLoop(source);
  // Holds both ways: the external loop must have been run when it was chosen, and must not have
  // been touched when it wasn't.
  EXPECT_EQ(external->runs > 0, GetParam().externalLoop);
}

// The last argument names each instance after its case, so a failure shows which loop was in use.
// GoogleTest needs these names to be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Loops, ScenarioDriverRealTime,
                         ::testing::Values(RealTimeCase{"BuiltInLoop", false},
                                           RealTimeCase{"ExternalLoop", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace brellow
