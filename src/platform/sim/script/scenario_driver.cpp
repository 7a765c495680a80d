/*
 * Runs scenario scripts line by line on a simulated desktop, and lets a script go on while one of
 * its own lines is still waiting. run publishes its position through running_, and runScriptUntil,
 * called from inside a line, takes further lines from that same position until its condition
 * holds. runLine turns a command into pointer events, changes to the session or a check, then
 * reports the outcome and the presses not yet described. Input goes through the main dispatcher,
 * and the loop is run after queuing so that it can arrive.
 */
#include "platform/sim/script/scenario_driver.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "base/printable_text.h"
#include "platform/sim/model/sim_mac_rules.h"
#include "platform/sim/model/sim_timing_keys.h"

namespace brellow {

namespace {

std::string formatTime(double t) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", t);
  return text;
}

}  // namespace

ScenarioDriver::ScenarioDriver(SimDesktop& desktop, Dispatch& dispatch, MainLoop& loop,
                               double settleSeconds)
    : desktop_(desktop),
      control_(desktop.session),
      dispatch_(dispatch),
      loop_(loop),
      settleSeconds_(settleSeconds),
      route_(desktop, dispatch.clock()) {}

// ---- Input.

void ScenarioDriver::post(CGEvent event) {
  // Captured by value, since the lambda runs only once the loop does; `this` has to stay valid
  // until then.
  dispatch_.main().async([this, event] { deliver(event); });
  settle();
}

void ScenarioDriver::deliver(const CGEvent& event) {
  route_.deliver(event);
}

void ScenarioDriver::movePointer(GlobalPoint location) {
  // Comes before the post because press, release and scroll read the pointer back from the session
  // for their own events.
  desktop_.session.setPointer(location);
  post(pointerMoveEvent(buttonsDown_, location));
}

void ScenarioDriver::press(MouseButton button, bool control) {
  // The button stays in this set until release, so moves in between are built with it held.
  buttonsDown_.insert(button);
  CGEvent event = mouseEvent(button, MouseAction::press, desktop_.session.pointer());
  // Control is set on the press alone; release adds no flag to its event.
  if (control) event.flags = kCGEventFlagMaskControl;
  // A click's button is down for a tenth of a second at most: held for the Dock's half second
  // it would open the item's menu instead.
  dispatch_.main().async([this, event] { deliver(event); });
  // The smaller of the two: a driver that settles for 0.5 seconds runs 0.1 here, one that settles
  // for 0.05 runs 0.05. A script can still hold the button longer by putting a wait between press
  // and release.
  loop_.runFor(std::min(settleSeconds_, 0.1));
}

void ScenarioDriver::release(MouseButton button) {
  buttonsDown_.erase(button);
  post(mouseEvent(button, MouseAction::release, desktop_.session.pointer()));
}

// The move has to come first, as the press takes its location from the pointer. With a settle time
// of 0.5 seconds the three steps ask the loop for 0.5, 0.1 and 0.5, or 1.1 in all.
void ScenarioDriver::click(GlobalPoint location, MouseButton button, bool control) {
  movePointer(location);
  press(button, control);
  release(button);
}

bool ScenarioDriver::clickDockItem(std::string_view bundleId, MouseButton button, bool control) {
  auto frame = desktop_.session.dockItemFrame(bundleId);
  if (!frame) return false;
  click({frame->midX(), frame->midY()}, button, control);
  return true;
}

// Takes the Dock down now and returns at once. The way back is a timer, so it happens while later
// lines run the loop, and the driver has to live until then.
void ScenarioDriver::restartDock(double seconds) {
  control_.setDockRunning(false);
  dispatch_.main().asyncAfter(seconds, [this] { bringBackDock(); });
}

void ScenarioDriver::bringBackDock() {
  // Read when the Dock comes back rather than when it went, so a setting changed in the meantime
  // counts.
  const double refill = desktop_.session.dockSettings().extras.refillSeconds;
  // With a refill time of 0 the second argument is true and there is no further step. With 2 it is
  // false, and finishDockLoading follows two seconds of loop time later.
  control_.setDockRunning(true, refill <= 0);
  if (refill > 0) dispatch_.main().asyncAfter(refill, [this] { control_.finishDockLoading(); });
}

bool ScenarioDriver::movePointerToDockItem(std::string_view bundleId) {
  auto frame = desktop_.session.dockItemFrame(bundleId);
  if (!frame) return false;
  movePointer({frame->midX(), frame->midY()});
  return true;
}

bool ScenarioDriver::movePointerToDockEdge(std::size_t screen) {
  const auto screens = desktop_.session.screens();
  // Also turns away an empty list, since 0 >= 0 holds, which is what lets the next line call
  // front().
  if (screen >= screens.size()) return false;
  // The first screen's height is the reference for the conversion, whichever screen was asked for.
  const GlobalRect g = toGlobalSpace(screens[screen].frame, screens.front().frame.height());
  switch (desktop_.session.dockEdge()) {
    case DockEdge::bottom:
      // Half a point inside the edge: for a rectangle whose maxY is 900 the pointer goes to 899.5,
      // as 900 itself would already lie outside it. The other two edges work the same way across.
      movePointer({g.midX(), g.maxY() - 0.5});
      break;
    case DockEdge::left:
      movePointer({g.minX() + 0.5, g.midY()});
      break;
    case DockEdge::right:
      movePointer({g.maxX() - 0.5, g.midY()});
      break;
  }
  return true;
}

void ScenarioDriver::scroll(double deltaY, double deltaX) {
  CGEvent event{CGEventType::scrollWheel, desktop_.session.pointer()};
  event.scrollDeltaY = deltaY;
  event.scrollDeltaX = deltaX;
  post(event);
}

void ScenarioDriver::advance(double seconds) {
  loop_.runFor(seconds);
}

void ScenarioDriver::settle() {
  loop_.runFor(settleSeconds_);
}

// ---- State.

std::optional<std::string> ScenarioDriver::frontmostBundleId() const {
  auto pid = desktop_.session.frontmostPid();
  if (!pid) return std::nullopt;
  // The pid may have no process behind it, which gives the same empty answer as having nothing in
  // front.
  auto app = desktop_.session.process(*pid);
  return app ? std::optional<std::string>(app->bundleId) : std::nullopt;
}

std::vector<std::string> ScenarioDriver::hiddenBundleIds() const {
  std::vector<std::string> result;
  for (const auto& app : desktop_.session.runningApplications())
    if (app.hidden) result.push_back(app.bundleId);
  return result;
}

std::vector<SimWindowState> ScenarioDriver::windowStates() const {
  return desktop_.session.windows();
}

int ScenarioDriver::swallowedCount() const {
  int n = 0;
  for (const auto& p : presses()) n += p.fate == PressRecord::Fate::swallowedByTap;
  return n;
}

int ScenarioDriver::dockPressCount() const {
  int n = 0;
  for (const auto& p : presses()) n += p.outcome.target == SimClickTarget::dockItem;
  return n;
}

std::vector<SimPostedRecord> ScenarioDriver::postedRecords() const {
  return control_.postedRecords();
}

std::vector<std::string> ScenarioDriver::openedURLs() const {
  return control_.openedURLs();
}

std::string ScenarioDriver::stateReport() const {
  std::ostringstream out;
  out << "time " << formatTime(dispatch_.clock().now()) << "\n";
  // Bundle identifiers and titles come from the session: printed, they must not steer the
  // terminal.
  out << "frontmost: " << printableText(frontmostBundleId().value_or("(none)")) << "\n";
  out << "applications:\n";
  for (const auto& app : desktop_.session.runningApplications()) {
    out << "  " << printableText(app.bundleId) << " (pid " << app.pid << ")";
    if (app.active) out << " frontmost";
    if (app.hidden) out << " hidden";
    out << "\n";
  }
  out << "windows, front to back:\n";
  for (const auto& w : desktop_.session.windows()) {
    out << "  #" << w.number << " " << printableText(w.bundleId) << " \"" << printableText(w.title)
        << "\" " << (w.onScreen ? "on screen" : "off screen");
    if (w.minimized) out << ", minimized";
    if (w.onOtherDesktop) out << ", on another desktop";
    if (w.isMain) out << ", main";
    out << "\n";
  }
  out << "dock: " << simDockEdgeName(desktop_.session.dockEdge()) << " edge of screen "
      << desktop_.session.dockScreen() << "\n";
  out << "presses: " << presses().size() << " (" << swallowedCount() << " swallowed by taps, "
      << dockPressCount() << " reached the Dock)\n";
  return out.str();
}

// ---- Host commands.

void ScenarioDriver::addHostCommand(HostVerb verb, HostCommandHandler handler) {
  // runLine stops at the first matching name, so adding a verb a second time leaves the earlier
  // handler in force.
  hostCommands_.emplace_back(std::move(verb), std::move(handler));
}

HostVerbs ScenarioDriver::hostVerbs() const {
  HostVerbs verbs;
  for (const auto& [verb, handler] : hostCommands_) verbs.push_back(verb);
  return verbs;
}

// ---- Scripts.

int ScenarioDriver::run(const std::vector<ScriptCommand>& script, StandardOutput& out) {
  RunningScript running{&script, &out};
  // Non-null when this run was started from inside a line of another script. Putting it back at
  // the end returns control to that script, and keeps running_ from pointing at a local that is
  // gone.
  RunningScript* const outer = running_;
  // An outermost run skips the presses made before it. A nested one leaves the mark alone, so
  // presses the outer line has caused so far are still reported.
  if (!outer) pressesReported_ = presses().size();
  running_ = &running;
  while (running.next < script.size()) runLine(script[running.next++], out, running.failures);
  running_ = outer;
  return running.failures;
}

bool ScenarioDriver::runScriptUntil(const std::function<bool()>& done) {
  // Outside a script there are no lines to take, so the condition is simply asked once.
  if (!running_) return done();
  // `next` is already past the waiting line, because both loops advance it before calling runLine.
  // If the line at index 3 waits and this loop runs 4 and 5, the outer loop goes on at 6. Failures
  // met here add to the same script's count.
  RunningScript& r = *running_;
  while (!done() && r.next < r.script->size()) runLine((*r.script)[r.next++], *r.out, r.failures);
  // Asked again because the loop also ends when the script has run out of lines.
  return done();
}

void ScenarioDriver::runLine(const ScriptCommand& c, StandardOutput& out, int& failures) {
  {
    out.writeLine("[" + formatTime(dispatch_.clock().now()) + "] " + c.source);
    // Stays empty on success; the cases below fill it in, and the reporting after the switch is
    // shared by them.
    std::optional<std::string> problem;
    bool expectation = false;
    switch (c.op) {
      case ScriptOp::move:
        movePointer(c.point);
        break;
      case ScriptOp::click:
        click(c.point, c.button, c.control);
        break;
      case ScriptOp::clickDock:
        if (!clickDockItem(c.name, c.button, c.control))
          problem = "the Dock has no item for " + c.name;
        break;
      case ScriptOp::moveDock:
        if (!movePointerToDockItem(c.name)) problem = "the Dock has no item for " + c.name;
        break;
      case ScriptOp::moveEdge:
        if (!movePointerToDockEdge(static_cast<std::size_t>(c.number)))
          problem = "no screen " + std::to_string(static_cast<std::size_t>(c.number));
        break;
      case ScriptOp::press:
        press(c.button, c.control);
        break;
      case ScriptOp::release:
        release(c.button);
        break;
      case ScriptOp::scroll:
        scroll(c.number, c.point.x);
        break;
      case ScriptOp::wait:
        advance(c.number);
        break;
      case ScriptOp::printState:
        out.write(stateReport());
        break;
      case ScriptOp::permission:
        // Any other name sets the screen recording permission.
        if (c.name == "accessibility") {
          control_.setAccessibilityTrusted(c.flag);
        } else {
          control_.setScreenRecordingGranted(c.flag);
        }
        settle();
        break;
      case ScriptOp::disableTaps:
        desktop_.eventTaps.disableBySystem(c.name == "timeout"
                                               ? CGEventType::tapDisabledByTimeout
                                               : CGEventType::tapDisabledByUserInput);
        break;
      case ScriptOp::quit:
      case ScriptOp::open:
      case ScriptOp::hide:
      case ScriptOp::unhide:
      case ScriptOp::switchTo:
      case ScriptOp::raise:
      case ScriptOp::closeWindow:
      case ScriptOp::minimize:
      case ScriptOp::unminimize:
      case ScriptOp::moveWindow:
      case ScriptOp::newWindow:
      case ScriptOp::redrawWindow:
        // These commands share one method, and the settling follows whether or not it reports a
        // problem.
        problem = act(c);
        settle();
        break;
      case ScriptOp::fault:
        problem = setFault(c);
        settle();
        break;
      case ScriptOp::macRule: {
        // A copy is changed in one member and set back whole, so the other rules keep their
        // values.
        SimMacBehaviour rules = control_.macBehaviour();
        rules.*simMacRule(c.name) = c.flag;
        control_.setMacBehaviour(rules);
        settle();
        break;
      }
      case ScriptOp::timing: {
        SimTiming timing = control_.timing();
        // The name selects the member to overwrite. Unlike a rule change, this runs no loop time
        // afterwards.
        timing.*simTimingKey(c.name) = c.number;
        control_.setTiming(timing);
        break;
      }
      case ScriptOp::busy:
        if (!control_.setBusy(c.name, c.number))
          problem = "no application " + c.name + " is installed";
        break;
      case ScriptOp::restartDock:
        restartDock(c.number);
        break;
      case ScriptOp::dock:
        problem = changeDockSetting(c);
        settle();
        break;
      case ScriptOp::screen: {
        // A command that carries a screen adds it, and one without removes the screen at index
        // `number`. Both calls give a reason as text, where empty means success.
        const std::string why =
            c.screen ? desktop_.session.addScreen(*c.screen)
                     : desktop_.session.removeScreen(static_cast<std::size_t>(c.number));
        if (!why.empty()) problem = why;
        settle();
        break;
      }
      case ScriptOp::host: {
        const auto it = std::find_if(hostCommands_.begin(), hostCommands_.end(),
                                     [&](const auto& h) { return h.first.name == c.name; });
        problem =
            it == hostCommands_.end()
                ? std::optional<std::string>("this host does not carry out \"" + c.name + "\"")
                : it->second(c.arguments, out);
        // Host verbs count as expectations by name alone: "expect bar" prints "ok" when it
        // succeeds, "thumbnails" prints nothing.
        expectation = c.name.starts_with("expect");
        break;
      }
      case ScriptOp::expectFrontmost:
      case ScriptOp::expectHidden:
      case ScriptOp::expectVisible:
      case ScriptOp::expectMinimized:
      case ScriptOp::expectMain:
      case ScriptOp::expectZOrder:
      case ScriptOp::expectSwallowed:
      case ScriptOp::expectQuit:
      case ScriptOp::expectOwnWindows:
      case ScriptOp::expectDockDisplay:
        problem = check(c);
        expectation = true;
        break;
    }
    // A problem fails the line whether or not it was an expectation; success is worth a word only
    // for those that were.
    if (problem) {
      out.writeLine("  FAILED: " + whereIs(c) + *problem);
      ++failures;
    } else if (expectation) {
      out.writeLine("  ok");
    }
    // The presses since the last line said (a line that waited for an alert ran others).
    for (; pressesReported_ < presses().size(); ++pressesReported_)
      out.writeLine("  " + describePress(presses()[pressesReported_]));
  }
}

}  // namespace brellow
