// The session built from its configuration, the look-ups its members share, and the queries
// of the world as it is now.

#include "platform/sim/model/sim_session.h"

#include <algorithm>
#include <utility>

#include "platform/sim/model/sim_display_arrangement.h"

namespace brellow {

// A lone "/" is kept, while "/a//" becomes "/a" and an empty path stays empty.
std::string SimSession::withoutTrailingSlash(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  return std::string(path);
}

namespace {

std::string systemBundlePath(const char* name) {
  return std::string("/System/Library/CoreServices/") + name + ".app";
}

}  // namespace

// The steps depend on each other: configured pids are reserved before free ones are given out,
// bundles come before their processes and processes before their windows, and the window faults
// look up windows by title once they exist. The session enters the registry last, when its state
// is complete.
SimSession::SimSession(const SimSessionConfig& config)
    : serial_(registerSerial()),
      screens_(config.screens.empty() ? std::vector<SimScreenSpec>{SimScreenSpec{}}
                                      : config.screens),
      dockEdge_(config.dockEdge),
      dockTileSize_(config.dockTileSize),
      dockAutohide_(config.dockAutohide),
      dockItemConfigs_(config.dockItems),
      dockExtras_(config.dockExtras),
      separateSpaces_(config.separateSpaces),
      dockScreen_(config.dockScreen),
      accessibilityTrusted_(config.accessibilityGranted),
      screenRecording_(config.screenRecordingGranted),
      screenRecordingSetting_(config.screenRecordingGranted),
      macOS_(config.macOS),
      timing_(config.timing),
      busyAtStart_(config.busy) {
  // Every screen at its place (a session file has checked for overlaps already).
  for (std::size_t i = 0; i < screens_.size(); ++i) simPlaceScreen(screens_, i);
  // The Finder's item always leads the Dock.
  if (std::none_of(dockItemConfigs_.begin(), dockItemConfigs_.end(),
                   [](const auto& item) { return item.bundleId == kFinderBundleId; }))
    dockItemConfigs_.insert(dockItemConfigs_.begin(),
                            {SimDockItemKind::application, kFinderBundleId});
  // The Dock takes its pid before the configured applications are added, so their pids are set
  // aside first. If nextPid_ were 100 and an application claimed 100, the Dock would get 101.
  std::set<pid_t> taken;
  for (const auto& app : config.applications)
    if (app.pid) taken.insert(*app.pid);
  auto freePid = [&] {
    while (taken.count(nextPid_)) ++nextPid_;
    return nextPid_++;
  };

  const std::string dockPath = systemBundlePath("Dock");
  // The Dock must be the first bundle, because its process below refers to it by the index 0. The
  // bundle is added even under the noDock fault, so it is then installed but not running.
  addBundle({kDockBundleId, "Dock", dockPath, dockPath + "/Contents/MacOS/Dock", "1.8", {}, {}});
  if (!config.faults.noDock) addProcess({freePid(), 0, true, false});
  std::vector<SimApplicationSpec> apps = config.applications;
  const bool hasFinder = std::any_of(apps.begin(), apps.end(),
                                     [](const auto& a) { return a.bundleId == kFinderBundleId; });
  // A configuration without the Finder still gets one, placed ahead of the other applications.
  if (!hasFinder) {
    SimApplicationSpec finder;
    finder.bundleId = kFinderBundleId;
    apps.insert(apps.begin(), finder);
  }
  for (const auto& app : apps) {
    Bundle b;
    b.bundleId = app.bundleId;
    // The name is settled before the paths because they are built from it. With only the
    // identifier "a.b" given, the name is "a.b", the bundle "/Applications/a.b.app" and the
    // executable "/Applications/a.b.app/Contents/MacOS/a.b".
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
    // The Finder runs even when its entry says it does not.
    const bool running = app.running || app.bundleId == kFinderBundleId;
    // An application that is not running has no process to own windows, so its list is kept with
    // the bundle instead of being made into windows now.
    if (!running) b.launchWindows = app.windows;
    addBundle(std::move(b));
    if (!running) continue;
    const pid_t pid = app.pid ? *app.pid : freePid();
    // The index is that of the bundle just appended, so nothing may add another bundle between the
    // two calls.
    addProcess({pid, bundles_.size() - 1, true, app.hidden});
    for (const auto& w : app.windows) addWindow(pid, w, false);
    // If several running applications are marked frontmost, the last of them wins; the mark has no
    // effect on one that is not running.
    if (app.frontmost) frontmost_ = pid;
  }
  // This application, launched last (unless a test's session names it among the others).
  if (config.selfProcess) addSelfProcess(freePid());
  // When a bundle is listed twice, the later count replaces the earlier one.
  for (const auto& q : config.faults.quitAfterCalls) faults_.quitAfterCalls[q.bundleId] = q.calls;
  // With no application chosen as frontmost, the Finder takes that place.
  if (frontmost_ == 0) {
    for (const auto& p : processes_)
      if (bundleOf(p).bundleId == kFinderBundleId) frontmost_ = p.pid;
  }
  // The frontmost application is shown even if its entry says hidden.
  if (Process* front = liveProcess(frontmost_)) {
    front->hidden = false;
    bringToFront(frontmost_, 0);
  }
  // Each fault goes to one window at most, the first in windows_ with that owner and title; a
  // fault that matches none is dropped. Several faults can gather on the same window.
  for (const auto& f : config.faults.windowKeyFaults) {
    for (const auto& [number, w] : windows_) {
      const Process* p = findProcess(w.pid);
      if (p && bundleOf(*p).bundleId == f.bundleId && w.details.title == f.windowTitle) {
        faults_.keyFaults[number].push_back({f.key, f.fault});
        break;
      }
    }
  }
  // The configuration says what is missing and faults_ says what is available, hence the negation
  // here and for the window list.
  faults_.frameworkAvailable = !config.faults.frameworkMissing;
  faults_.missingFrameworkEntries = {config.faults.missingFrameworkEntries.begin(),
                                     config.faults.missingFrameworkEntries.end()};
  faults_.windowListAvailable = !config.faults.windowListUnavailable;
  faults_.privateCaptureFailsAll = config.faults.privateCaptureFails;
  faults_.failingCaptureOptions = {config.faults.failingCaptureOptions.begin(),
                                   config.faults.failingCaptureOptions.end()};
  faults_.publicCaptureFails = config.faults.publicCaptureFails;
  faults_.sizedCaptureUnavailable = config.faults.sizedCaptureUnavailable;
  faults_.readFaults = config.faults.readFaults;
  faults_.activationDeclined = {config.faults.activationDeclined.begin(),
                                config.faults.activationDeclined.end()};
  rehomeDock();  // a Dock described where it cannot be goes where it can
  enterRegistry();
}

// The handler has a mutex of its own, so replacing it does not take the session's lock. The call
// waits for a notification running on another thread, so once it returns the old handler is no
// longer in use there.
void SimSession::setChangeHandler(std::function<void()> handler) {
  std::lock_guard lock(changeHandlerMutex_);
  changeHandler_ = std::move(handler);
}

// The handler is called with changeHandlerMutex_ still held, which is what makes a replacement
// wait for it to finish. With no handler set, nothing happens.
void SimSession::notifyChanged() const {
  std::lock_guard lock(changeHandlerMutex_);
  if (changeHandler_) changeHandler_();
}

// The session leaves the registry in the destructor's body, while its members still exist.
SimSession::~SimSession() {
  leaveRegistry();
}

// ---- Internal look-ups (mutex_ held).

void SimSession::addBundle(Bundle bundle) {
  // The index is read before the bundle is appended, so it is the new bundle's own. If an
  // identifier comes twice, emplace keeps the first entry, and the second bundle can be reached by
  // index only.
  bundleById_.emplace(bundle.bundleId, bundles_.size());
  bundles_.push_back(std::move(bundle));
}

// The map holds places in processes_, not pointers, so the entries stay right as processes_ grows.
void SimSession::addProcess(Process process) {
  processByPid_.emplace(process.pid, processes_.size());
  processes_.push_back(process);
}

// This finds processes that have ended as well, as long as they are in the list; liveProcess is
// the look-up that leaves them out.
const SimSession::Process* SimSession::findProcess(pid_t pid) const {
  const auto it = processByPid_.find(pid);
  return it == processByPid_.end() ? nullptr : &processes_[it->second];
}
const SimSession::Process* SimSession::liveProcess(pid_t pid) const {
  const Process* p = findProcess(pid);
  return p && p->running ? p : nullptr;
}
SimSession::Process* SimSession::liveProcess(pid_t pid) {
  // as_const picks the const overload; without it this function would call itself without end.
  // Casting the const away is valid because the session is not const here.
  return const_cast<Process*>(std::as_const(*this).liveProcess(pid));
}

std::optional<std::size_t> SimSession::bundleIndex(std::string_view bundleId) const {
  const auto it = bundleById_.find(bundleId);
  if (it == bundleById_.end()) return std::nullopt;
  return it->second;
}

// A window whose process has ended counts as gone, even if windows_ still holds it.
const SimSession::Window* SimSession::liveWindow(std::uint32_t number) const {
  auto it = windows_.find(number);
  if (it == windows_.end() || !liveProcess(it->second.pid)) return nullptr;
  return &it->second;
}

// This asks about state, not visibility: a window fully covered by others is still on screen.
bool SimSession::isOnScreen(const Window& w) const {
  const Process* p = liveProcess(w.pid);
  return p && !p->hidden && !w.details.minimized && !w.details.onOtherDesktop;
}

// zOrder_ runs from front to back, so the first fit is the frontmost. Hiding the application does
// not matter here, and 0 means it has no such window. Each number in zOrder_ must be in windows_,
// or at() throws.
std::uint32_t SimSession::mainWindowOf(pid_t pid) const {
  for (std::uint32_t n : zOrder_) {
    const Window& w = windows_.at(n);
    if (w.pid == pid && !w.details.minimized && !w.details.onOtherDesktop) return n;
  }
  return 0;
}

// Minimized windows are included, unlike in mainWindowOf, and the order stays front to back.
std::vector<std::uint32_t> SimSession::windowsOf(pid_t pid, bool includeOtherDesktops) const {
  std::vector<std::uint32_t> result;
  for (std::uint32_t n : zOrder_) {
    const Window& w = windows_.at(n);
    if (w.pid == pid && (includeOtherDesktops || !w.details.onOtherDesktop)) result.push_back(n);
  }
  return result;
}

// Higher layers come first, and the stable sort keeps the front-to-back order within a layer.
// Windows 5, 7 and 9 on layers 0, 3 and 0 come out as 7, 5, 9.
std::vector<std::uint32_t> SimSession::screenOrder() const {
  std::vector<std::uint32_t> order = zOrder_;
  std::stable_sort(order.begin(), order.end(), [this](std::uint32_t a, std::uint32_t b) {
    return windows_.at(a).details.layer > windows_.at(b).details.layer;
  });
  return order;
}

// Without a process only the bundle's fields are filled and the rest keep their defaults. An ended
// process is reported as terminated, and neither hidden nor active whatever its flags say.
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
  // findProcess is used so that a window still tells its bundle after its process has ended.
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

// ---- Queries.

std::vector<SimApplicationState> SimSession::runningApplications() const {
  // The queries hold the lock while they copy states out, so the result stays usable after the
  // lock is gone, though the session may have moved on.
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
    // Each bundle gives one entry. If none of its processes runs, the entry carries no process,
    // even when one has ended; if several run, the last one added is reported.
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
  // frontmost_ can name a process that no longer runs, and then there is no frontmost application
  // to report.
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
  // Searching zOrder_ instead of windows_ also gives the window's place in the stack, 0 being the
  // front.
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
    // Windows that do not match are counted too, so the index is the place among all windows. Of
    // several with the same title, the frontmost is returned.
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
  // Dropping the trailing slash lets downloadsFolder append its part directly: "/Users/a/" gives
  // "/Users/a/Downloads".
  home_ = withoutTrailingSlash(path);
}
std::string SimSession::downloadsFolder() const {
  SessionLock lock(*this);
  return home_ + "/Downloads";
}

}  // namespace brellow
