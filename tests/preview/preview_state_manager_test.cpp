// The preview state machine on the default session: showing, hiding, peeking with its timer,
// validation and focus hand-back, and the thumbnail-click decision with the window actions it
// takes, read back from the session.
#include "preview/preview_state_manager.h"

#include <gtest/gtest.h>

#include <functional>

#include "preview/preview_world.h"

namespace brellow {
namespace {

using testing::PreviewWorld;

// The showing state exactly as the log writes it. The tests put it on either side of the arrow, as
// the new state after a show and as the old state when a peek begins.
const std::string kSafariShowing = "showing(appBundleId: \"com.apple.Safari\")";

// GoogleTest builds a new fixture for each TEST_F, so every test starts from its own session and
// manager. The PreviewWorld base is constructed before these members, which is why they can look
// up window numbers in their initialisers.
struct PreviewStateManagerTest : ::testing::Test, PreviewWorld {
  std::uint32_t apple = number("com.apple.Safari", "Apple");
  std::uint32_t brellow = number("com.apple.Safari", "Brellow – Dock previews");
  std::uint32_t weather = number("com.apple.Safari", "Weather Forecast");

  void showSafari() { manager.showPreview("com.apple.Safari", {400, 870}); }
  // Counts changes of state whatever the two states are. A test pairs it with contains(): one
  // proves the expected change was logged, the other that no second one came with it.
  std::size_t stateLines(const std::vector<std::string>& lines) {
    return countStartingWith(lines, "📊 Preview state changed: ");
  }
};

// newLogLines() returns what was logged since its last call, so a call whose result is dropped
// marks the starting point for the next check.
TEST_F(PreviewStateManagerTest, EveryChangeOfStateIsLoggedOnce) {
  newLogLines();
  showSafari();
  auto lines = newLogLines();
  EXPECT_TRUE(contains(lines, "📊 Preview state changed: hidden -> " + kSafariShowing));
  EXPECT_EQ(stateLines(lines), 1u);
  EXPECT_EQ(manager.currentState(), PreviewState::showing("com.apple.Safari"));
  EXPECT_EQ(manager.currentAppBundleId(), "com.apple.Safari");

  showSafari();  // the same application again: no change
  EXPECT_EQ(stateLines(newLogLines()), 0u);

  // The hover by itself changes nothing; the state moves to peeking once the virtual clock has run
  // the 0.1 s of the peek timer.
  manager.hoverOnThumbnail(weather);
  p.dispatch.advance(0.1);
  lines = newLogLines();
  EXPECT_TRUE(contains(lines, "📊 Preview state changed: " + kSafariShowing +
                                  " -> peeking(windowId: " + std::to_string(weather) + ")"));
  EXPECT_EQ(stateLines(lines), 1u);

  // Hiding from a peek is a single change, peeking to hidden. It does not pass through showing,
  // which would log a second line.
  manager.hidePreview();
  lines = newLogLines();
  EXPECT_TRUE(contains(lines, "📊 Preview state changed: peeking(windowId: " +
                                  std::to_string(weather) + ") -> hidden"));
  EXPECT_EQ(stateLines(lines), 1u);
  EXPECT_FALSE(manager.currentAppBundleId());

  // Hiding while hidden still takes the bar off screen, without a change of state.
  delegate.calls.clear();
  manager.hidePreview();
  EXPECT_EQ(stateLines(newLogLines()), 0u);
  EXPECT_EQ(delegate.calls, std::vector<std::string>{"hide"});
}

TEST_F(PreviewStateManagerTest, ShowingSynchronisesTheFocusAndShowsTheBar) {
  showSafari();
  EXPECT_EQ(manager.activeWindowIds(), WindowIdSet{apple});
  EXPECT_EQ(manager.lastFocusedWindowId(), apple);
  EXPECT_EQ(delegate.calls,
            (std::vector<std::string>{"active " + std::to_string(apple), "show com.apple.Safari"}));
  EXPECT_TRUE(contains(newLogLines(), "🎯 Synced focus state: Window " + std::to_string(apple) +
                                          " is top-level focus."));

  // An application in the background: no window is marked active.
  manager.showPreview("com.apple.TextEdit", {500, 870});
  EXPECT_TRUE(manager.activeWindowIds().empty());
  EXPECT_TRUE(contains(newLogLines(),
                       "📱 App com.apple.TextEdit is in background (Frontmost: "
                       "com.apple.Safari). All indicators will be 50% opacity."));

  // Not running, or its focus unreadable: the set stays empty and nothing is logged.
  manager.showPreview("com.apple.Music", {600, 870});
  EXPECT_TRUE(manager.activeWindowIds().empty());
  p.control.addReadFault({"com.apple.Safari", std::nullopt, "AXFocusedWindow"});
  showSafari();
  EXPECT_TRUE(manager.activeWindowIds().empty());
  const auto lines = newLogLines();
  EXPECT_EQ(countStartingWith(lines, "🎯"), 0u);
  EXPECT_EQ(countStartingWith(lines, "📱"), 0u);
}

TEST_F(PreviewStateManagerTest, MemoriesAreKeptForTheSameApplicationAndClearedForAnother) {
  showSafari();
  // clickThumbnail() returns true when it decided to minimize and false when it decided to
  // activate. Weather Forecast is not the focused window, so this click activates it and records
  // it as the last activated one.
  EXPECT_FALSE(manager.clickThumbnail(info("com.apple.Safari", "Weather Forecast")));
  EXPECT_EQ(manager.lastActivatedWindowId(), weather);

  // Showing the same application again keeps the activation memory but reads the focus afresh: the
  // remembered focus moves from Apple to Weather Forecast, which the click made the focused
  // window.
  showSafari();
  EXPECT_EQ(manager.lastActivatedWindowId(), weather);
  EXPECT_EQ(manager.lastFocusedWindowId(), weather);  // now the focused one

  // Another application's bar must not inherit these window numbers, or the click rules would
  // compare its cards with Safari's windows. TextEdit is in the background, so no new focus
  // replaces the cleared one.
  manager.showPreview("com.apple.TextEdit", {500, 870});
  EXPECT_FALSE(manager.lastActivatedWindowId());
  EXPECT_FALSE(manager.lastFocusedWindowId());
}

// A hover on another thumbnail replaces the pending timer instead of adding to it. With the first
// hover at 0 s and the second at 0.09 s, the first peek would be due at 0.10 s and the second is
// due at 0.19 s.
TEST_F(PreviewStateManagerTest, APeekStartsAfterATenthOfASecondOnOneThumbnail) {
  showSafari();
  manager.hoverOnThumbnail(brellow);
  p.dispatch.advance(0.09);
  manager.hoverOnThumbnail(weather);  // moved on before the peek began
  p.dispatch.advance(0.09);
  // The clock stands at 0.18 s: past the time the first thumbnail's peek was due, and 0.01 s short
  // of the second's.
  EXPECT_TRUE(manager.currentState().isShowing());
  EXPECT_FALSE(delegate.called("peek " + std::to_string(brellow)));

  p.dispatch.advance(0.01);
  EXPECT_EQ(manager.currentState(), PreviewState::peeking(weather));
  EXPECT_FALSE(delegate.called("peek " + std::to_string(brellow)));
  EXPECT_TRUE(delegate.called("peek " + std::to_string(weather)));
  const auto lines = newLogLines();
  EXPECT_TRUE(contains(lines, "👁️ Starting peek for window " + std::to_string(weather)));
  EXPECT_TRUE(contains(lines, "👁️ Peek validated window " + std::to_string(weather) +
                                  ", ready for large preview"));

  // Resting on the peeked thumbnail again restarts nothing.
  delegate.calls.clear();
  manager.hoverOnThumbnail(weather);
  p.dispatch.advance(0.5);
  // An empty list rules out a second peek as well as an unpeek followed by a new one, either of
  // which would make the large preview flicker.
  EXPECT_TRUE(delegate.calls.empty());
  EXPECT_EQ(countStartingWith(newLogLines(), "👁️"), 0u);
}

// A hover on the thumbnail already being peeked has nothing to start, yet it must still cancel the
// timer of the card touched in between. Otherwise the peek would jump to a card the pointer has
// left.
TEST_F(PreviewStateManagerTest, ComingBackToThePeekedThumbnailCancelsTheNextOnesPeek) {
  showSafari();
  manager.hoverOnThumbnail(weather);
  p.dispatch.advance(0.1);
  // The pointer touches the next card and comes back; its leave of the first came late.
  manager.hoverOnThumbnail(brellow);
  p.dispatch.advance(0.05);
  manager.hoverOnThumbnail(weather);
  // The next card's timer was started 0.05 s ago, so its peek would come due within this advance
  // if it were still pending.
  p.dispatch.advance(0.2);
  EXPECT_EQ(manager.currentState(), PreviewState::peeking(weather));
  EXPECT_FALSE(delegate.called("peek " + std::to_string(brellow)));
}

TEST_F(PreviewStateManagerTest, LeavingTheThumbnailEndsThePeekAndCancelsAPendingOne) {
  showSafari();
  manager.hoverOnThumbnail(weather);
  p.dispatch.advance(0.05);
  // Leaving after 0.05 s, before any peek exists, has to stop the timer itself; the following 0.2
  // s runs well past the moment it would have fired.
  manager.exitThumbnail();
  p.dispatch.advance(0.2);
  EXPECT_TRUE(manager.currentState().isShowing());
  EXPECT_FALSE(delegate.called("peek " + std::to_string(weather)));

  manager.hoverOnThumbnail(weather);
  p.dispatch.advance(0.1);
  // The peek began with Safari in front. Moving TextEdit forward makes the restoration visible,
  // since otherwise Safari would be frontmost whether or not exitThumbnail() did anything. The 50
  // ms hand-back is still pending here, so the exit itself must do it.
  activate("com.apple.TextEdit");  // some application came forward meanwhile
  newLogLines();
  delegate.calls.clear();
  manager.exitThumbnail();
  EXPECT_EQ(delegate.calls, std::vector<std::string>{"unpeek graceful"});
  EXPECT_TRUE(contains(newLogLines(), "👁️ Cancelling peek"));
  EXPECT_EQ(manager.currentState(), PreviewState::showing("com.apple.Safari"));
  EXPECT_EQ(frontmost(), "com.apple.Safari");  // the one in front when the peek began
}

TEST_F(PreviewStateManagerTest, HidingDuringAPeekEndsItAndBringsBackThePreviousApplication) {
  showSafari();
  manager.hoverOnThumbnail(brellow);
  p.dispatch.advance(0.1);
  activate("com.apple.TextEdit");
  delegate.calls.clear();
  manager.hidePreview();
  // The peek is taken down before the bar. The exact list also shows that hiding ends the peek
  // once and not a second time.
  EXPECT_EQ(delegate.calls, (std::vector<std::string>{"unpeek graceful", "hide"}));
  EXPECT_EQ(frontmost(), "com.apple.Safari");
  EXPECT_TRUE(manager.currentState().isHidden());
}

TEST_F(PreviewStateManagerTest, TheFocusGoesBackFiftyMillisecondsAfterAValidatedPeek) {
  struct Case {
    const char* name;
    std::function<std::uint32_t(PreviewWorld&)> peeked;  // what to peek at, after preparing
    bool validated;
    bool handedBack;
  } cases[] = {
      {"a window of the application",
       [](PreviewWorld& w) { return w.number("com.apple.Safari", "Apple"); }, true, true},
      // Listed by the window server, but not among its application's accessibility windows.
      {"a window on another desktop",
       [](PreviewWorld& w) { return w.number("com.apple.TextEdit", "Old Notes.txt"); }, false,
       true},
      {"a window closed meanwhile",
       [](PreviewWorld& w) {
         const auto n = w.number("com.apple.Safari", "Apple");
         w.p.session.closeWindow(n);
         return n;
       },
       false, false},
      {"an application whose windows cannot be read",
       [](PreviewWorld& w) {
         w.p.control.addReadFault({"com.apple.Safari", std::nullopt, "AXWindows"});
         return w.number("com.apple.Safari", "Apple");
       },
       false, false},
  };
  for (const Case& c : cases) {
    PreviewWorld w;
    w.manager.showPreview("com.apple.Safari", {400, 870});
    const std::uint32_t peeked = c.peeked(w);
    w.newLogLines();
    w.manager.hoverOnThumbnail(peeked);
    w.p.dispatch.advance(0.1);
    EXPECT_EQ(w.manager.currentState(), PreviewState::peeking(peeked)) << c.name;
    EXPECT_EQ(contains(w.newLogLines(), "👁️ Peek validated window " + std::to_string(peeked) +
                                            ", ready for large preview"),
              c.validated)
        << c.name;
    w.activate("com.apple.TextEdit");
    w.p.dispatch.advance(0.049);
    EXPECT_EQ(w.frontmost(), "com.apple.TextEdit") << c.name;
    w.p.dispatch.advance(0.002);
    EXPECT_EQ(w.frontmost(), c.handedBack ? "com.apple.Safari" : "com.apple.TextEdit") << c.name;
  }
}

TEST_F(PreviewStateManagerTest, APeekThatOutlivesTheBarEndsInHidden) {
  showSafari();
  manager.hidePreview();
  // The bar is fading out and still takes the pointer.
  manager.hoverOnThumbnail(weather);
  p.dispatch.advance(0.1);
  EXPECT_EQ(manager.currentState(), PreviewState::peeking(weather));
  // Hiding cleared the current application, so there is no showing state to go back to and the end
  // of the peek leads to hidden.
  manager.exitThumbnail();
  EXPECT_TRUE(manager.currentState().isHidden());
  // Not stuck on the ended peek: the same thumbnail peeks again.
  delegate.calls.clear();
  manager.hoverOnThumbnail(weather);
  p.dispatch.advance(0.1);
  EXPECT_TRUE(delegate.called("peek " + std::to_string(weather)));
}

TEST_F(PreviewStateManagerTest, TheManagerGoneLeavesItsTimersWithoutEffect) {
  auto other = std::make_unique<PreviewStateManager>(managerDependencies());
  other->setDelegate(&delegate);
  other->setPeekDelegate(&delegate);
  other->showPreview("com.apple.Safari", {400, 870});
  other->hoverOnThumbnail(apple);
  p.dispatch.advance(0.1);  // peeking; the focus hand-back is due in 0.05 s
  other->hoverOnThumbnail(weather);
  activate("com.apple.TextEdit");
  delegate.calls.clear();
  other.reset();
  p.dispatch.advance(0.5);
  EXPECT_EQ(frontmost(), "com.apple.TextEdit");  // no hand-back
  EXPECT_TRUE(delegate.calls.empty());           // no peek by the old timer
}

// ---- The thumbnail-click decision.

struct ClickCase {
  const char* name;
  // Adds this application to the session, so that a case can bring it to the front after the bar
  // has opened.
  bool withThisApplication = false;
  bool dockInFront = false;
  // Prepares the session and the manager (the bar shows Safari); returns the clicked window.
  std::function<WindowInfo(PreviewWorld&)> prepare;
  // The expected result of clickThumbnail(): true for minimize, false for activate.
  bool minimized;
  std::vector<std::string> decisionLines;  // the lines between the click and the action
};

// A session whose frontmost process is the Dock, as while the user works in it.
SimSessionConfig dockInFrontConfig() {
  SimSessionConfig config = testing::previewSessionConfig();
  config.faults.noDock = true;
  // The Dock is entered as an ordinary application because the frontmost flag belongs to such an
  // entry.
  SimApplicationSpec dock;
  dock.bundleId = kDockBundleId;
  dock.name = "Dock";
  dock.frontmost = true;
  config.applications.push_back(dock);
  // Safari is marked frontmost in the default session; clearing the flag leaves the Dock as the
  // process in front.
  for (auto& app : config.applications)
    if (app.bundleId == "com.apple.Safari") app.frontmost = false;
  return config;
}

TEST(PreviewClickDecision, RulesInOrderAndTheHiddenApplicationOverride) {
  const std::string notFront = "📱 App not front (Current: com.apple.TextEdit). Action: Activate.";
  const std::string memory = "✅ Match: Memory persist (last activated). Action: Minimize.";
  const std::string focusSync = "✅ Match: AX focus sync. Action: Minimize.";
  const std::string realTime = "✅ Match: Real-time AX sync. Action: Minimize.";
  const std::string mainAttribute = "✅ Match: Window MainAttribute. Action: Minimize.";
  const std::string hiddenOverride =
      "🛑 App is hidden, forcing Activate (Overriding Minimize logic).";
  auto weatherOf = [](PreviewWorld& w) { return w.info("com.apple.Safari", "Weather Forecast"); };

  const ClickCase cases[] = {
      {"the application is not in front",
       false,
       false,
       [](PreviewWorld& w) {
         w.activate("com.apple.TextEdit");
         return w.info("com.apple.Safari", "Apple");
       },
       false,
       {notFront}},
      {"rule 1: the window this manager activated last",
       false,
       false,
       [&](PreviewWorld& w) {
         w.manager.clickThumbnail(weatherOf(w));
         return weatherOf(w);
       },
       true,
       {memory}},
      {"rule 2: the window found focused when the bar opened",
       false,
       false,
       [](PreviewWorld& w) { return w.info("com.apple.Safari", "Apple"); },
       true,
       {focusSync}},
      {"rule 3: the application's focused window now",
       false,
       false,
       [&](PreviewWorld& w) {
         w.p.session.makeWindowMain(w.number("com.apple.Safari", "Weather Forecast"));
         return weatherOf(w);
       },
       true,
       {realTime}},
      {"rule 4: the window's main attribute",
       false,
       false,
       [&](PreviewWorld& w) {
         w.p.session.makeWindowMain(w.number("com.apple.Safari", "Weather Forecast"));
         w.p.control.addReadFault({"com.apple.Safari", std::nullopt, "AXFocusedWindow"});
         return weatherOf(w);
       },
       true,
       {mainAttribute}},
      {"no rule holds", false, false, weatherOf, false, {}},
      // Safari was in the background when the bar opened: no focus was remembered.
      {"the Dock in front",
       false,
       true,
       [](PreviewWorld& w) { return w.info("com.apple.Safari", "Apple"); },
       true,
       {realTime}},
      {"this application in front",
       true,
       false,
       [](PreviewWorld& w) {
         w.activate("com.brellow.app");
         return w.info("com.apple.Safari", "Apple");
       },
       true,
       {focusSync}},
      // A hidden application's windows are on no screen: with this application in front it
      // is not in front ...
      {"this application in front, the application hidden",
       true,
       false,
       [&](PreviewWorld& w) {
         w.manager.clickThumbnail(weatherOf(w));
         const WindowInfo weather = weatherOf(w);
         w.p.session.hideApplication(w.pid("com.apple.Safari"));
         w.activate("com.brellow.app");
         return weather;
       },
       false,
       {"📱 App not front (Current: com.brellow.app). Action: Activate.", hiddenOverride}},
      // ... and with the Dock in front, where a rule holds, it is activated all the same.
      {"a rule holds while the application is hidden",
       false,
       true,
       [](PreviewWorld& w) {
         w.p.session.hideApplication(w.pid("com.apple.Safari"));
         return w.info("com.apple.Safari", "Apple");
       },
       false,
       {realTime, hiddenOverride}},
  };
  for (const ClickCase& c : cases) {
    PreviewWorld w(c.dockInFront ? dockInFrontConfig()
                                 : testing::previewSessionConfig(c.withThisApplication));
    w.manager.showPreview("com.apple.Safari", {400, 870});
    const WindowInfo clicked = c.prepare(w);
    w.newLogLines();
    EXPECT_EQ(w.manager.clickThumbnail(clicked), c.minimized) << c.name;
    std::vector<std::string> decision;
    for (const std::string& line : w.newLogLines())
      if (line.rfind("📱", 0) == 0 || line.rfind("✅ Match", 0) == 0 || line.rfind("🛑", 0) == 0)
        decision.push_back(line);
    EXPECT_EQ(decision, c.decisionLines) << c.name;
    EXPECT_EQ(w.manager.currentState(), PreviewState::showing("com.apple.Safari")) << c.name;
  }
}

TEST_F(PreviewStateManagerTest, ActivatingAWindowBringsItForwardThroughEveryChannel) {
  p.session.hideApplication(pid("com.apple.TextEdit"));
  manager.showPreview("com.apple.TextEdit", {500, 870});
  const WindowInfo draft = info("com.apple.TextEdit", "Draft Letter.rtf");
  ASSERT_TRUE(draft.isMinimized);
  delegate.calls.clear();
  newLogLines();

  EXPECT_FALSE(manager.clickThumbnail(draft));

  EXPECT_FALSE(hidden("com.apple.TextEdit"));
  EXPECT_EQ(frontmost(), "com.apple.TextEdit");
  const SimWindowState state = window(draft.windowId);
  EXPECT_FALSE(state.minimized);
  EXPECT_TRUE(state.isMain);
  EXPECT_EQ(state.zIndex, 0);
  const auto fronts = p.control.frontProcessCalls();
  ASSERT_EQ(fronts.size(), 1u);
  EXPECT_EQ(fronts[0].pid, pid("com.apple.TextEdit"));
  EXPECT_EQ(fronts[0].windowId, draft.windowId);
  EXPECT_EQ(fronts[0].mode, 0x200u);
  const auto records = p.control.postedRecords();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].bytes, SkyLight::makeKeyWindowRecord(draft.windowId, 0x01));
  EXPECT_EQ(records[1].bytes, SkyLight::makeKeyWindowRecord(draft.windowId, 0x02));

  EXPECT_EQ(manager.activeWindowIds(), WindowIdSet{draft.windowId});
  EXPECT_EQ(manager.lastActivatedWindowId(), draft.windowId);
  EXPECT_EQ(delegate.calls, (std::vector<std::string>{"active " + std::to_string(draft.windowId),
                                                      "seamless exit"}));
  const auto lines = newLogLines();
  const std::string n = std::to_string(draft.windowId);
  EXPECT_TRUE(contains(lines, "✅ Activated window " + n + " using axElement"));
  EXPECT_TRUE(contains(lines, "📈 Activated window " + n));
}

TEST_F(PreviewStateManagerTest, AWindowMinimizedSinceTheBarLoadedIsStillBroughtBack) {
  manager.showPreview("com.apple.TextEdit", {500, 870});
  const WindowInfo list = info("com.apple.TextEdit", "Shopping List.txt");
  // The WindowInfo was taken before this and still says the window is not minimized, as a card in
  // an open bar would. The manager has to go by the window's present state, not by the flag in its
  // argument.
  p.session.setWindowMinimized(list.windowId, true);  // its yellow button, bar open
  EXPECT_FALSE(manager.clickThumbnail(list));
  EXPECT_FALSE(window(list.windowId).minimized);
  EXPECT_TRUE(window(list.windowId).onScreen);
}

TEST_F(PreviewStateManagerTest, WithoutTheWindowServerFrameworkTheWindowIsStillRaised) {
  p.control.setFrameworkAvailable(false);
  activate("com.apple.TextEdit");
  showSafari();
  EXPECT_FALSE(manager.clickThumbnail(info("com.apple.Safari", "Weather Forecast")));
  EXPECT_EQ(frontmost(), "com.apple.Safari");
  EXPECT_TRUE(window(weather).isMain);
  EXPECT_EQ(window(weather).zIndex, 0);
}

TEST_F(PreviewStateManagerTest, RefusedAccessibilityWritesAndActionsLoseNoWindow) {
  // The raise and the main-window write refused: the window server still brings the window.
  p.control.addReadFault(
      {"com.apple.Safari", std::nullopt, "AXRaise", AXError::cannotComplete, SimAXCall::action});
  p.control.addReadFault(
      {"com.apple.Safari", std::nullopt, "AXMain", AXError::cannotComplete, SimAXCall::write});
  activate("com.apple.TextEdit");
  showSafari();
  EXPECT_FALSE(manager.clickThumbnail(info("com.apple.Safari", "Weather Forecast")));
  EXPECT_EQ(frontmost(), "com.apple.Safari");
  EXPECT_EQ(window(weather).zIndex, 0);

  // Minimizing refused: the click that would put the window away leaves it where it is.
  p.control.addReadFault(
      {"com.apple.Safari", std::nullopt, "AXMinimized", AXError::cannotComplete, SimAXCall::write});
  EXPECT_TRUE(manager.clickThumbnail(info("com.apple.Safari", "Weather Forecast")));
  EXPECT_FALSE(window(weather).minimized);
  EXPECT_TRUE(window(weather).onScreen);
}

TEST(PreviewFrameworkEntries, EitherEntryMissingStillBringsTheWindowForward) {
  for (const char* entry : {kSetFrontProcessWithOptionsSymbol, kPostEventRecordToSymbol}) {
    SCOPED_TRACE(entry);
    PreviewWorld w;
    w.p.control.setFrameworkEntryMissing(entry, true);
    w.activate("com.apple.TextEdit");
    w.manager.showPreview("com.apple.Safari", {400, 870});
    const std::uint32_t weather = w.number("com.apple.Safari", "Weather Forecast");
    EXPECT_FALSE(w.manager.clickThumbnail(w.info("com.apple.Safari", "Weather Forecast")));
    const auto window = w.p.session.window(weather);
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isMain);
    EXPECT_EQ(window->zIndex, 0);
    EXPECT_EQ(w.p.session.frontmostPid(), window->pid);
    // The missing entry was not called; the other one was.
    const bool noFront = entry == std::string(kSetFrontProcessWithOptionsSymbol);
    EXPECT_EQ(w.p.control.frontProcessCalls().empty(), noFront);
    EXPECT_EQ(w.p.control.postedRecords().empty(), !noFront);
  }
}

// Minimizing an application's single window hides the application instead. The Finder is exempt
// even with one window left, and Safari with three windows shows the ordinary minimize.
TEST_F(PreviewStateManagerTest, MinimizingTheOnlyWindowHidesTheApplicationButNotTheFinder) {
  struct Case {
    const char* bundleId;
    const char* title;
    const char* closeFirst;  // leaves one window
    bool hidesApplication;
  } cases[] = {
      {"com.apple.calculator", "Calculator", nullptr, true},
      {"com.apple.finder", "Recents", "Documents", false},
      {"com.apple.Safari", "Apple", nullptr, false},
  };
  for (const Case& c : cases) {
    PreviewWorld w;
    if (c.closeFirst) w.p.session.closeWindow(w.number(c.bundleId, c.closeFirst));
    w.activate(c.bundleId);
    w.manager.showPreview(c.bundleId, {400, 870});
    const WindowInfo clicked = w.info(c.bundleId, c.title);  // the focused one
    w.newLogLines();
    EXPECT_TRUE(w.manager.clickThumbnail(clicked)) << c.bundleId;
    EXPECT_EQ(w.hidden(c.bundleId), c.hidesApplication) << c.bundleId;
    // The two outcomes exclude each other: when the application is hidden, the window itself is
    // not minimized.
    EXPECT_EQ(w.window(clicked.windowId).minimized, !c.hidesApplication) << c.bundleId;
    const std::string n = std::to_string(clicked.windowId);
    const auto lines = w.newLogLines();
    EXPECT_TRUE(contains(lines, c.hidesApplication
                                    ? "✅ Hidden app (Single Window Mode) for window " + n
                                    : "✅ Minimized window " + n + " using axElement"))
        << c.bundleId;
    EXPECT_TRUE(contains(lines, "📉 Minimized window " + n)) << c.bundleId;
    // A put-away window must leave no trace in the memories. If its number stayed there, rule 1 or
    // 2 could match it again on the next click and choose Minimize once more.
    EXPECT_TRUE(w.manager.activeWindowIds().empty()) << c.bundleId;
    EXPECT_FALSE(w.manager.lastActivatedWindowId()) << c.bundleId;
    EXPECT_FALSE(w.manager.lastFocusedWindowId()) << c.bundleId;
  }
}

// With this application in front (the user works the bar, or its settings window took the
// front), the window's application counts as in front only when it owns the front-most
// ordinary window on screen: a window behind the settings window, or behind another
// application's, is brought forward; with only the bar up (at its own level) over Safari's
// windows, the click on Safari's front window minimizes it.
TEST(PreviewClickDecision, WithBrellowInFrontOnlyTheApplicationOfTheFrontWindowIsInFront) {
  enum class Over { nothing, settingsWindow, anotherApplication };
  for (const Over over : {Over::nothing, Over::settingsWindow, Over::anotherApplication}) {
    SCOPED_TRACE(static_cast<int>(over));
    PreviewWorld w;
    w.manager.showPreview("com.apple.Safari", {400, 870});
    if (over == Over::anotherApplication) {
      w.activate("com.apple.TextEdit");
      w.p.dispatch.advance(1);
    }
    auto bar = w.p.desktop.floatingWindows.createWindow(ScreenRect(300, 200, 700, 500));
    bar->setLevel(over == Over::settingsWindow ? kNormalWindowLevel : kPopUpMenuWindowLevel);
    bar->orderFront();
    w.p.desktop.currentApplication.activate(true);
    ASSERT_EQ(w.frontmost(), "com.brellow.app");
    const WindowInfo apple = w.info("com.apple.Safari", "Apple");
    const bool minimizes = over == Over::nothing;
    EXPECT_EQ(w.manager.clickThumbnail(apple), minimizes);
    EXPECT_EQ(w.window(apple.windowId).minimized, minimizes);
    if (!minimizes) {
      EXPECT_EQ(w.frontmost(), "com.apple.Safari");
    }
  }
}

TEST(PreviewClickDecision, AMinimizeWithoutACurrentApplicationCountsTheWindowsOwnOnes) {
  // The bar has been hidden (it is fading out) when its front window's card is clicked, with
  // this application in front: Safari has three windows, so only the one is minimized.
  PreviewWorld w(testing::previewSessionConfig(true));
  w.manager.showPreview("com.apple.Safari", {400, 870});
  const WindowInfo front = w.info("com.apple.Safari", "Apple");
  w.manager.hidePreview();
  w.activate("com.brellow.app");
  // The click is still decided with no application current. The window count therefore has to come
  // from the clicked window's own application; counting for the cleared one would miss Safari's
  // other two windows.
  EXPECT_TRUE(w.manager.clickThumbnail(front));
  EXPECT_FALSE(w.hidden("com.apple.Safari"));
  EXPECT_TRUE(w.window(front.windowId).minimized);
  EXPECT_TRUE(w.manager.currentState().isHidden());
}

TEST_F(PreviewStateManagerTest, AClickOnTheWindowOfAnApplicationThatQuitChangesNothingOutside) {
  manager.showPreview("com.apple.TextEdit", {500, 870});
  const WindowInfo list = info("com.apple.TextEdit", "Shopping List.txt");
  ASSERT_TRUE(p.session.terminateApplication(pid("com.apple.TextEdit")));
  EXPECT_FALSE(manager.clickThumbnail(list));
  EXPECT_TRUE(p.control.frontProcessCalls().empty());
  EXPECT_EQ(frontmost(), "com.apple.Safari");
  EXPECT_EQ(manager.currentState(), PreviewState::showing("com.apple.TextEdit"));
  // A peek at it finds nothing to validate and hands nothing back.
  manager.hoverOnThumbnail(list.windowId);
  p.dispatch.advance(0.2);
  EXPECT_EQ(manager.currentState(), PreviewState::peeking(list.windowId));
  EXPECT_EQ(countStartingWith(newLogLines(), "👁️ Peek validated"), 0u);
}

}  // namespace
}  // namespace brellow

namespace brellow {
namespace {

// The system declines the activation a card click asks for (macOS 14 may): the window still
// comes forward unminimized and main, nothing is lost, and the log says so. Without the window
// server's front-process call the application itself stays behind.
TEST(PreviewActivationDeclined, ACardClickStillBringsItsWindowAndSaysTheActivationWasDeclined) {
  struct Case {
    const char* name;
    bool framework;
    const char* frontmostAfter;
  } cases[] = {
      {"with the window server's front-process call", true, "com.apple.Safari"},
      {"without the private framework", false, "com.apple.TextEdit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PreviewWorld w;
    w.p.control.setFrameworkAvailable(c.framework);
    const std::uint32_t weather = w.number("com.apple.Safari", "Weather Forecast");
    ASSERT_TRUE(w.p.session.setWindowMinimized(weather, true));
    w.activate("com.apple.TextEdit");
    ASSERT_TRUE(w.p.control.setActivationDeclined("com.apple.Safari", true));
    const std::size_t windowsBefore = w.p.session.windows().size();
    w.manager.showPreview("com.apple.Safari", {400, 870});
    w.newLogLines();

    EXPECT_FALSE(w.manager.clickThumbnail(w.info("com.apple.Safari", "Weather Forecast")));
    EXPECT_FALSE(w.window(weather).minimized);
    EXPECT_TRUE(w.window(weather).isMain);
    EXPECT_EQ(w.window(weather).zIndex, 0);
    EXPECT_EQ(w.frontmost(), c.frontmostAfter);
    EXPECT_EQ(w.p.session.windows().size(), windowsBefore);
    const auto lines = w.newLogLines();
    EXPECT_TRUE(
        PreviewWorld::contains(lines, "⚠️ Activation of com.apple.Safari was declined"));
    EXPECT_TRUE(PreviewWorld::contains(
        lines, "✅ Activated window " + std::to_string(weather) + " using axElement"));
  }
}

}  // namespace
}  // namespace brellow
