// What applications and the user do to the session: hiding, activating, opening and quitting
// applications, the window actions, the system's handling of a press that no tap swallowed,
// and the changes to the model they are made of.

#include <algorithm>
#include <utility>

#include "platform/sim/model/sim_mouse_events.h"
#include "platform/sim/model/sim_session.h"
#include "platform/workspace.h"

namespace brellow {

// ---- Internal changes (mutex_ held).

std::uint32_t SimSession::addWindow(pid_t pid, const SimWindowSpec& details, bool atFront) {
  // Numbers come from a counter that only moves up here, so closing a window does not free its
  // number for the next one.
  const std::uint32_t number = nextWindow_++;
  Window& w = windows_[number] = Window{number, pid, details};
  // A description that doesn't say what the window shows takes the kind of its application's
  // bundle; a pid that names no process gets plain text.
  if (!w.details.content) {
    const Process* p = findProcess(pid);
    w.details.content = p ? bundleOf(*p).content : SimWindowContent::text;
  }
  // zOrder_ runs from front to back, so begin() is the front-most window and an appended one lies
  // behind everything.
  if (atFront) {
    zOrder_.insert(zOrder_.begin(), number);
  } else {
    zOrder_.push_back(number);
  }
  return number;
}

// Moves nextPid_ past the pids that processes already have, then registers the new process; it
// opens no windows, which is left to launch.
pid_t SimSession::startProcess(std::size_t bundle) {
  while (findProcess(nextPid_)) ++nextPid_;
  const pid_t pid = nextPid_++;
  addProcess({pid, bundle, true, false});
  return pid;
}

pid_t SimSession::launch(std::size_t bundle, bool activates) {
  const pid_t pid = startProcess(bundle);
  // The first window described is the application's front-most.
  const auto& described = bundles_[bundle].launchWindows;
  // Each window added at the front covers the one before, so the descriptions are walked
  // backwards: A, B, C are added as C, B, A and end up as A, B, C. Without activation they are
  // appended in their own order, behind every window already there.
  if (activates) {
    for (auto it = described.rbegin(); it != described.rend(); ++it) addWindow(pid, *it, true);
    activate(pid);
  } else {
    for (const auto& window : described) addWindow(pid, window, false);
  }
  return pid;
}

// Splits the order into this application's windows and the others, keeping the order within each
// group. With 5 and 8 of one application, 7 and 9 of another and the order 5, 7, 8, 9, bringing
// the second forward with firstWindow 9 gives 9, 7, 5, 8; with 0 it gives 7, 9, 5, 8. firstWindow
// must be 0 or a window of pid.
void SimSession::bringToFront(pid_t pid, std::uint32_t firstWindow) {
  std::vector<std::uint32_t> mine, others;
  for (std::uint32_t n : zOrder_) {
    if (n == firstWindow) continue;
    (windows_.at(n).pid == pid ? mine : others).push_back(n);
  }
  if (firstWindow && windows_.count(firstWindow) && windows_.at(firstWindow).pid == pid)
    mine.insert(mine.begin(), firstWindow);
  mine.insert(mine.end(), others.begin(), others.end());
  zOrder_ = std::move(mine);
}

// Moves this window alone; its application's other windows keep their places. A number that is not
// in the order changes nothing.
void SimSession::raiseOne(std::uint32_t number) {
  const auto it = std::find(zOrder_.begin(), zOrder_.end(), number);
  if (it == zOrder_.end()) return;
  zOrder_.erase(it);
  zOrder_.insert(zOrder_.begin(), number);
}

void SimSession::activate(pid_t pid, bool allWindows) {
  if (!liveProcess(pid)) return;
  setFrontmost(pid);
  activateWindows(pid, allWindows);
}

// The half of an activation that concerns windows: it leaves frontmost_ alone, so it can take
// effect apart from setFrontmost. The application is unhidden even when it has no window to raise.
void SimSession::activateWindows(pid_t pid, bool allWindows) {
  Process* p = liveProcess(pid);
  if (!p) return;
  p->hidden = false;
  if (allWindows || !macOS_.activateAllWindowsOnlyWithOption) {
    bringToFront(pid, 0);
  } else if (const std::uint32_t main = mainWindowOf(pid)) {
    raiseOne(main);
  }
}

// Picks a successor when the frontmost application goes away: the owner of the front-most
// on-screen window that qualifies, else a running, unhidden Finder. If neither exists, frontmost_
// stays 0. A pid that is not frontmost changes nothing.
void SimSession::frontmostLeaves(pid_t pid) {
  if (frontmost_ != pid) return;
  frontmost_ = 0;
  auto eligible = [&](pid_t candidate) {
    const Process* p = liveProcess(candidate);
    return p && candidate != pid && !p->hidden && bundleOf(*p).bundleId != kDockBundleId;
  };
  for (std::uint32_t n : screenOrder()) {
    const Window& w = windows_.at(n);
    if (isOnScreen(w) && eligible(w.pid)) {
      frontmost_ = w.pid;
      return;
    }
  }
  for (const auto& p : processes_) {
    if (bundleOf(p).bundleId == kFinderBundleId && eligible(p.pid)) frontmost_ = p.pid;
  }
}

// The answer says whether the request was accepted; the change itself is handed to hideLater. The
// Dock cannot be hidden.
bool SimSession::hideLocked(pid_t pid) {
  Process* p = liveProcess(pid);
  if (!p || bundleOf(*p).bundleId == kDockBundleId) return false;
  hideLater(pid);
  return true;
}

bool SimSession::setMinimizedLocked(std::uint32_t number, bool minimized) {
  const Window* live = liveWindow(number);
  if (!live) return false;
  Window& w = windows_.at(number);
  // Asking for the state the window already has succeeds and leaves the order alone, so a repeated
  // unminimize doesn't raise it.
  if (w.details.minimized == minimized) return true;
  w.details.minimized = minimized;
  // A restored window comes back in front of all others, while a minimized one keeps its place in
  // the order.
  if (!minimized) {
    std::erase(zOrder_, number);
    zOrder_.insert(zOrder_.begin(), number);
  }
  return true;
}

// Puts the window ahead of its application's others without lifting the application over other
// applications. With 1, 3 and 4 of one application, 2 of another and the order 1, 2, 3, 4, making
// 4 main gives 4, 1, 2, 3. A minimized window is refused.
bool SimSession::makeMainLocked(std::uint32_t number) {
  const Window* w = liveWindow(number);
  if (!w || w->details.minimized) return false;
  // The position is taken before the erase, so a window already first in its application can go
  // back exactly where it was: in 2, 4, 3, window 4 returns to index 1.
  const auto old = std::find(zOrder_.begin(), zOrder_.end(), number) - zOrder_.begin();
  std::erase(zOrder_, number);
  auto firstOfApp = std::find_if(zOrder_.begin(), zOrder_.end(),
                                 [&](std::uint32_t n) { return windows_.at(n).pid == w->pid; });
  if (firstOfApp != zOrder_.end() && firstOfApp - zOrder_.begin() < old) {
    zOrder_.insert(firstOfApp, number);
  } else {
    zOrder_.insert(zOrder_.begin() + std::min<std::ptrdiff_t>(old, zOrder_.size()), number);
  }
  return true;
}

// Drops everything kept under the number. The order and windows_ must lose it together, since
// other methods look up each number of zOrder_ with windows_.at, which throws for one that is
// missing.
void SimSession::close(std::uint32_t number) {
  windows_.erase(number);
  std::erase(zOrder_, number);
  faults_.keyFaults.erase(number);
  images_.forget(number);
}

// ---- Actions.

bool SimSession::hideApplication(pid_t pid) {
  SessionLock lock(*this);
  return hideLocked(pid);
}

bool SimSession::unhideApplication(pid_t pid) {
  SessionLock lock(*this);
  if (!liveProcess(pid)) return false;
  unhideLater(pid);
  return true;
}

bool SimSession::activateApplication(pid_t pid, std::uint32_t options) {
  SessionLock lock(*this);
  Process* p = liveProcess(pid);
  if (!p || bundleOf(*p).bundleId == kDockBundleId) return false;
  if (faults_.activationDeclined.count(bundleOf(*p).bundleId)) return false;  // nothing changes
  activateLater(pid, (options & kActivateAllWindows) != 0);
  return true;
}

// Finds the bundle by path, with the trailing slash removed. A running process is reused and its
// pid returned; otherwise the application is launched. An unknown path, or the Dock's, gives
// nothing.
std::optional<pid_t> SimSession::openApplication(std::string_view bundlePath, bool activates) {
  SessionLock lock(*this);
  const std::string path = withoutTrailingSlash(bundlePath);
  for (std::size_t i = 0; i < bundles_.size(); ++i) {
    if (bundles_[i].bundlePath != path || bundles_[i].bundleId == kDockBundleId) continue;
    for (const auto& p : processes_) {
      if (p.bundle != i || !p.running) continue;
      // A reopen: an application without a window on this desktop may open one.
      const pid_t pid = p.pid;
      // The window opens even when the caller asked for no activation.
      if (bundles_[i].reopenWindow && mainWindowOf(pid) == 0)
        addWindow(pid, *bundles_[i].reopenWindow, true);
      if (activates) activateLater(pid, true);
      return pid;
    }
    return launch(i, activates);
  }
  return std::nullopt;
}

// The inner scope releases the lock before openApplication takes its own, so the path is copied
// out of bundles_ first.
std::optional<pid_t> SimSession::launchApplication(std::string_view bundleId) {
  std::string path;
  {
    SessionLock lock(*this);
    auto index = bundleIndex(bundleId);
    if (!index) return std::nullopt;
    path = bundles_[*index].bundlePath;
  }
  return openApplication(path, true);
}

bool SimSession::terminateApplication(pid_t pid) {
  SessionLock lock(*this);
  Process* p = liveProcess(pid);
  if (!p) return false;
  const std::string& id = bundleOf(*p).bundleId;
  if (id == kFinderBundleId || id == kDockBundleId) return false;
  // The process stays in processes_ with running off, which is where the Dock's recent
  // applications are read from. Its windows are closed before a new frontmost application is
  // chosen.
  p->running = false;
  p->hidden = false;
  for (std::uint32_t n : windowsOf(pid, true)) close(n);
  frontmostLeaves(pid);
  return true;
}

bool SimSession::setWindowMinimized(std::uint32_t number, bool minimized) {
  SessionLock lock(*this);
  if (!liveWindow(number)) return false;
  minimizeLater(number, minimized);
  return true;
}

// Brings all of the application's windows forward with this one first, and leaves the frontmost
// application as it is.
bool SimSession::raiseWindow(std::uint32_t number) {
  SessionLock lock(*this);
  const Window* w = liveWindow(number);
  if (!w) return false;
  bringToFront(w->pid, number);
  return true;
}

bool SimSession::closeWindow(std::uint32_t number) {
  SessionLock lock(*this);
  if (!liveWindow(number)) return false;
  close(number);
  return true;
}

std::optional<std::uint32_t> SimSession::openWindow(pid_t pid, const SimWindowSpec& details) {
  SessionLock lock(*this);
  if (!liveProcess(pid) || bundleOf(*liveProcess(pid)).bundleId == kDockBundleId) {
    return std::nullopt;
  }
  return addWindow(pid, details, true);
}

bool SimSession::makeWindowMain(std::uint32_t number) {
  SessionLock lock(*this);
  return makeMainLocked(number);
}

bool SimSession::setWindowFrame(std::uint32_t number, const GlobalRect& frame) {
  SessionLock lock(*this);
  if (!liveWindow(number)) return false;
  windows_.at(number).details.frame = frame;
  return true;
}

SimClickOutcome SimSession::systemPress(GlobalPoint location, CGEventType type,
                                        std::uint64_t flags) {
  SessionLock lock(*this);
  dockPress_.reset();  // a new press ends any other
  const bool left = type == CGEventType::leftMouseDown;
  if (!isMousePress(type)) return {};
  // The menu bar is tested before the Dock and the windows, so it wins where they overlap. The
  // band is half-open: y 0 belongs to it, y equal to kMenuBarHeight does not.
  if (location.y >= 0 && location.y < kMenuBarHeight && location.x >= 0 &&
      location.x < screens_.front().size.width)
    return {SimClickTarget::nothing, {}, 0, "menu bar"};
  const Process* dock = nullptr;
  for (const auto& p : processes_)
    if (p.running && bundleOf(p).bundleId == kDockBundleId) dock = &p;
  if (dock) {
    for (const SimDockItemState& item : layoutDock().items) {
      if (!item.frame.contains(location)) continue;
      const SimDockItemState pressed = item;  // the press may change the Dock
      return dockItemPressed(pressed, type, flags);
    }
  }
  for (std::uint32_t n : screenOrder()) {
    const Window& w = windows_.at(n);
    if (!isOnScreen(w) || !w.details.frame.contains(location)) continue;
    const std::string& id = bundleOf(*findProcess(w.pid)).bundleId;
    SimClickOutcome out{SimClickTarget::window, id, n, {}};
    // Any press but the left one only reports the window, without activating or raising anything.
    if (!left) {
      out.effect = "context click in window " + std::to_string(n);
      return out;
    }
    // A click brings the window it lands on forward (its application's other windows too,
    // where the macOS rule is switched off).
    activate(w.pid, !macOS_.activateAllWindowsOnlyWithOption);
    // The activation may have raised the application's main window, which need not be the one
    // clicked, so the clicked window is moved to the front afterwards.
    if (macOS_.activateAllWindowsOnlyWithOption) {
      raiseOne(n);
    } else {
      bringToFront(w.pid, n);
    }
    out.effect = "activated " + id + " and raised window " + std::to_string(n);
    return out;
  }
  SimClickOutcome out{SimClickTarget::desktop, kFinderBundleId, 0, "desktop"};
  if (left) {
    for (const auto& p : processes_) {
      if (p.running && bundleOf(p).bundleId == kFinderBundleId) {
        // Only the frontmost application changes; the Finder's windows stay where they are in the
        // order.
        frontmost_ = p.pid;
        out.effect = "activated com.apple.finder (desktop)";
      }
    }
  }
  return out;
}

// Records the address and the time and opens nothing. The only test is for a colon after at least
// one character: "a:" passes, ":a" does not.
bool SimSession::openURL(const std::string& url) {
  SessionLock lock(*this);
  const auto colon = url.find(':');
  if (colon == std::string::npos || colon == 0) return false;
  records_.openedURLs.push_back(url);
  records_.lastOpenedAt = clockNow();
  return true;
}

}  // namespace brellow
