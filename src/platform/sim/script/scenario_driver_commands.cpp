// What the script's commands do to the session: its expectations checked, the user's own
// actions carried out, the fault switches turned and the Dock's settings changed.

#include <algorithm>

#include "base/printable_text.h"
#include "platform/bundle_ids.h"
#include "platform/sim/script/scenario_driver.h"
#include "platform/workspace.h"

namespace brellow {

namespace {

// A window title from the session may hold anything: it is printed escaped.
std::string quoted(const std::string& text) {
  // The quotes make an empty title, or one with spaces at its ends, visible in a message.
  return "\"" + printableText(text) + "\"";
}

// The name is built from the command and not from a window found, so it also serves the message
// that no such window exists.
std::string windowName(const ScriptCommand& c) {
  return "window " + quoted(c.title) + " of " + c.name;
}

// Why the user cannot reach this window with the mouse, or nothing.
std::optional<std::string> offScreen(const ScriptCommand& c, const SimWindowState& w) {
  if (w.onScreen) return std::nullopt;
  // The order of the tests picks the reason when several hold: a minimized window on another
  // desktop is reported as minimized. "hidden" is what remains when neither flag is set.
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
  // The sort must be stable: windows of one layer keep the order the session lists them in.
  // Windows A, B, C on layers 0, 3, 0 come out as B, A, C.
  std::stable_sort(result.begin(), result.end(),
                   [](const auto& a, const auto& b) { return a.layer > b.layer; });
  return result;
}

}  // namespace

// Judges one expectation without changing the session: nothing when it holds, otherwise what was
// seen instead. A command that is no expectation falls to the default case and counts as held.
std::optional<std::string> ScenarioDriver::check(const ScriptCommand& c) const {
  // Only the hidden, visible, quit and main expectations look at this; the others ignore it.
  auto app = desktop_.session.runningApplication(c.name);
  switch (c.op) {
    case ScriptOp::expectFrontmost: {
      // With no frontmost application the optional is empty and equals no name, so the expectation
      // fails and reports "(none)".
      auto front = frontmostBundleId();
      if (front == c.name) return std::nullopt;
      return "frontmost is " + front.value_or("(none)");
    }
    case ScriptOp::expectHidden:
      // An application that is not running fails both this and expectVisible, so a mistyped name
      // cannot pass as "not hidden".
      if (!app) return c.name + " is not running";
      if (!app->hidden) return c.name + " is not hidden";
      return std::nullopt;
    case ScriptOp::expectVisible:
      if (!app) return c.name + " is not running";
      if (app->hidden) return c.name + " is hidden";
      return std::nullopt;
    case ScriptOp::expectQuit: {
      const auto installed = desktop_.session.installedApplications();
      // Being installed is tested first: an identifier nothing has would also be "not running",
      // and a typing error would pass as an application that quit.
      if (std::none_of(installed.begin(), installed.end(),
                       [&](const SimApplicationState& a) { return a.bundleId == c.name; }))
        return "no application " + c.name + " is installed";
      if (app) return c.name + " is still running";
      return std::nullopt;
    }
    case ScriptOp::expectOwnWindows: {
      const auto self = desktop_.session.selfPid();
      // Counts what the window server's on-screen list shows, not what the session's own window
      // records hold. Without a list the count is 0.
      const auto list = desktop_.windowServer.copyWindowInfo(kCGWindowListOptionOnScreenOnly, 0);
      std::size_t own = 0;
      for (const CFDictionary& entry : list ? *list : std::vector<CFDictionary>{}) {
        const auto it = entry.find(kCGWindowOwnerPID);
        // An entry with no owner, or with an owner that is not a number, is passed over. So is
        // every entry while this application has no process of its own in the session.
        const auto* pid = it == entry.end() ? nullptr : std::get_if<CFNumber>(&it->second.value);
        if (self && pid && pid->asInt32() == *self) ++own;
      }
      // The cast loses nothing for a parsed command, since parseExpect() lets through only whole
      // numbers from 0 to 1000.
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
      // Looked up before the main window is sought, so a title that matches no window is reported
      // as missing and not as "not the main window".
      if (!desktop_.session.findWindow(c.name, c.title)) return "no " + windowName(c);
      for (const auto& w : desktop_.session.windows()) {
        // Each application can have its own main window, hence the filter on the process. The
        // first match decides, and it is compared by title, so a main window that shares its title
        // with another one satisfies the expectation.
        if (w.pid != app->pid || !w.isMain) continue;
        if (w.title == c.title) return std::nullopt;
        return "the main window of " + c.name + " is " + quoted(w.title);
      }
      return c.name + " has no main window";
    }
    case ScriptOp::expectZOrder: {
      const auto windows = onScreenWindows(desktop_.session);
      // The titles are matched as the front of the stack, and windows further back don't matter.
      // With A, B, C on screen, expecting A, B holds and expecting A, C fails at index 1. The size
      // test also keeps the loop's index inside `windows`.
      bool holds = windows.size() >= c.arguments.size();
      for (std::size_t i = 0; holds && i < c.arguments.size(); ++i)
        holds = windows[i].title == c.arguments[i];
      if (holds) return std::nullopt;
      // As many as were expected and one more, so the difference shows.
      std::string seen;
      // For two expected titles, three windows are all listed; with four or more, the first three
      // are followed by "...".
      for (std::size_t i = 0; i < windows.size() && i <= c.arguments.size(); ++i)
        seen += (i ? ", " : "") + quoted(windows[i].title);
      if (windows.size() > c.arguments.size() + 1) seen += ", ...";
      return "the windows on screen, front to back, are " + (seen.empty() ? "none" : seen);
    }
    case ScriptOp::expectDockDisplay: {
      const std::size_t screen = desktop_.session.dockScreen();
      if (screen == static_cast<std::size_t>(c.number)) return std::nullopt;
      return "the Dock is on screen " + std::to_string(screen);
    }
    case ScriptOp::expectSwallowed:
      // Compared as numbers: a count no int holds is simply not the one seen.
      if (swallowedCount() == c.number) return std::nullopt;
      return std::to_string(swallowedCount()) + " presses were swallowed";
    default:
      return std::nullopt;
  }
}

// Works through the operations in groups, each returning before the next: open needs only an
// installed application, the second group a running one, new-window a running one and a size, and
// the rest an existing window.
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
        // Unlike quit and hide, this reports no failure once the application is running.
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
  // Must come before the window lookup below, because its title names a window that need not exist
  // yet.
  if (c.op == ScriptOp::newWindow) {
    const auto app = session.runningApplication(c.name);
    if (!app) return c.name + " is not running";
    SimWindowSpec window;
    window.title = c.title;
    // The size is dereferenced unchecked: parseWindowPlacement() demands W and H for new-window. A
    // command built any other way must set it too.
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
      // Activates without kActivateAllWindows, then raises, so the named window has the last word
      // on which one is in front.
      session.activateApplication(w->pid, 0);
      session.raiseWindow(w->number);
      break;
    case ScriptOp::closeWindow:
      if (auto problem = offScreen(c, *w)) return problem;
      // Closing stands for a click on the window's own button, so a window without that button
      // refuses. Minimizing follows the same rule.
      if (!w->hasCloseButton) return windowName(c) + " has no close button";
      session.closeWindow(w->number);
      break;
    case ScriptOp::minimize:
      if (auto problem = offScreen(c, *w)) return problem;
      if (!w->hasMinimizeButton) return windowName(c) + " has no minimize button";
      session.setWindowMinimized(w->number, true);
      break;
    case ScriptOp::unminimize:
      // offScreen() can't be asked here, since being minimized is one of its reasons to refuse.
      if (!w->minimized) return windowName(c) + " is not minimized";
      session.activateApplication(w->pid, 0);
      session.setWindowMinimized(w->number, false);
      break;
    case ScriptOp::moveWindow:
      if (auto problem = offScreen(c, *w)) return problem;
      // Without W and H the window keeps its size: an 800 by 600 window moved to 10, 20 stays 800
      // by 600.
      session.setWindowFrame(w->number, GlobalRect(c.point, c.size.value_or(w->frame.size)));
      break;
    case ScriptOp::redrawWindow:
      // No on-screen test, as this is the application drawing and not the user reaching for the
      // window. The content is empty when the line gave no KIND.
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
    // The windowKey and closeOnCapture cases below dereference `window` without a test and rely on
    // this lookup. A new fault that needs a window must join the condition above.
    window = session.findWindow(c.name, c.title);
    if (!window) return "no " + windowName(c);
  }
  switch (c.fault) {
    case ScriptFault::readFailure: {
      const auto installed = session.installedApplications();
      // The Dock is accepted by its identifier, apart from the installed applications.
      const bool known = c.name == kDockBundleId || std::any_of(installed.begin(), installed.end(),
                                                                [&](const SimApplicationState& a) {
                                                                  return a.bundleId == c.name;
                                                                });
      if (!known) return "no application " + c.name + " is installed";
      // This fault is kept by name and title, not by window number as windowKey is. Without a
      // title it is passed as nullopt, naming no particular window.
      control_.addReadFault({c.name, c.hasTitle ? std::optional(c.title) : std::nullopt,
                             c.arguments.at(0), c.error, c.call});
      break;
    }
    case ScriptFault::clearReadFailures:
      control_.clearReadFaults();
      break;
    case ScriptFault::windowKey:
      control_.setWindowKeyFault(window->number, c.arguments.at(0), c.keyFault);
      break;
    case ScriptFault::noDock:
      // The flag means the fault is on, so the Dock is gone. Switching it off restarts the Dock
      // only if it is down; otherwise a Dock that is running would be emptied and refilled.
      if (c.flag) {
        control_.setDockRunning(false);
      } else if (!desktop_.session.isDockRunning()) {
        bringBackDock();
      }
      break;
    case ScriptFault::frameworkMissing:
      // Inverted, because the flag says "missing" while the control takes "available". The window
      // list below is turned round the same way.
      control_.setFrameworkAvailable(!c.flag);
      break;
    case ScriptFault::frameworkEntryMissing:
      control_.setFrameworkEntryMissing(c.name, c.flag);
      break;
    case ScriptFault::windowListUnavailable:
      control_.setWindowListAvailable(!c.flag);
      break;
    case ScriptFault::privateCaptureFails:
      control_.setPrivateCaptureFailure(c.flag, c.options);
      break;
    case ScriptFault::publicCaptureFails:
      control_.setPublicCaptureFails(c.flag);
      break;
    case ScriptFault::sizedCaptureUnavailable:
      control_.setSizedCaptureUnavailable(c.flag);
      break;
    case ScriptFault::closeOnCapture:
      control_.closeOnNextCapture(window->number);
      break;
    case ScriptFault::loginItemsFail:
      desktop_.loginItems.setFailure(c.flag ? std::optional(c.arguments.at(0)) : std::nullopt);
      break;
    case ScriptFault::loginItemNeedsApproval:
      desktop_.loginItems.setNeedsApproval(c.flag);
      break;
    case ScriptFault::activationDeclined:
      if (!control_.setActivationDeclined(c.name, c.flag))
        return "no application " + c.name + " is installed";
      break;
    case ScriptFault::quitAfterCalls:
      // Switching the fault off passes -1 in place of a count. It needs a running application,
      // where activationDeclined speaks of an installed one.
      if (!control_.setQuitAfterCalls(c.name, c.flag ? static_cast<int>(c.number) : -1))
        return c.name + " is not running";
      break;
  }
  return std::nullopt;
}

std::optional<std::string> ScenarioDriver::changeDockSetting(const ScriptCommand& c) {
  // The display is no field of the settings: the session moves the Dock itself and answers with a
  // reason, empty when it worked.
  if (c.name == "display") {
    std::string why = desktop_.session.moveDockToScreen(static_cast<std::size_t>(c.number));
    if (why.empty()) return std::nullopt;
    return why;
  }
  // The current settings are read, one field is changed and the whole is written back, so the
  // other settings survive.
  SimDockSettings settings = desktop_.session.dockSettings();
  // There must be at least one argument here, even for the settings that read c.number or c.flag
  // instead.
  const std::string& value = c.arguments.front();
  if (c.name == "edge") {
    // An edge name that isn't known becomes the bottom edge and is not reported.
    settings.edge = simDockEdgeNamed(value).value_or(DockEdge::bottom);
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
  return std::nullopt;
}

}  // namespace brellow
