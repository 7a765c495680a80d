/*
 * Drives the simulated session through its platform seams and checks that the accessibility tree,
 * the window-server list and the session's own model tell one story. Tests act on a window or an
 * application, by a session call or an accessibility write, and read the result back through the
 * other views. The central check is expectViewsAgree, which the parameterized cases run after each
 * action. Further tests cover injected faults, the rules of macOS switched on and off, the Dock's
 * tree, the screen geometry, and readers on other threads while the main thread makes changes.
 */
#include "platform/sim/model/sim_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <thread>

#include "base/virtual_dispatch.h"
#include "default_session.h"
#include "platform/sim/control/sim_session_control.h"
#include "platform/sim/seams/sim_desktop.h"
#include "platform/sim/seams/sim_window_server.h"
#include "platform/workspace.h"

namespace brellow {
namespace {

using testing::defaultSessionConfig;

// session, control and ax all lead to the one desktop, so a change made through one is seen
// through the others. The members are built in this order, and the desktop has to come before
// those that refer to it.
struct SessionTest : ::testing::Test {
  VirtualDispatch dispatch;
  SimDesktop desktop{dispatch, defaultSessionConfig()};
  SimSession& session = desktop.session;
  SimSessionControl control{session};
  SimAccessibility& ax = desktop.accessibility;

  // A missing application is reported by name and gives 0, so the test goes on to its other checks
  // instead of dereferencing an empty result; windowOf does the same with a default window.
  pid_t pidOf(std::string_view bundleId) {
    auto app = session.runningApplication(bundleId);
    EXPECT_TRUE(app) << bundleId;
    return app ? app->pid : 0;
  }
  SimWindowState windowOf(std::string_view bundleId, std::string_view title) {
    auto w = session.findWindow(bundleId, title);
    EXPECT_TRUE(w) << bundleId << " " << title;
    return w.value_or(SimWindowState{});
  }
  // The element is made from just the pid, the kind and the number. It keeps naming the same
  // window while the window changes, and answers with an error once the window is gone.
  AXUIElementRef windowElement(const SimWindowState& w) {
    return SimElement::make({w.pid, SimElementKind::window, w.number});
  }
  std::optional<std::string> frontmost() {
    auto pid = session.frontmostPid();
    return pid ? std::optional(session.process(*pid)->bundleId) : std::nullopt;
  }

  // The accessibility view and the window-server view of every window agree with the model
  // and with each other.
  void expectViewsAgree() {
    auto all = desktop.windowServer.copyWindowInfo(kCGWindowListOptionAll, 0);
    auto onScreen = desktop.windowServer.copyWindowInfo(0x11, 0);
    ASSERT_TRUE(all && onScreen);
    std::map<std::uint32_t, CFDictionary> listed;
    for (const auto& d : *all) listed[*cfNumber(d, kCGWindowNumber)->asUInt32()] = d;
    std::vector<std::uint32_t> visible;
    for (const auto& d : *onScreen) {
      const auto pid = cfNumber(d, kCGWindowOwnerPID)->asInt32();
      // Entries of the Dock and of processes the session does not know are left out, so that the
      // rest can be compared, in order, with the model's windows.
      if (session.process(*pid) && session.process(*pid)->bundleId != kDockBundleId)
        visible.push_back(*cfNumber(d, kCGWindowNumber)->asUInt32());
    }
    std::vector<std::uint32_t> expectedVisible;
    for (const auto& w : session.windows()) {
      SCOPED_TRACE(w.bundleId + " \"" + w.title + "\"");
      auto app = session.process(w.pid);
      // A single one of these conditions takes a window off the screen. A window of the hidden
      // Notes, for example, is not shown even when it is neither minimized nor on another desktop.
      const bool shown = app->running && !app->hidden && !w.minimized && !w.onOtherDesktop;
      EXPECT_EQ(w.onScreen, shown);
      if (shown) expectedVisible.push_back(w.number);
      // Windows off the screen must be in the full list too. The assertion also keeps the indexing
      // below from inserting an empty entry.
      ASSERT_TRUE(listed.count(w.number));
      const CFDictionary& d = listed[w.number];
      // As on macOS, a window off screen has no kCGWindowIsOnscreen at all.
      EXPECT_EQ(cfBool(d, kCGWindowIsOnscreen), shown ? std::optional<bool>(true) : std::nullopt);
      EXPECT_EQ(cfBounds(d, kCGWindowBounds), w.frame);
      auto element = windowElement(w);
      EXPECT_EQ(axRead<bool>(ax, element, kAXMinimized), w.minimized);
      EXPECT_EQ(axRead<GlobalPoint>(ax, element, kAXPosition), w.frame.origin);
      EXPECT_EQ(axRead<Size>(ax, element, kAXSize), w.frame.size);
      EXPECT_EQ(axRead<std::string>(ax, element, kAXTitle), w.title);
      EXPECT_EQ(axRead<bool>(ax, element, kAXMain), w.isMain);
      std::uint32_t number = 0;
      EXPECT_EQ(ax.getWindow(element, number), AXError::success);
      EXPECT_EQ(number, w.number);
      auto appWindows =
          axRead<std::vector<AXUIElementRef>>(ax, ax.createApplication(w.pid), kAXWindows);
      ASSERT_TRUE(appWindows);
      const bool inAXWindows =
          std::any_of(appWindows->begin(), appWindows->end(),
                      [&](const auto& e) { return e->isSameElement(*element); });
      // Hidden and minimized windows stay in the application's accessibility list. Being on
      // another desktop is what removes a window from it, though the window server still lists
      // that window.
      EXPECT_EQ(inAXWindows, !w.onOtherDesktop);
    }
    // The on-screen list holds exactly the shown windows, front-most first.
    EXPECT_EQ(visible, expectedVisible);
    for (const auto& app : session.runningApplications()) {
      if (!app.hidden) continue;
      for (const auto& w : session.windows()) EXPECT_FALSE(w.pid == app.pid && w.onScreen);
    }
  }
};

TEST_F(SessionTest, DefaultSessionStartsAsDescribed) {
  EXPECT_EQ(frontmost(), "com.apple.Safari");
  EXPECT_TRUE(session.runningApplication("com.apple.Notes")->hidden);
  EXPECT_TRUE(windowOf("com.apple.TextEdit", "Draft Letter.rtf").minimized);
  EXPECT_FALSE(session.runningApplication("com.apple.Music"));
  EXPECT_TRUE(session.runningApplication(kDockBundleId));
  EXPECT_EQ(session.windows().front().bundleId, "com.apple.Safari");
  EXPECT_TRUE(session.windows().front().isMain);
  expectViewsAgree();
}

// act and check take the fixture as an argument because the table is built before any test object
// exists. Each case then runs on a session of its own.
struct ActionCase {
  const char* name;
  std::function<void(SessionTest&)> act;
  std::function<void(SessionTest&)> check;
};
void PrintTo(const ActionCase& c, std::ostream* os) {
  *os << c.name;
}

class SessionActionTest : public SessionTest, public ::testing::WithParamInterface<ActionCase> {};

TEST_P(SessionActionTest, BothViewsAgreeAfterTheAction) {
  GetParam().act(*this);
  GetParam().check(*this);
  expectViewsAgree();
}

const ActionCase kActions[] = {
    {"HideFrontmost",
     [](SessionTest& t) { t.session.hideApplication(t.pidOf("com.apple.Safari")); },
     [](SessionTest& t) {
       EXPECT_TRUE(t.session.runningApplication("com.apple.Safari")->hidden);
       EXPECT_NE(t.frontmost(), "com.apple.Safari");
     }},
    {"Unhide", [](SessionTest& t) { t.session.unhideApplication(t.pidOf("com.apple.Notes")); },
     [](SessionTest& t) {
       EXPECT_TRUE(t.windowOf("com.apple.Notes", "Recipes").onScreen);
       EXPECT_EQ(t.frontmost(), "com.apple.Safari");  // unhiding does not activate
     }},
    {"ActivateBringsWindowsForward",
     [](SessionTest& t) {
       t.session.activateApplication(t.pidOf("com.apple.TextEdit"), kActivateIgnoringOtherApps);
     },
     [](SessionTest& t) {
       EXPECT_EQ(t.frontmost(), "com.apple.TextEdit");
       // Draft Letter.rtf starts minimized and stays so, which leaves Shopping List.txt as the
       // window that activation brings to the front.
       EXPECT_EQ(t.session.windows().front().title, "Shopping List.txt");
     }},
    {"ActivateHiddenUnhides",
     [](SessionTest& t) { t.session.activateApplication(t.pidOf("com.apple.Notes"), 0); },
     [](SessionTest& t) { EXPECT_FALSE(t.session.runningApplication("com.apple.Notes")->hidden); }},
    {"MinimizeThroughAccessibility",
     [](SessionTest& t) {
       t.ax.setAttributeValue(t.windowElement(t.windowOf("com.apple.Safari", "Apple")),
                              kAXMinimized, true);
     },
     [](SessionTest& t) {
       auto w = t.windowOf("com.apple.Safari", "Apple");
       EXPECT_TRUE(w.minimized);
       EXPECT_FALSE(w.isMain);
       EXPECT_TRUE(t.windowOf("com.apple.Safari", "Brellow – Dock previews").isMain);
     }},
    {"UnminimizeComesToTheFront",
     [](SessionTest& t) {
       t.ax.setAttributeValue(t.windowElement(t.windowOf("com.apple.TextEdit", "Draft Letter.rtf")),
                              kAXMinimized, false);
     },
     [](SessionTest& t) { EXPECT_EQ(t.session.windows().front().title, "Draft Letter.rtf"); }},
    {"RaiseBringsThatWindowAloneForward",
     [](SessionTest& t) {
       t.ax.performAction(t.windowElement(t.windowOf("com.apple.Preview", "Scan 07.pdf")),
                          kAXRaiseAction);
     },
     [](SessionTest& t) {
       auto windows = t.session.windows();
       EXPECT_EQ(windows[0].title, "Scan 07.pdf");
       EXPECT_NE(windows[1].bundleId, "com.apple.Preview");  // the others stay where they were
       EXPECT_EQ(t.frontmost(), "com.apple.Safari");         // raising does not activate
     }},
    {"PressOnTheCloseButtonCloses",
     [](SessionTest& t) {
       auto w = t.windowOf("com.apple.Safari", "Weather Forecast");
       auto close = axRead<AXUIElementRef>(t.ax, t.windowElement(w), kAXCloseButton);
       ASSERT_TRUE(close);
       EXPECT_EQ(t.ax.performAction(*close, kAXPressAction), AXError::success);
     },
     [](SessionTest& t) {
       EXPECT_FALSE(t.session.findWindow("com.apple.Safari", "Weather Forecast"));
     }},
    {"MainMakesTheWindowMain",
     [](SessionTest& t) {
       t.ax.setAttributeValue(t.windowElement(t.windowOf("com.apple.finder", "Documents")), kAXMain,
                              true);
     },
     [](SessionTest& t) { EXPECT_TRUE(t.windowOf("com.apple.finder", "Documents").isMain); }},
    {"OpenLaunchesAnInstalledApplication",
     [](SessionTest& t) { t.desktop.workspace.openApplication("/Applications/Music.app", true); },
     [](SessionTest& t) {
       EXPECT_EQ(t.frontmost(), "com.apple.Music");
       EXPECT_TRUE(t.windowOf("com.apple.Music", "Music").onScreen);
     }},
    {"OpenReopensARunningApplicationWithoutWindows",
     [](SessionTest& t) { t.desktop.workspace.openApplication("/Applications/Mail.app", true); },
     [](SessionTest& t) {
       EXPECT_EQ(t.frontmost(), "com.apple.mail");
       EXPECT_TRUE(t.windowOf("com.apple.mail", "Inbox").isMain);
     }},
    {"QuitRemovesTheWindows",
     [](SessionTest& t) { t.session.terminateApplication(t.pidOf("com.apple.Preview")); },
     [](SessionTest& t) {
       EXPECT_FALSE(t.session.findWindow("com.apple.Preview", "Scan 01.pdf"));
     }},
    {"FinderHidesLikeOthers",
     [](SessionTest& t) { t.session.hideApplication(t.pidOf("com.apple.finder")); },
     [](SessionTest& t) { EXPECT_FALSE(t.windowOf("com.apple.finder", "Recents").onScreen); }},
};

// The names become part of the test names, so they must be unique and hold no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Actions, SessionActionTest, ::testing::ValuesIn(kActions),
                         [](const auto& info) { return std::string(info.param.name); });

// The rules of macOS the session follows, each against the kinder behaviour it replaces.
TEST_F(SessionTest, MacRulesHoldAndEachCanBeSwitchedOff) {
  for (const bool rules : {true, false}) {
    SCOPED_TRACE(rules ? "macOS rules" : "switched off");
    // Each round has a desktop of its own on the fixture's dispatch, so window order, a minimized
    // panel and permissions do not carry over from one round to the next.
    SimDesktop d(dispatch, defaultSessionConfig());
    SimSession& s = d.session;
    SimSessionControl dControl{s};
    // The five flags go by position and so depend on the order in which SimMacBehaviour takes
    // them. The first round leaves the rules as the default configuration has them.
    if (!rules) dControl.setMacBehaviour({false, false, false, false, false});
    auto previewWindows = [&] {
      int n = 0;
      for (const auto& w : s.windows()) n += w.bundleId == "com.apple.Preview" && w.onScreen;
      return n;
    };
    // Activating without the all-windows option brings the main window alone; with it, all.
    const pid_t preview = s.runningApplication("com.apple.Preview")->pid;
    ASSERT_TRUE(s.activateApplication(preview, 0));
    auto order = s.windows();
    EXPECT_EQ(order[0].bundleId, "com.apple.Preview");
    // Under the rules the second window must belong to another application, unless Preview has a
    // single window on screen. With three shown, !rules is false and 3 == 1 is false, so a Preview
    // window in second place fails the test.
    EXPECT_EQ(order[1].bundleId == "com.apple.Preview", !rules || previewWindows() == 1);
    ASSERT_TRUE(s.activateApplication(preview, kActivateAllWindows));
    EXPECT_EQ(s.windows()[1].bundleId, "com.apple.Preview");

    // Minimizing a window without a minimize button cannot complete.
    SimWindowState panel;
    // The last match wins. If no window fits, panel keeps its default number and the step below is
    // skipped.
    for (const auto& w : s.windows())
      if (!w.hasMinimizeButton && w.onScreen && !w.minimized) panel = w;
    if (panel.number) {
      const auto element = SimElement::make({panel.pid, SimElementKind::window, panel.number});
      EXPECT_EQ(d.accessibility.setAttributeValue(element, kAXMinimized, true),
                rules ? AXError::cannotComplete : AXError::success);
    }

    // Titles in the window list need the screen-recording permission; off-screen windows have
    // no on-screen key.
    dControl.setScreenRecordingGranted(false);
    const auto list = s.windowList(kCGWindowListOptionAll, 0);
    bool anyName = false, anyOffscreenKey = false;
    for (const auto& w : *list) {
      anyName |= w.count(kCGWindowName) > 0;
      // An absent key reads as an empty optional, which is not equal to false, so this finds just
      // the entries that state false outright.
      anyOffscreenKey |= cfBool(w, kCGWindowIsOnscreen) == false;
    }
    EXPECT_EQ(anyName, !rules);
    EXPECT_EQ(anyOffscreenKey, !rules);
    dControl.setScreenRecordingGranted(true);
    bool named = false;
    for (const auto& w : *s.windowList(kCGWindowListOptionAll, 0))
      named |= w.count(kCGWindowName) > 0;
    EXPECT_TRUE(named);
  }
}

TEST_F(SessionTest, AccessibilityErrorsAreOutcomes) {
  auto w = windowOf("com.apple.Safari", "Apple");
  auto element = windowElement(w);
  EXPECT_EQ(ax.copyAttributeValue(element, "AXNoSuchThing").error, AXError::attributeUnsupported);
  EXPECT_EQ(ax.copyAttributeValue(ax.createApplication(99999), kAXWindows).error,
            AXError::invalidUIElement);

  control.addReadFault(
      {"com.apple.Safari", std::string("Apple"), "AXTitle", AXError::cannotComplete});
  // The fault matches on application, window title and attribute together, so the title of another
  // Safari window still reads below.
  EXPECT_EQ(ax.copyAttributeValue(element, kAXTitle).error, AXError::cannotComplete);
  EXPECT_TRUE(axRead<std::string>(
      ax, windowElement(windowOf("com.apple.Safari", "Weather Forecast")), kAXTitle));

  // The element outlives its window. Size is read next because the fault on AXTitle is still set
  // and could hide the answer for a closed window.
  session.closeWindow(w.number);
  EXPECT_EQ(ax.copyAttributeValue(element, kAXSize).error, AXError::invalidUIElement);
  control.setAccessibilityTrusted(false);
  // Without trust even the element of a running application is refused; the pid itself comes from
  // the session and needs no trust.
  EXPECT_EQ(
      ax.copyAttributeValue(ax.createApplication(pidOf("com.apple.finder")), kAXWindows).error,
      AXError::apiDisabled);
  EXPECT_EQ(ax.isProcessTrustedWithPrompt(), false);
  EXPECT_EQ(control.accessibilityPromptCount(), 1);
}

TEST_F(SessionTest, WriteActionAndWindowNumberFaultsFailOnlyTheirCallAndChangeNothing) {
  const auto w = windowOf("com.apple.TextEdit", "Shopping List.txt");
  const auto element = windowElement(w);
  const AXUIElementRef minimizeButton =
      SimElement::make({w.pid, SimElementKind::minimizeButton, w.number});
  struct Case {
    const char* name;
    SimAXCall call;
    const char* attribute;
  };
  // An asterisk matches whatever attribute or action that kind of call names. A fault on one kind
  // of call leaves the other kinds working, which the write, the press and the number lookup in
  // the loop check for every row.
  const Case cases[] = {
      {"write AXMinimized", SimAXCall::write, "AXMinimized"},
      {"every write", SimAXCall::write, "*"},
      {"action AXPress", SimAXCall::action, "AXPress"},
      {"every action", SimAXCall::action, "*"},
      {"window number", SimAXCall::windowNumber, "*"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    control.addReadFault({"com.apple.TextEdit", std::string("Shopping List.txt"), c.attribute,
                          AXError::cannotComplete, c.call});
    const bool writes = c.call == SimAXCall::write;
    const bool acts = c.call == SimAXCall::action;
    // In a write row this fails and the window stays as it was; in the other rows it minimizes,
    // which is the !writes expected below.
    EXPECT_EQ(ax.setAttributeValue(element, kAXMinimized, true),
              writes ? AXError::cannotComplete : AXError::success);
    EXPECT_EQ(windowOf("com.apple.TextEdit", "Shopping List.txt").minimized, !writes);
    // Restored directly on the session, past the accessibility faults, so the press below starts
    // from an unminimized window in every row.
    session.setWindowMinimized(w.number, false);
    EXPECT_EQ(ax.performAction(minimizeButton, kAXPressAction),
              acts ? AXError::cannotComplete : AXError::success);
    EXPECT_EQ(windowOf("com.apple.TextEdit", "Shopping List.txt").minimized, !acts);
    session.setWindowMinimized(w.number, false);
    std::uint32_t number = 0;
    EXPECT_EQ(ax.getWindow(element, number),
              c.call == SimAXCall::windowNumber ? AXError::cannotComplete : AXError::success);
    // Reads still answer, and another window is untouched.
    EXPECT_EQ(axRead<std::string>(ax, element, kAXTitle), "Shopping List.txt");
    const auto other = windowElement(windowOf("com.apple.TextEdit", "Draft Letter.rtf"));
    EXPECT_EQ(ax.getWindow(other, number), AXError::success);
    EXPECT_EQ(ax.performAction(other, kAXRaiseAction), AXError::success);
    // Without this the faults would pile up and later rows would fail through earlier ones.
    control.clearReadFaults();
  }
}

TEST_F(SessionTest, TheDocksTreeHoldsItsItemsAlongTheBottomEdge) {
  // Set before the tree is read, because the addresses of Downloads and the Trash are built from
  // the home folder.
  session.setHomeFolder("/Users/ana");
  auto dock = ax.createApplication(pidOf(kDockBundleId));
  auto children = axRead<std::vector<AXUIElementRef>>(ax, dock, kAXChildren);
  ASSERT_TRUE(children);
  ASSERT_EQ(children->size(), 1u);
  EXPECT_EQ(axRead<std::string>(ax, children->front(), kAXRole), "AXList");
  auto items = axRead<std::vector<AXUIElementRef>>(ax, children->front(), kAXChildren);
  ASSERT_TRUE(items);
  ASSERT_EQ(items->size(), 13u);  // the described items and the Trash
  std::vector<std::string> ids;
  for (const auto& item : *items) {
    EXPECT_EQ(axRead<std::string>(ax, item, kAXRole), "AXDockItem");
    auto position = axRead<GlobalPoint>(ax, item, kAXPosition);
    auto size = axRead<Size>(ax, item, kAXSize);
    ASSERT_TRUE(position && size);
    // The Dock is 64 points high here, so on a 900-point screen an item's top must lie below 836
    // and its bottom no lower than 900.
    EXPECT_GT(position->y, 900 - 64);  // inside the Dock
    EXPECT_LE(position->y + size->height, 900);
    // An item without a bundle identifier is kept as a dash, so the positions in ids match those
    // in items.
    ids.push_back(axRead<std::string>(ax, item, kAXBundleIdentifier).value_or("-"));
  }
  EXPECT_EQ(ids.front(), "com.apple.finder");
  EXPECT_EQ(ids[9], "-");  // the URL-only item
  EXPECT_EQ(axRead<AXURL>(ax, (*items)[9], kAXURLAttribute),
            AXURL{"/System/Applications/Calculator.app"});
  EXPECT_FALSE(axHasValue(ax, (*items)[10], kAXURLAttribute));  // the separator
  EXPECT_EQ(axRead<AXURL>(ax, (*items)[11], kAXURLAttribute), AXURL{"/Users/ana/Downloads"});
  EXPECT_EQ(axRead<std::string>(ax, (*items)[12], kAXSubrole), "AXTrashDockItem");
  EXPECT_EQ(axRead<AXURL>(ax, (*items)[12], kAXURLAttribute), AXURL{"/Users/ana/.Trash"});
  EXPECT_EQ(desktop.workspace.downloadsFolderPath(), "/Users/ana/Downloads");

  control.setDockRunning(false);
  EXPECT_EQ(ax.copyAttributeValue(children->front(), kAXChildren).error, AXError::invalidUIElement);
  EXPECT_TRUE(desktop.workspace.runningApplications(kDockBundleId).empty());
  control.setDockRunning(true);
  // The old element still carries the pid of the Dock that ended; an element for the new one has
  // to be made from the new pid.
  EXPECT_NE(pidOf(kDockBundleId), SimElement::keyOf(dock)->pid);  // a new process
}

TEST_F(SessionTest, RunningApplicationHandlesOutliveTheirProcess) {
  auto apps = desktop.workspace.runningApplications("com.apple.Preview");
  ASSERT_EQ(apps.size(), 1u);
  auto preview = apps.front();
  EXPECT_EQ(desktop.workspace.runningApplication(preview->processIdentifier()), preview);
  // After the quit the handle can still be asked: it reports the termination, refuses to hide or
  // activate, and still knows its bundle identifier.
  session.terminateApplication(preview->processIdentifier());
  EXPECT_TRUE(preview->isTerminated());
  EXPECT_FALSE(preview->hide());
  EXPECT_FALSE(preview->activate(kActivateIgnoringOtherApps));
  EXPECT_EQ(preview->bundleIdentifier(), "com.apple.Preview");
  EXPECT_TRUE(desktop.workspace.runningApplications("com.apple.Preview").empty());
}

TEST_F(SessionTest, WorkspaceKnowsTheInstalledBundles) {
  auto& ws = desktop.workspace;
  EXPECT_EQ(ws.urlForApplication("com.apple.Music"), "/Applications/Music.app");
  EXPECT_EQ(ws.bundleIdentifierAtPath("/Applications/Safari.app/"), "com.apple.Safari");
  EXPECT_EQ(ws.bundleInfoString("/Applications/Safari.app", "CFBundleShortVersionString"), "17.4");
  EXPECT_EQ(ws.bundleInfoString("/Applications/Safari.app", "CFBundleDisplayName"), "Safari");
  EXPECT_FALSE(ws.bundleIdentifierAtPath("/Applications/Nothing.app"));
  EXPECT_TRUE(ws.openURL("x-apple.systempreferences:com.apple.preference.security"));
  EXPECT_FALSE(ws.openURL("not an address"));
  // The refused address is not recorded, so one remains of the two.
  EXPECT_EQ(control.openedURLs().size(), 1u);
}

struct ScreenCase {
  DockEdge edge;
  bool autohide;
  ScreenRect visible;
};
void PrintTo(const ScreenCase& c, std::ostream* os) {
  *os << "edge " << static_cast<int>(c.edge) << (c.autohide ? ", autohide" : "");
}

class ScreenTest : public ::testing::TestWithParam<ScreenCase> {};

std::string screenCaseName(const ::testing::TestParamInfo<ScreenCase>& info) {
  // Indexed by the value of DockEdge, so the order here must follow the enum: bottom, left, right.
  static const char* const edges[] = {"Bottom", "Left", "Right"};
  return std::string(edges[static_cast<int>(info.param.edge)]) +
         (info.param.autohide ? "Autohide" : "");
}

TEST_P(ScreenTest, TheVisibleFrameLeavesRoomForTheMenuBarAndTheDock) {
  SimSessionConfig config;
  config.dockEdge = GetParam().edge;
  config.dockAutohide = GetParam().autohide;
  SimSession session(config);
  SimScreens screens(session);
  auto main = screens.mainScreen();
  ASSERT_TRUE(main);
  EXPECT_EQ(main->frame, ScreenRect(0, 0, 1440, 900));
  // The menu bar takes 25 points at the top and a shown Dock 64 at its edge. At the bottom that
  // leaves y 64 and a height of 900 - 64 - 25 = 811; at the left, x 64 and a width of 1440 - 64 =
  // 1376. A Dock that hides itself takes nothing.
  EXPECT_EQ(main->visibleFrame, GetParam().visible);
  EXPECT_EQ(main->backingScaleFactor, 2.0);
}

INSTANTIATE_TEST_SUITE_P(Edges, ScreenTest,
                         ::testing::Values(ScreenCase{DockEdge::bottom, false, {0, 64, 1440, 811}},
                                           ScreenCase{DockEdge::left, false, {64, 0, 1376, 875}},
                                           ScreenCase{DockEdge::right, false, {0, 0, 1376, 875}},
                                           ScreenCase{DockEdge::bottom, true, {0, 0, 1440, 875}}),
                         screenCaseName);

// Readers on other threads never see an application half hidden or a window half changed.
TEST(SessionThreads, ReadersSeeWholeChangesWhileTheMainThreadActs) {
  SimSession session(defaultSessionConfig());
  SimAccessibility ax(session);
  SimWindowServer server(session);
  const pid_t notes = session.runningApplication("com.apple.Notes")->pid;
  const auto doc = session.findWindow("com.apple.TextEdit", "Shopping List.txt");
  const auto element = SimElement::make({doc->pid, SimElementKind::window, doc->number});
  std::atomic<bool> done{false};
  // torn counts the lists in which some but not all of the Notes windows are on screen, which
  // would mean a hide or an unhide was seen halfway.
  std::atomic<int> torn{0}, reads{0};
  std::vector<std::thread> readers;
  for (int r = 0; r < 3; ++r) {
    readers.emplace_back([&] {
      while (!done.load()) {
        // Both counts come from one list, so a change between two reads cannot be mistaken for a
        // torn one.
        auto list = server.copyWindowInfo(kCGWindowListOptionAll, 0);
        int shown = 0, total = 0;
        for (const auto& d : *list) {
          if (cfNumber(d, kCGWindowOwnerPID)->asInt32() != notes) continue;
          ++total;
          shown += cfBool(d, kCGWindowIsOnscreen).value_or(false);
        }
        if (shown != 0 && shown != total) ++torn;
        (void)axRead<bool>(ax, element, kAXMinimized);
        (void)server.hwCaptureWindowList(server.mainConnectionID(), doc->number, 0x900);
        ++reads;
      }
    });
  }
  // Runs for at least 200 rounds and until the readers have finished 30 reads, so threads that
  // start slowly still overlap with the changes. After 200 rounds with 12 reads, for example, it
  // goes on.
  for (int i = 0; i < 200 || reads.load() < 30; ++i) {
    // Odd rounds hide Notes and even rounds bring it back; the document is minimized every third
    // round, so the two changes meet in differing combinations.
    if (i % 2) {
      session.hideApplication(notes);
    } else {
      session.activateApplication(notes, kActivateIgnoringOtherApps);
    }
    session.setWindowMinimized(doc->number, i % 3 == 0);
  }
  // The readers loop until this is set, so it must come before the joins. They capture locals by
  // reference and have to end before this function does.
  done = true;
  for (auto& t : readers) t.join();
  EXPECT_EQ(torn.load(), 0);
}

}  // namespace
}  // namespace brellow
