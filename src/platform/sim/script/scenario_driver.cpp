#include "platform/sim/script/scenario_driver.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "base/printable_text.h"
#include "platform/bundle_ids.h"
#include "platform/sim/model/sim_mac_rules.h"
#include "platform/sim/model/sim_timing_keys.h"
#include "platform/workspace.h"

namespace brellow {

namespace {

std::string formatTime(double t) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", t);
  return text;
}

CGEventType buttonEventType(MouseButton button, bool down) {
  switch (button) {
    case MouseButton::left:
      return down ? CGEventType::leftMouseDown : CGEventType::leftMouseUp;
    case MouseButton::right:
      return down ? CGEventType::rightMouseDown : CGEventType::rightMouseUp;
    case MouseButton::other:
      break;
  }
  return down ? CGEventType::otherMouseDown : CGEventType::otherMouseUp;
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
  dispatch_.main().async([this, event] { deliver(event); });
  settle();
}

void ScenarioDriver::deliver(const CGEvent& event) {
  route_.deliver(event);
}

void ScenarioDriver::movePointer(GlobalPoint location) {
  desktop_.session.setPointer(location);
  CGEventType type = CGEventType::mouseMoved;
  if (buttonsDown_.count(MouseButton::left)) {
    type = CGEventType::leftMouseDragged;
  } else if (buttonsDown_.count(MouseButton::right)) {
    type = CGEventType::rightMouseDragged;
  } else if (buttonsDown_.count(MouseButton::other)) {
    type = CGEventType::otherMouseDragged;
  }
  post({type, location});
}

void ScenarioDriver::press(MouseButton button, bool control) {
  buttonsDown_.insert(button);
  CGEvent event{buttonEventType(button, true), desktop_.session.pointer()};
  if (control) event.flags = kCGEventFlagMaskControl;
  // A click's button is down for a tenth of a second at most: held for the Dock's half second
  // it would open the item's menu instead.
  dispatch_.main().async([this, event] { deliver(event); });
  loop_.runFor(std::min(settleSeconds_, 0.1));
}

void ScenarioDriver::release(MouseButton button) {
  buttonsDown_.erase(button);
  post({buttonEventType(button, false), desktop_.session.pointer()});
}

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

void ScenarioDriver::changeDockSetting(const ScriptCommand& c) {
  SimDockSettings settings = desktop_.session.dockSettings();
  const std::string& value = c.arguments.front();
  if (c.name == "edge") {
    settings.edge = value == "left"    ? DockEdge::left
                    : value == "right" ? DockEdge::right
                                       : DockEdge::bottom;
  } else if (c.name == "size") {
    settings.tileSize = c.number;
  } else if (c.name == "refill") {
    settings.extras.refillSeconds = c.number;
  } else if (c.name == "autohide") {
    settings.autohide = c.flag;
  } else if (c.name == "trash") {
    settings.extras.trash = c.flag;
  } else if (c.name == "recents") {
    settings.extras.recents = c.flag;
  } else if (c.name == "minimized-tiles") {
    settings.extras.minimizedTiles = c.flag;
  }
  desktop_.session.setDockSettings(settings);
}

void ScenarioDriver::restartDock(double seconds) {
  SimSession& session = desktop_.session;
  session.setDockRunning(false);
  dispatch_.main().asyncAfter(seconds, [this] { bringBackDock(); });
}

void ScenarioDriver::bringBackDock() {
  SimSession& session = desktop_.session;
  const double refill = session.dockSettings().extras.refillSeconds;
  session.setDockRunning(true, refill <= 0);
  if (refill > 0) dispatch_.main().asyncAfter(refill, [&session] { session.finishDockLoading(); });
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
  out << "presses: " << presses().size() << " (" << swallowedCount() << " swallowed by taps, "
      << dockPressCount() << " reached the Dock)\n";
  return out.str();
}

// ---- Host commands.

void ScenarioDriver::addHostCommand(HostVerb verb, HostCommandHandler handler) {
  hostCommands_.emplace_back(std::move(verb), std::move(handler));
}

HostVerbs ScenarioDriver::hostVerbs() const {
  HostVerbs verbs;
  for (const auto& [verb, handler] : hostCommands_) verbs.push_back(verb);
  return verbs;
}

// ---- Scripts.

namespace {

std::string quoted(const std::string& text) {
  return "\"" + text + "\"";
}

std::string windowName(const ScriptCommand& c) {
  return "window " + quoted(c.title) + " of " + c.name;
}

// Why the user cannot reach this window with the mouse, or nothing.
std::optional<std::string> offScreen(const ScriptCommand& c, const SimWindowState& w) {
  if (w.onScreen) return std::nullopt;
  const char* why = w.minimized        ? " (minimized)"
                    : w.onOtherDesktop ? " (on another desktop)"
                                       : " (hidden)";
  return windowName(c) + " is not on screen" + why;
}

// The on-screen application windows as the screen stacks them: by layer, then in order.
std::vector<SimWindowState> onScreenWindows(const SimSession& session) {
  std::vector<SimWindowState> result;
  for (auto& w : session.windows())
    if (w.onScreen) result.push_back(std::move(w));
  std::stable_sort(result.begin(), result.end(),
                   [](const auto& a, const auto& b) { return a.layer > b.layer; });
  return result;
}

}  // namespace

std::optional<std::string> ScenarioDriver::check(const ScriptCommand& c) const {
  auto app = desktop_.session.runningApplication(c.name);
  switch (c.op) {
    case ScriptOp::expectFrontmost: {
      auto front = frontmostBundleId();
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
    case ScriptOp::expectQuit: {
      const auto installed = desktop_.session.installedApplications();
      if (std::none_of(installed.begin(), installed.end(),
                       [&](const SimApplicationState& a) { return a.bundleId == c.name; }))
        return "no application " + c.name + " is installed";
      if (app) return c.name + " is still running";
      return std::nullopt;
    }
    case ScriptOp::expectOwnWindows: {
      const auto self = desktop_.session.selfPid();
      const auto list = desktop_.windowServer.copyWindowInfo(kCGWindowListOptionOnScreenOnly, 0);
      std::size_t own = 0;
      for (const CFDictionary& entry : list ? *list : std::vector<CFDictionary>{}) {
        const auto it = entry.find(kCGWindowOwnerPID);
        const auto* pid = it == entry.end() ? nullptr : std::get_if<CFNumber>(&it->second.value);
        if (self && pid && pid->asInt32() == *self) ++own;
      }
      if (own == static_cast<std::size_t>(c.number)) return std::nullopt;
      return "the window list shows " + std::to_string(own) + " of this application's windows";
    }
    case ScriptOp::expectMinimized: {
      auto w = desktop_.session.findWindow(c.name, c.title);
      if (!w) return "no " + windowName(c);
      if (!w->minimized) return windowName(c) + " is not minimized";
      return std::nullopt;
    }
    case ScriptOp::expectMain: {
      if (!app) return c.name + " is not running";
      if (!desktop_.session.findWindow(c.name, c.title)) return "no " + windowName(c);
      for (const auto& w : desktop_.session.windows()) {
        if (w.pid != app->pid || !w.isMain) continue;
        if (w.title == c.title) return std::nullopt;
        return "the main window of " + c.name + " is " + quoted(w.title);
      }
      return c.name + " has no main window";
    }
    case ScriptOp::expectZOrder: {
      const auto windows = onScreenWindows(desktop_.session);
      bool holds = windows.size() >= c.arguments.size();
      for (std::size_t i = 0; holds && i < c.arguments.size(); ++i)
        holds = windows[i].title == c.arguments[i];
      if (holds) return std::nullopt;
      // As many as were expected and one more, so the difference shows.
      std::string seen;
      for (std::size_t i = 0; i < windows.size() && i <= c.arguments.size(); ++i)
        seen += (i ? ", " : "") + quoted(windows[i].title);
      if (windows.size() > c.arguments.size() + 1) seen += ", ...";
      return "the windows on screen, front to back, are " + (seen.empty() ? "none" : seen);
    }
    case ScriptOp::expectSwallowed:
      // Compared as numbers: a count no int holds is simply not the one seen.
      if (swallowedCount() == c.number) return std::nullopt;
      return std::to_string(swallowedCount()) + " presses were swallowed";
    default:
      return std::nullopt;
  }
}

std::optional<std::string> ScenarioDriver::act(const ScriptCommand& c) {
  SimSession& session = desktop_.session;
  if (c.op == ScriptOp::open) {
    if (!session.launchApplication(c.name)) return "no application " + c.name + " is installed";
    return std::nullopt;
  }
  if (c.op == ScriptOp::quit || c.op == ScriptOp::hide || c.op == ScriptOp::unhide ||
      c.op == ScriptOp::switchTo) {
    const auto app = session.runningApplication(c.name);
    if (!app) return c.name + " is not running";
    switch (c.op) {
      case ScriptOp::quit:
        if (!session.terminateApplication(app->pid)) return c.name + " cannot quit";
        break;
      case ScriptOp::hide:
        if (!session.hideApplication(app->pid)) return c.name + " cannot hide";
        break;
      case ScriptOp::unhide:
        session.unhideApplication(app->pid);
        break;
      default:
        // Command-Tab brings every window of the application forward.
        if (!session.activateApplication(app->pid, kActivateAllWindows))
          return c.name + " cannot be activated";
        break;
    }
    return std::nullopt;
  }
  if (c.op == ScriptOp::newWindow) {
    const auto app = session.runningApplication(c.name);
    if (!app) return c.name + " is not running";
    SimWindowSpec window;
    window.title = c.title;
    window.frame = GlobalRect(c.point, *c.size);
    if (!session.openWindow(app->pid, window)) return c.name + " cannot open a window";
    return std::nullopt;
  }
  // The rest act on one window.
  const auto w = session.findWindow(c.name, c.title);
  if (!w) return "no " + windowName(c);
  switch (c.op) {
    case ScriptOp::raise:
      if (auto problem = offScreen(c, *w)) return problem;
      session.activateApplication(w->pid, 0);
      session.raiseWindow(w->number);
      break;
    case ScriptOp::closeWindow:
      if (auto problem = offScreen(c, *w)) return problem;
      if (!w->hasCloseButton) return windowName(c) + " has no close button";
      session.closeWindow(w->number);
      break;
    case ScriptOp::minimize:
      if (auto problem = offScreen(c, *w)) return problem;
      if (!w->hasMinimizeButton) return windowName(c) + " has no minimize button";
      session.setWindowMinimized(w->number, true);
      break;
    case ScriptOp::unminimize:
      if (!w->minimized) return windowName(c) + " is not minimized";
      session.activateApplication(w->pid, 0);
      session.setWindowMinimized(w->number, false);
      break;
    case ScriptOp::moveWindow:
      if (auto problem = offScreen(c, *w)) return problem;
      session.setWindowFrame(w->number, GlobalRect(c.point, c.size.value_or(w->frame.size)));
      break;
    case ScriptOp::redrawWindow:
      session.redrawWindow(w->number, c.content);
      break;
    default:
      break;
  }
  return std::nullopt;
}

std::optional<std::string> ScenarioDriver::setFault(const ScriptCommand& c) {
  SimSession& session = desktop_.session;
  // The window a fault names must exist now: a fault on no window would never match.
  std::optional<SimWindowState> window;
  if (c.fault == ScriptFault::windowKey || c.fault == ScriptFault::closeOnCapture ||
      (c.fault == ScriptFault::readFailure && c.hasTitle)) {
    window = session.findWindow(c.name, c.title);
    if (!window) return "no " + windowName(c);
  }
  switch (c.fault) {
    case ScriptFault::readFailure: {
      const auto installed = session.installedApplications();
      const bool known = c.name == kDockBundleId || std::any_of(installed.begin(), installed.end(),
                                                                [&](const SimApplicationState& a) {
                                                                  return a.bundleId == c.name;
                                                                });
      if (!known) return "no application " + c.name + " is installed";
      session.addReadFault({c.name, c.hasTitle ? std::optional(c.title) : std::nullopt,
                            c.arguments.at(0), c.error, c.call});
      break;
    }
    case ScriptFault::clearReadFailures:
      session.clearReadFaults();
      break;
    case ScriptFault::windowKey:
      session.setWindowKeyFault(window->number, c.arguments.at(0), c.keyFault);
      break;
    case ScriptFault::noDock:
      if (c.flag) {
        session.setDockRunning(false);
      } else if (!session.isDockRunning()) {
        bringBackDock();
      }
      break;
    case ScriptFault::frameworkMissing:
      session.setFrameworkAvailable(!c.flag);
      break;
    case ScriptFault::frameworkEntryMissing:
      session.setFrameworkEntryMissing(c.name, c.flag);
      break;
    case ScriptFault::windowListUnavailable:
      session.setWindowListAvailable(!c.flag);
      break;
    case ScriptFault::privateCaptureFails:
      session.setPrivateCaptureFailure(c.flag, c.options);
      break;
    case ScriptFault::publicCaptureFails:
      session.setPublicCaptureFails(c.flag);
      break;
    case ScriptFault::closeOnCapture:
      session.closeOnNextCapture(window->number);
      break;
    case ScriptFault::loginItemsFail:
      desktop_.loginItems.setFailure(c.flag ? std::optional(c.arguments.at(0)) : std::nullopt);
      break;
    case ScriptFault::loginItemNeedsApproval:
      desktop_.loginItems.setNeedsApproval(c.flag);
      break;
    case ScriptFault::activationDeclined:
      if (!session.setActivationDeclined(c.name, c.flag))
        return "no application " + c.name + " is installed";
      break;
    case ScriptFault::quitAfterCalls:
      if (!session.setQuitAfterCalls(c.name, c.flag ? static_cast<int>(c.number) : -1))
        return c.name + " is not running";
      break;
  }
  return std::nullopt;
}

int ScenarioDriver::run(const std::vector<ScriptCommand>& script, StandardOutput& out) {
  RunningScript running{&script, &out};
  RunningScript* const outer = running_;
  if (!outer) pressesReported_ = presses().size();
  running_ = &running;
  while (running.next < script.size()) runLine(script[running.next++], out, running.failures);
  running_ = outer;
  return running.failures;
}

bool ScenarioDriver::runScriptUntil(const std::function<bool()>& done) {
  if (!running_) return done();
  RunningScript& r = *running_;
  while (!done() && r.next < r.script->size()) runLine((*r.script)[r.next++], *r.out, r.failures);
  return done();
}

void ScenarioDriver::runLine(const ScriptCommand& c, StandardOutput& out, int& failures) {
  {
    out.writeLine("[" + formatTime(dispatch_.clock().now()) + "] " + c.source);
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
        if (c.name == "accessibility") {
          desktop_.session.setAccessibilityTrusted(c.flag);
        } else {
          desktop_.session.setScreenRecordingGranted(c.flag);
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
        problem = act(c);
        settle();
        break;
      case ScriptOp::fault:
        problem = setFault(c);
        settle();
        break;
      case ScriptOp::macRule: {
        SimMacBehaviour rules = desktop_.session.macBehaviour();
        rules.*simMacRule(c.name) = c.flag;
        desktop_.session.setMacBehaviour(rules);
        settle();
        break;
      }
      case ScriptOp::timing: {
        SimTiming timing = desktop_.session.timing();
        timing.*simTimingKey(c.name) = c.number;
        desktop_.session.setTiming(timing);
        break;
      }
      case ScriptOp::busy:
        if (!desktop_.session.setBusy(c.name, c.number))
          problem = "no application " + c.name + " is installed";
        break;
      case ScriptOp::restartDock:
        restartDock(c.number);
        break;
      case ScriptOp::dock:
        changeDockSetting(c);
        settle();
        break;
      case ScriptOp::screen: {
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
        problem = check(c);
        expectation = true;
        break;
    }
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
