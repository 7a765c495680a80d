/*
 * Plays scenario scripts against a simulated desktop: it turns pointer commands into events, runs
 * the loop so that they arrive, and compares or prints the session's state. The pointer methods
 * end in post, which queues an event on the main dispatcher and then settles. Buttons held down
 * are remembered between commands, because they decide whether a move is a drag. A failed command
 * is reported and counted, and the script goes on to the next one.
 */
#include "platform/sim/scenario_driver.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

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
      dispatch_(dispatch),
      loop_(loop),
      settleSeconds_(settleSeconds),
      route_(desktop, dispatch.clock()) {}

// ---- Input.

void ScenarioDriver::post(CGEvent event) {
  // The event is captured by value because the lambda runs later, from the loop that settle
  // drives. It also captures `this`, so the driver has to outlive whatever it has queued.
  dispatch_.main().async([this, event] { deliver(event); });
  settle();
}

void ScenarioDriver::deliver(const CGEvent& event) {
  route_.deliver(event);
}

void ScenarioDriver::movePointer(GlobalPoint location) {
  // The session's pointer is set before the event goes out; press, release and scroll later take
  // their location from it.
  desktop_.session.setPointer(location);
  CGEventType type = CGEventType::mouseMoved;
  // With both buttons held the move counts as a left drag, since the left one is asked about
  // first.
  if (buttonsDown_.count(MouseButton::left)) {
    type = CGEventType::leftMouseDragged;
  } else if (buttonsDown_.count(MouseButton::right)) {
    type = CGEventType::rightMouseDragged;
  }
  post({type, location});
}

void ScenarioDriver::press(MouseButton button) {
  // Recorded before the event is posted, so a move from now until release is sent as a drag.
  buttonsDown_.insert(button);
  post({button == MouseButton::left ? CGEventType::leftMouseDown : CGEventType::rightMouseDown,
        desktop_.session.pointer()});
}

void ScenarioDriver::release(MouseButton button) {
  buttonsDown_.erase(button);
  post({button == MouseButton::left ? CGEventType::leftMouseUp : CGEventType::rightMouseUp,
        desktop_.session.pointer()});
}

// Each of the three steps settles by itself, so with a settle time of 0.2 seconds a click asks the
// loop for 0.6 in all. A button that was already held turns the first step into a drag.
void ScenarioDriver::click(GlobalPoint location, MouseButton button) {
  movePointer(location);
  press(button);
  release(button);
}

bool ScenarioDriver::clickDockItem(std::string_view bundleId, MouseButton button) {
  // The target is fixed here, once: a Dock that changes its layout while the move settles does not
  // shift the point the pointer was sent to.
  auto frame = desktop_.session.dockItemFrame(bundleId);
  if (!frame) return false;
  click({frame->midX(), frame->midY()}, button);
  return true;
}

bool ScenarioDriver::movePointerToDockItem(std::string_view bundleId) {
  auto frame = desktop_.session.dockItemFrame(bundleId);
  if (!frame) return false;
  movePointer({frame->midX(), frame->midY()});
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
  // Two lookups, and either can come up empty: there may be no frontmost process, or none behind
  // its pid.
  auto pid = desktop_.session.frontmostPid();
  if (!pid) return std::nullopt;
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
  // The comparison adds 1 for a match and 0 otherwise.
  for (const auto& p : presses()) n += p.fate == PressRecord::Fate::swallowedByTap;
  return n;
}

int ScenarioDriver::dockPressCount() const {
  int n = 0;
  for (const auto& p : presses()) n += p.outcome.target == SimClickTarget::dockItem;
  return n;
}

std::vector<SimPostedRecord> ScenarioDriver::postedRecords() const {
  return desktop_.session.postedRecords();
}

std::vector<std::string> ScenarioDriver::openedURLs() const {
  return desktop_.session.openedURLs();
}

std::string ScenarioDriver::stateReport() const {
  std::ostringstream out;
  out << "time " << formatTime(dispatch_.clock().now()) << "\n";
  out << "frontmost: " << frontmostBundleId().value_or("(none)") << "\n";
  out << "applications:\n";
  for (const auto& app : desktop_.session.runningApplications()) {
    out << "  " << app.bundleId << " (pid " << app.pid << ")";
    if (app.active) out << " frontmost";
    if (app.hidden) out << " hidden";
    out << "\n";
  }
  out << "windows, front to back:\n";
  for (const auto& w : desktop_.session.windows()) {
    out << "  #" << w.number << " " << w.bundleId << " \"" << w.title << "\" "
        << (w.onScreen ? "on screen" : "off screen");
    if (w.minimized) out << ", minimized";
    if (w.onOtherDesktop) out << ", on another desktop";
    if (w.isMain) out << ", main";
    out << "\n";
  }
  out << "presses: " << presses().size() << " (" << swallowedCount() << " swallowed by taps, "
      << dockPressCount() << " reached the Dock)\n";
  return out.str();
}

// ---- Host commands.

void ScenarioDriver::addHostCommand(HostVerb verb, HostCommandHandler handler) {
  // run takes the first entry whose name matches, so for a verb added twice the earlier handler is
  // the one called.
  hostCommands_.emplace_back(std::move(verb), std::move(handler));
}

HostVerbs ScenarioDriver::hostVerbs() const {
  HostVerbs verbs;
  for (const auto& [verb, handler] : hostCommands_) verbs.push_back(verb);
  return verbs;
}

// ---- Scripts.

std::optional<std::string> ScenarioDriver::check(const ScriptCommand& c) const {
  // Looked up ahead of the switch because the hidden and visible checks both need it; the other
  // cases do not read it.
  auto app = desktop_.session.runningApplication(c.name);
  switch (c.op) {
    case ScriptOp::expectFrontmost: {
      auto front = frontmostBundleId();
      // An empty optional equals no string, so a session with nothing in front falls through to
      // the message, which then says "(none)".
      if (front == c.name) return std::nullopt;
      return "frontmost is " + front.value_or("(none)");
    }
    case ScriptOp::expectHidden:
      if (!app) return c.name + " is not running";
      if (!app->hidden) return c.name + " is not hidden";
      return std::nullopt;
    case ScriptOp::expectVisible:
      if (!app) return c.name + " is not running";
      if (app->hidden) return c.name + " is hidden";
      return std::nullopt;
    case ScriptOp::expectMinimized: {
      auto w = desktop_.session.findWindow(c.name, c.title);
      if (!w) return "no window \"" + c.title + "\" of " + c.name;
      if (!w->minimized) return "window \"" + c.title + "\" is not minimized";
      return std::nullopt;
    }
    case ScriptOp::expectSwallowed:
      // Compared as numbers: a count no int holds is simply not the one seen.
      if (swallowedCount() == c.number) return std::nullopt;
      return std::to_string(swallowedCount()) + " presses were swallowed";
    // The remaining commands expect nothing; run sends only the five expectations here.
    default:
      return std::nullopt;
  }
}

// Carries out the commands in order and returns how many failed. For each one the output has the
// time and the source line, written before the command acts, then its result, then the presses it
// led to.
int ScenarioDriver::run(const std::vector<ScriptCommand>& script, StandardOutput& out) {
  int failures = 0;
  for (const auto& c : script) {
    // Marks where this command's presses start: with 4 records before it and 6 after, the loop at
    // the bottom describes records 4 and 5.
    const std::size_t pressesBefore = presses().size();
    out.writeLine("[" + formatTime(dispatch_.clock().now()) + "] " + c.source);
    switch (c.op) {
      case ScriptOp::move:
        movePointer(c.point);
        break;
      case ScriptOp::click:
        click(c.point, c.button);
        break;
      case ScriptOp::clickDock:
        if (!clickDockItem(c.name, c.button)) {
          out.writeLine("  FAILED: the Dock has no item for " + c.name);
          ++failures;
        }
        break;
      case ScriptOp::moveDock:
        if (!movePointerToDockItem(c.name)) {
          out.writeLine("  FAILED: the Dock has no item for " + c.name);
          ++failures;
        }
        break;
      case ScriptOp::press:
        press(c.button);
        break;
      case ScriptOp::release:
        release(c.button);
        break;
      case ScriptOp::scroll:
        scroll(c.number, c.point.x);
        // For a scroll, `number` holds DY and the point's x holds DX.
        break;
      case ScriptOp::wait:
        // Just the script's own seconds pass, with no settling added.
        advance(c.number);
        break;
      case ScriptOp::printState:
        out.write(stateReport());
        break;
      case ScriptOp::permission:
        if (c.name == "accessibility") {
          desktop_.session.setAccessibilityTrusted(c.flag);
        } else {
          desktop_.session.setScreenRecordingGranted(c.flag);
        }
        settle();
        break;
      case ScriptOp::disableTaps:
        // Nothing settles here, so work this may queue on the loop waits for the next command that
        // runs it.
        desktop_.eventTaps.disableBySystem(c.name == "timeout"
                                               ? CGEventType::tapDisabledByTimeout
                                               : CGEventType::tapDisabledByUserInput);
        break;
      case ScriptOp::quit:
        // An application that is not running and one that will not terminate get the same message.
        // The check for a running one comes first, as it guards the use of its pid.
        if (auto app = desktop_.session.runningApplication(c.name);
            !app || !desktop_.session.terminateApplication(app->pid)) {
          out.writeLine("  FAILED: " + c.name + " cannot quit");
          ++failures;
        }
        settle();
        break;
      case ScriptOp::restartDock: {
        desktop_.session.setDockRunning(false);
        SimSession& session = desktop_.session;
        // The command returns without running the loop, so the Dock stays down until later
        // commands let the time pass: after "restart-dock 2", a "wait 1" still finds it gone. The
        // timer holds a reference to the session, which therefore has to outlive it.
        dispatch_.main().asyncAfter(c.number, [&session] { session.setDockRunning(true); });
        break;
      }
      case ScriptOp::host: {
        // The search goes by the verb's full name, so a two-word verb such as "expect bar" is a
        // single key here.
        const auto it = std::find_if(hostCommands_.begin(), hostCommands_.end(),
                                     [&](const auto& h) { return h.first.name == c.name; });
        std::optional<std::string> problem =
            it == hostCommands_.end()
                ? std::optional<std::string>("this host does not carry out \"" + c.name + "\"")
                : it->second(c.arguments, out);
        // A handler returns a problem or nothing. On success, verbs whose name starts with
        // "expect" print "ok" like the built-in expectations, while the others stay silent.
        if (problem) {
          out.writeLine("  FAILED (line " + std::to_string(c.line) + "): " + *problem);
          ++failures;
        } else if (c.name.starts_with("expect")) {
          out.writeLine("  ok");
        }
        break;
      }
      case ScriptOp::expectFrontmost:
      case ScriptOp::expectHidden:
      case ScriptOp::expectVisible:
      case ScriptOp::expectMinimized:
      case ScriptOp::expectSwallowed:
        if (auto problem = check(c)) {
          out.writeLine("  FAILED (line " + std::to_string(c.line) + "): " + *problem);
          ++failures;
        } else {
          out.writeLine("  ok");
        }
        break;
    }
    for (std::size_t i = pressesBefore; i < presses().size(); ++i)
      out.writeLine("  " + describePress(presses()[i]));
  }
  return failures;
}

}  // namespace brellow
