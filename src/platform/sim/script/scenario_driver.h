#pragma once

// Drives a simulated desktop the way a user would, for tests, demos and scripts: pointer
// moves, presses, releases, clicks, scrolls and time, then reads of the session's state and
// of what became of every press.
//
// Every mouse event is posted to the main queue and runs there down the input route
// (sim_input_route.h: the taps, the status items, this application's own windows, the global
// monitors, the system). Each action lets the main queue run what it queued before returning.
//
// Time passes through the main loop: on a VirtualDispatch's loop it is virtual (advance()
// moves the clock and runs what comes due); on a real loop (the built-in one or a toolkit's),
// call the driver from the main thread: advance() runs the loop that long, and each action
// gives it `settleSeconds` to handle what it posted and what background work sends back.

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/main_loop.h"
#include "base/virtual_dispatch.h"
#include "platform/sim/control/sim_session_control.h"
#include "platform/sim/script/scenario_script.h"
#include "platform/sim/script/sim_input_route.h"
#include "platform/sim/seams/sim_desktop.h"
#include "platform/standard_output.h"

namespace brellow {

class ScenarioDriver {
 public:
  ScenarioDriver(SimDesktop& desktop, Dispatch& dispatch, MainLoop& loop, double settleSeconds = 0);
  // On the virtual clock.
  ScenarioDriver(SimDesktop& desktop, VirtualDispatch& dispatch)
      : ScenarioDriver(desktop, dispatch, dispatch.mainLoop()) {}

  // ---- Input.
  void movePointer(GlobalPoint location);
  // `control`: the control key is held.
  void press(MouseButton button = MouseButton::left, bool control = false);
  void release(MouseButton button = MouseButton::left);
  void click(GlobalPoint location, MouseButton button = MouseButton::left, bool control = false);
  // Clicks the middle of the application's Dock item; false when the Dock has none.
  bool clickDockItem(std::string_view bundleId, MouseButton button = MouseButton::left,
                     bool control = false);
  // The Dock quits and comes back after `seconds`, empty until it has loaded its items.
  void restartDock(double seconds);
  // Rests the pointer on the middle of that application's Dock item; false without one.
  bool movePointerToDockItem(std::string_view bundleId);
  // The pointer to the middle of screen `screen`'s edge on the Dock's side, in its last row or
  // column; false without that screen. Resting there takes the Dock to that screen when no
  // display lies beyond the edge.
  bool movePointerToDockEdge(std::size_t screen);
  // Lines; positive deltaY scrolls up, negative deltaX towards later content.
  void scroll(double deltaY, double deltaX = 0);
  void advance(double seconds);
  // Runs what is due now.
  void settle();

  // ---- State.
  std::optional<std::string> frontmostBundleId() const;
  std::vector<std::string> hiddenBundleIds() const;
  std::vector<SimWindowState> windowStates() const;  // front-most first
  const std::vector<PressRecord>& presses() const { return route_.presses(); }
  int swallowedCount() const;
  int dockPressCount() const;  // presses that reached a Dock item
  std::vector<SimPostedRecord> postedRecords() const;
  std::vector<std::string> openedURLs() const;
  // A readable dump: frontmost application, applications, windows, presses.
  std::string stateReport() const;

  // ---- Commands the host carries out. The session knows nothing of the application, so the
  // host that runs it adds the verbs that concern the application (showing and checking the
  // preview, the settings window, writing thumbnails, ...). A handler gets the line's
  // arguments and returns what went wrong, or nothing; a verb beginning with "expect" prints
  // "ok" when it held.
  using HostCommandHandler = std::function<std::optional<std::string>(
      const std::vector<std::string>& arguments, StandardOutput& out)>;
  void addHostCommand(HostVerb verb, HostCommandHandler handler);
  // The verbs added so far, for parseScenarioScript.
  HostVerbs hostVerbs() const;

  // ---- Scripts. Prints each command and what it did; returns the failed commands and
  // expectations, each reported as "FAILED: FILE:LINE: what went wrong".
  int run(const std::vector<ScriptCommand>& script, StandardOutput& out);
  // While a script runs: runs its next lines until `done()` holds or the script has no more,
  // and says whether it holds. What a modal alert waits with: the lines after the one that
  // brought it up answer it (sim_dialogs.h), as the user would with the alert on screen.
  // Outside a script it only asks `done()`.
  bool runScriptUntil(const std::function<bool()>& done);

 private:
  struct RunningScript {
    const std::vector<ScriptCommand>* script = nullptr;
    StandardOutput* out = nullptr;
    std::size_t next = 0;
    int failures = 0;
  };
  void runLine(const ScriptCommand& command, StandardOutput& out, int& failures);
  void post(CGEvent event);
  void deliver(const CGEvent& event);
  std::optional<std::string> check(const ScriptCommand& command) const;
  // The user's actions and the fault switches: what went wrong, or nothing.
  std::optional<std::string> act(const ScriptCommand& command);
  std::optional<std::string> setFault(const ScriptCommand& command);
  std::optional<std::string> changeDockSetting(const ScriptCommand& command);
  // The Dock starts again, empty, and lists its items after its refill time.
  void bringBackDock();

  SimDesktop& desktop_;
  SimSessionControl control_;  // the fault switches, permissions, rules and timing verbs
  Dispatch& dispatch_;
  MainLoop& loop_;
  const double settleSeconds_;
  std::set<MouseButton> buttonsDown_;
  std::vector<std::pair<HostVerb, HostCommandHandler>> hostCommands_;
  SimInputRoute route_;
  RunningScript* running_ = nullptr;  // the script run() is in, if any
  std::size_t pressesReported_ = 0;
};

}  // namespace brellow
