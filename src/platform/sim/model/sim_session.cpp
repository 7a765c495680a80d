#include "platform/sim/model/sim_session.h"

#include <algorithm>
#include <utility>

#include "platform/workspace.h"

namespace brellow {

namespace {

std::string withoutTrailingSlash(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  return std::string(path);
}

std::string systemBundlePath(const char* name) {
  return std::string("/System/Library/CoreServices/") + name + ".app";
}

}  // namespace

SimSession::SimSession(const SimSessionConfig& config)
    : serial_(registerSerial()),
      screens_(config.screens.empty() ? std::vector<SimScreenSpec>{SimScreenSpec{}}
                                      : config.screens),
      dockEdge_(config.dockEdge),
      dockTileSize_(config.dockTileSize),
      dockAutohide_(config.dockAutohide),
      dockItemConfigs_(config.dockItems),
      dockExtras_(config.dockExtras),
      accessibilityTrusted_(config.accessibilityGranted),
      screenRecording_(config.screenRecordingGranted),
      screenRecordingSetting_(config.screenRecordingGranted),
      activationDeclined_(config.faults.activationDeclined.begin(),
                          config.faults.activationDeclined.end()),
      macOS_(config.macOS),
      frameworkAvailable_(!config.faults.frameworkMissing),
      missingFrameworkEntries_(config.faults.missingFrameworkEntries.begin(),
                               config.faults.missingFrameworkEntries.end()),
      windowListAvailable_(!config.faults.windowListUnavailable),
      privateCaptureFailsAll_(config.faults.privateCaptureFails),
      failingCaptureOptions_(config.faults.failingCaptureOptions.begin(),
                             config.faults.failingCaptureOptions.end()),
      publicCaptureFails_(config.faults.publicCaptureFails),
      readFaults_(config.faults.readFaults),
      timing_(config.timing),
      busyAtStart_(config.busy) {
  // Every screen at its place (a session file has checked for overlaps already).
  for (std::size_t i = 0; i < screens_.size(); ++i) simPlaceScreen(screens_, i);
  // The Finder's item always leads the Dock.
  if (std::none_of(dockItemConfigs_.begin(), dockItemConfigs_.end(),
                   [](const auto& item) { return item.bundleId == kFinderBundleId; }))
    dockItemConfigs_.insert(dockItemConfigs_.begin(),
                            {SimDockItemKind::application, kFinderBundleId});
  std::set<pid_t> taken;
  for (const auto& app : config.applications)
    if (app.pid) taken.insert(*app.pid);
  auto freePid = [&] {
    while (taken.count(nextPid_)) ++nextPid_;
    return nextPid_++;
  };

  const std::string dockPath = systemBundlePath("Dock");
  bundles_.push_back(
      {kDockBundleId, "Dock", dockPath, dockPath + "/Contents/MacOS/Dock", "1.8", {}, {}});
  if (!config.faults.noDock) processes_.push_back({freePid(), 0, true, false});
  std::vector<SimApplicationSpec> apps = config.applications;
  const bool hasFinder = std::any_of(apps.begin(), apps.end(),
                                     [](const auto& a) { return a.bundleId == kFinderBundleId; });
  if (!hasFinder) {
    SimApplicationSpec finder;
    finder.bundleId = kFinderBundleId;
    apps.insert(apps.begin(), finder);
  }
  for (const auto& app : apps) {
    Bundle b;
    b.bundleId = app.bundleId;
    b.name =
        app.name.empty() ? (app.bundleId == kFinderBundleId ? "Finder" : app.bundleId) : app.name;
    if (app.bundleId == kFinderBundleId && app.bundlePath.empty()) {
      b.bundlePath = systemBundlePath("Finder");
    } else {
      b.bundlePath = app.bundlePath.empty() ? "/Applications/" + b.name + ".app"
                                            : withoutTrailingSlash(app.bundlePath);
    }
    b.executablePath = app.executablePath.empty() ? b.bundlePath + "/Contents/MacOS/" + b.name
                                                  : app.executablePath;
    b.version = app.version;
    b.reopenWindow = app.reopenWindow;
    b.content = app.content.value_or(defaultWindowContent(app.bundleId));
    const bool running = app.running || app.bundleId == kFinderBundleId;
    if (!running) b.launchWindows = app.windows;
    bundles_.push_back(std::move(b));
    if (!running) continue;
    const pid_t pid = app.pid ? *app.pid : freePid();
    processes_.push_back({pid, bundles_.size() - 1, true, app.hidden});
    for (const auto& w : app.windows) addWindow(pid, w, false);
    if (app.frontmost) frontmost_ = pid;
  }
  // This application, launched last (unless a test's session names it among the others).
  if (config.selfProcess) addSelfProcess(freePid());
  for (const auto& q : config.faults.quitAfterCalls) quitAfterCalls_[q.bundleId] = q.calls;
  if (frontmost_ == 0) {
    for (const auto& p : processes_)
      if (bundleOf(p).bundleId == kFinderBundleId) frontmost_ = p.pid;
  }
  if (Process* front = liveProcess(frontmost_)) {
    front->hidden = false;
    bringToFront(frontmost_, 0);
  }
  for (const auto& f : config.faults.windowKeyFaults) {
    for (const auto& [number, w] : windows_) {
      const Process* p = findProcess(w.pid);
      if (p && bundleOf(*p).bundleId == f.bundleId && w.details.title == f.windowTitle) {
        keyFaults_[number].push_back({f.key, f.fault});
        break;
      }
    }
  }
  enterRegistry();
}

void SimSession::setChangeHandler(std::function<void()> handler) {
  std::lock_guard lock(changeHandlerMutex_);
  changeHandler_ = std::move(handler);
}

void SimSession::notifyChanged() const {
  std::lock_guard lock(changeHandlerMutex_);
  if (changeHandler_) changeHandler_();
}

SimSession::~SimSession() {
  leaveRegistry();
}

// ---- Internal look-ups (mutex_ held).

const SimSession::Process* SimSession::findProcess(pid_t pid) const {
  for (const auto& p : processes_)
    if (p.pid == pid) return &p;
  return nullptr;
}
const SimSession::Process* SimSession::liveProcess(pid_t pid) const {
  const Process* p = findProcess(pid);
  return p && p->running ? p : nullptr;
}
SimSession::Process* SimSession::liveProcess(pid_t pid) {
  return const_cast<Process*>(std::as_const(*this).liveProcess(pid));
}

std::optional<std::size_t> SimSession::bundleIndex(std::string_view bundleId) const {
  for (std::size_t i = 0; i < bundles_.size(); ++i)
    if (bundles_[i].bundleId == bundleId) return i;
  return std::nullopt;
}

const SimSession::Window* SimSession::liveWindow(std::uint32_t number) const {
  auto it = windows_.find(number);
  if (it == windows_.end() || !liveProcess(it->second.pid)) return nullptr;
  return &it->second;
}

bool SimSession::isOnScreen(const Window& w) const {
  const Process* p = liveProcess(w.pid);
  return p && !p->hidden && !w.details.minimized && !w.details.onOtherDesktop;
}

std::uint32_t SimSession::mainWindowOf(pid_t pid) const {
  for (std::uint32_t n : zOrder_) {
    const Window& w = windows_.at(n);
    if (w.pid == pid && !w.details.minimized && !w.details.onOtherDesktop) return n;
  }
  return 0;
}

std::vector<std::uint32_t> SimSession::windowsOf(pid_t pid, bool includeOtherDesktops) const {
  std::vector<std::uint32_t> result;
  for (std::uint32_t n : zOrder_) {
    const Window& w = windows_.at(n);
    if (w.pid == pid && (includeOtherDesktops || !w.details.onOtherDesktop)) result.push_back(n);
  }
  return result;
}

std::vector<std::uint32_t> SimSession::screenOrder() const {
  std::vector<std::uint32_t> order = zOrder_;
  std::stable_sort(order.begin(), order.end(), [this](std::uint32_t a, std::uint32_t b) {
    return windows_.at(a).details.layer > windows_.at(b).details.layer;
  });
  return order;
}

SimApplicationState SimSession::stateOf(const Bundle& b, const Process* p) const {
  SimApplicationState s;
  s.bundleId = b.bundleId;
  s.name = b.name;
  s.bundlePath = b.bundlePath;
  s.executablePath = b.executablePath;
  s.version = b.version;
  if (p) {
    s.pid = p->pid;
    s.running = p->running;
    s.terminated = !p->running;
    s.hidden = p->running && p->hidden;
    s.active = p->running && p->pid == frontmost_;
  }
  return s;
}

SimWindowState SimSession::stateOf(const Window& w, int zIndex) const {
  SimWindowState s;
  s.number = w.number;
  s.pid = w.pid;
  if (const Process* p = findProcess(w.pid)) s.bundleId = bundleOf(*p).bundleId;
  s.title = w.details.title;
  s.frame = w.details.frame;
  s.minimized = w.details.minimized;
  s.onScreen = isOnScreen(w);
  s.isMain = reportedMainOf(w.pid) == w.number;
  s.onOtherDesktop = w.details.onOtherDesktop;
  s.hasCloseButton = w.details.hasCloseButton;
  s.hasMinimizeButton = w.details.hasMinimizeButton;
  s.layer = w.details.layer;
  s.alpha = w.details.alpha;
  s.subrole = w.details.subrole;
  s.zIndex = zIndex;
  s.content = w.details.content.value_or(SimWindowContent::text);
  s.contentRevision = w.contentRevision;
  return s;
}

// ---- Internal changes (mutex_ held).

std::uint32_t SimSession::addWindow(pid_t pid, const SimWindowSpec& details, bool atFront) {
  const std::uint32_t number = nextWindow_++;
  Window& w = windows_[number] = Window{number, pid, details};
  if (!w.details.content) {
    const Process* p = findProcess(pid);
    w.details.content = p ? bundleOf(*p).content : SimWindowContent::text;
  }
  if (atFront) {
    zOrder_.insert(zOrder_.begin(), number);
  } else {
    zOrder_.push_back(number);
  }
  return number;
}

pid_t SimSession::startProcess(std::size_t bundle) {
  while (findProcess(nextPid_)) ++nextPid_;
  const pid_t pid = nextPid_++;
  processes_.push_back({pid, bundle, true, false});
  return pid;
}

pid_t SimSession::launch(std::size_t bundle, bool activates) {
  const pid_t pid = startProcess(bundle);
  // The first window described is the application's front-most.
  const auto& described = bundles_[bundle].launchWindows;
  if (activates) {
    for (auto it = described.rbegin(); it != described.rend(); ++it) addWindow(pid, *it, true);
    activate(pid);
  } else {
    for (const auto& window : described) addWindow(pid, window, false);
  }
  return pid;
}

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

SimMacBehaviour SimSession::macBehaviour() const {
  SessionLock lock(*this);
  return macOS_;
}

void SimSession::setMacBehaviour(const SimMacBehaviour& behaviour) {
  SessionLock lock(*this);
  macOS_ = behaviour;
  if (!macOS_.screenRecordingNeedsRelaunch) screenRecording_ = screenRecordingSetting_;
}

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
  if (w.details.minimized == minimized) return true;
  w.details.minimized = minimized;
  if (!minimized) {
    std::erase(zOrder_, number);
    zOrder_.insert(zOrder_.begin(), number);
  }
  return true;
}

bool SimSession::makeMainLocked(std::uint32_t number) {
  const Window* w = liveWindow(number);
  if (!w || w->details.minimized) return false;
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

void SimSession::close(std::uint32_t number) {
  windows_.erase(number);
  std::erase(zOrder_, number);
  keyFaults_.erase(number);
  images_.forget(number);
}

// ---- Queries.

std::vector<SimApplicationState> SimSession::runningApplications() const {
  SessionLock lock(*this);
  std::vector<SimApplicationState> result;
  for (const auto& p : processes_)
    if (p.running) result.push_back(stateOf(bundleOf(p), &p));
  return result;
}

std::vector<SimApplicationState> SimSession::installedApplications() const {
  SessionLock lock(*this);
  std::vector<SimApplicationState> result;
  for (std::size_t i = 0; i < bundles_.size(); ++i) {
    const Process* running = nullptr;
    for (const auto& p : processes_)
      if (p.bundle == i && p.running) running = &p;
    result.push_back(stateOf(bundles_[i], running));
  }
  return result;
}

std::optional<SimApplicationState> SimSession::process(pid_t pid) const {
  SessionLock lock(*this);
  const Process* p = findProcess(pid);
  if (!p) return std::nullopt;
  return stateOf(bundleOf(*p), p);
}

std::optional<SimApplicationState> SimSession::runningApplication(std::string_view bundleId) const {
  SessionLock lock(*this);
  for (const auto& p : processes_)
    if (p.running && bundleOf(p).bundleId == bundleId) return stateOf(bundleOf(p), &p);
  return std::nullopt;
}

std::optional<pid_t> SimSession::frontmostPid() const {
  SessionLock lock(*this);
  if (!liveProcess(frontmost_)) return std::nullopt;
  return frontmost_;
}

std::vector<SimWindowState> SimSession::windows() const {
  SessionLock lock(*this);
  std::vector<SimWindowState> result;
  int z = 0;
  for (std::uint32_t n : zOrder_) result.push_back(stateOf(windows_.at(n), z++));
  return result;
}

std::optional<SimWindowState> SimSession::window(std::uint32_t number) const {
  SessionLock lock(*this);
  auto it = std::find(zOrder_.begin(), zOrder_.end(), number);
  if (it == zOrder_.end()) return std::nullopt;
  return stateOf(windows_.at(number), static_cast<int>(it - zOrder_.begin()));
}

std::optional<SimWindowState> SimSession::findWindow(std::string_view bundleId,
                                                     std::string_view title) const {
  SessionLock lock(*this);
  int z = 0;
  for (std::uint32_t n : zOrder_) {
    const Window& w = windows_.at(n);
    const Process* p = findProcess(w.pid);
    if (p && bundleOf(*p).bundleId == bundleId && w.details.title == title) return stateOf(w, z);
    ++z;
  }
  return std::nullopt;
}

GlobalPoint SimSession::pointer() const {
  SessionLock lock(*this);
  return pointer_;
}
void SimSession::setPointer(GlobalPoint location) {
  SessionLock lock(std::as_const(*this));  // the pointer is no part of any window list
  pointer_ = location;
  followPointerWithDock();
}
std::string SimSession::homeFolder() const {
  SessionLock lock(*this);
  return home_;
}
void SimSession::setHomeFolder(std::string path) {
  SessionLock lock(*this);
  home_ = withoutTrailingSlash(path);
}
std::string SimSession::downloadsFolder() const {
  SessionLock lock(*this);
  return home_ + "/Downloads";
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
  if (activationDeclined_.count(bundleOf(*p).bundleId)) return false;  // nothing changes
  activateLater(pid, (options & kActivateAllWindows) != 0);
  return true;
}

std::optional<pid_t> SimSession::openApplication(std::string_view bundlePath, bool activates) {
  SessionLock lock(*this);
  const std::string path = withoutTrailingSlash(bundlePath);
  for (std::size_t i = 0; i < bundles_.size(); ++i) {
    if (bundles_[i].bundlePath != path || bundles_[i].bundleId == kDockBundleId) continue;
    for (const auto& p : processes_) {
      if (p.bundle != i || !p.running) continue;
      // A reopen: an application without a window on this desktop may open one.
      const pid_t pid = p.pid;
      if (bundles_[i].reopenWindow && mainWindowOf(pid) == 0)
        addWindow(pid, *bundles_[i].reopenWindow, true);
      if (activates) activateLater(pid, true);
      return pid;
    }
    return launch(i, activates);
  }
  return std::nullopt;
}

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
  if (type != CGEventType::leftMouseDown && type != CGEventType::rightMouseDown &&
      type != CGEventType::otherMouseDown)
    return {};
  if (location.y >= 0 && location.y < kMenuBarHeight && location.x >= 0 &&
      location.x < screens_.front().size.width)
    return {SimClickTarget::nothing, {}, 0, "menu bar"};
  const Process* dock = nullptr;
  for (const auto& p : processes_)
    if (p.running && bundleOf(p).bundleId == kDockBundleId) dock = &p;
  if (dock) {
    const auto items = layoutDock();
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (!items[i].frame.contains(location)) continue;
      return dockItemPressed(items[i], type, flags);
    }
  }
  for (std::uint32_t n : screenOrder()) {
    const Window& w = windows_.at(n);
    if (!isOnScreen(w) || !w.details.frame.contains(location)) continue;
    const std::string& id = bundleOf(*findProcess(w.pid)).bundleId;
    SimClickOutcome out{SimClickTarget::window, id, n, {}};
    if (!left) {
      out.effect = "context click in window " + std::to_string(n);
      return out;
    }
    // A click brings the window it lands on forward (its application's other windows too,
    // where the macOS rule is switched off).
    activate(w.pid, !macOS_.activateAllWindowsOnlyWithOption);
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
        frontmost_ = p.pid;
        out.effect = "activated com.apple.finder (desktop)";
      }
    }
  }
  return out;
}

bool SimSession::openURL(const std::string& url) {
  SessionLock lock(*this);
  const auto colon = url.find(':');
  if (colon == std::string::npos || colon == 0) return false;
  openedURLs_.push_back(url);
  lastOpenedAt_ = clockNow();
  return true;
}

std::vector<std::string> SimSession::openedURLs() const {
  SessionLock lock(*this);
  return openedURLs_;
}

std::optional<SimOpenedURL> SimSession::lastOpenedURL() const {
  SessionLock lock(*this);
  if (openedURLs_.empty()) return std::nullopt;
  return SimOpenedURL{openedURLs_.back(), lastOpenedAt_};
}

}  // namespace brellow
