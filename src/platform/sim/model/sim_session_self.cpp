// This application as a process of the session: an accessory application (no Dock icon) that
// becomes frontmost when it activates, and whose floating windows the window server lists at
// their levels with its pid and name. Also the fault that makes an application quit between
// two accessibility calls.

#include <algorithm>

#include "platform/sim/model/sim_session.h"

namespace brellow {

namespace {

constexpr const char* kSelfBundleId = "com.brellow.app";
constexpr const char* kSelfName = "Brellow";

int layerOf(const CFDictionary& d) {
  const auto it = d.find(kCGWindowLayer);
  if (it == d.end()) return 0;
  const auto* n = std::get_if<CFNumber>(&it->second.value);
  return n ? n->asInt32().value_or(0) : 0;
}

}  // namespace

void SimSession::addSelfProcess(pid_t pid) {
  // A session that describes it among its applications keeps it as described.
  if (const auto described = bundleIndex(kSelfBundleId)) {
    for (const Process& p : processes_)
      if (p.bundle == *described && p.running) selfPid_ = p.pid;
    return;
  }
  Bundle b;
  b.bundleId = kSelfBundleId;
  b.name = kSelfName;
  b.bundlePath = std::string("/Applications/") + kSelfName + ".app";
  b.executablePath = b.bundlePath + "/Contents/MacOS/" + kSelfName;
  b.version = "1.0.0";
  b.accessory = true;
  addBundle(std::move(b));
  addProcess({pid, bundles_.size() - 1, true, false});
  selfPid_ = pid;
}

std::optional<pid_t> SimSession::selfPid() const {
  SessionLock lock(*this);
  if (!liveProcess(selfPid_)) return std::nullopt;
  return selfPid_;
}

bool SimSession::activateSelf() {
  SessionLock lock(*this);
  if (!liveProcess(selfPid_)) return false;
  activateLater(selfPid_, false);
  return true;
}

void SimSession::setOwnWindowsSource(std::function<std::vector<SimOwnWindow>()> source) {
  std::lock_guard lock(ownWindowsSourceMutex_);
  ownWindowsSource_ = std::move(source);
}

std::vector<SimOwnWindow> SimSession::fetchOwnWindows() const {
  std::lock_guard lock(ownWindowsSourceMutex_);
  return ownWindowsSource_ ? ownWindowsSource_() : std::vector<SimOwnWindow>{};
}

void SimSession::addOwnWindows(std::vector<CFDictionary>& front, bool single,
                               std::uint32_t number) const {
  if (!liveProcess(selfPid_)) return;
  // A window keeps its number while it lives. The numbers come from a range of their own, far
  // above the applications' windows, so the bar coming and going never shifts theirs.
  std::map<std::uint64_t, std::uint32_t> numbers;
  for (const SimOwnWindow& w : ownWindows_) {
    auto it = ownWindowNumbers_.find(w.id);
    numbers[w.id] = it != ownWindowNumbers_.end() ? it->second : nextOwnWindow_++;
  }
  ownWindowNumbers_ = std::move(numbers);
  // The later window is in front of the earlier ones of its level, and ahead of the other
  // applications' windows there: it was ordered front last.
  for (const SimOwnWindow& w : ownWindows_) {
    const std::uint32_t n = ownWindowNumbers_.at(w.id);
    if (single && n != number) continue;
    CFDictionary d;
    d.emplace(kCGWindowNumber, CFNumber::ofInt(n));
    d.emplace(kCGWindowOwnerPID, CFNumber::ofInt(selfPid_));
    d.emplace(kCGWindowOwnerName, std::string(kSelfName));
    d.emplace(kCGWindowBounds, CFDictionary{{"X", CFNumber::ofDouble(w.frame.minX())},
                                            {"Y", CFNumber::ofDouble(w.frame.minY())},
                                            {"Width", CFNumber::ofDouble(w.frame.width())},
                                            {"Height", CFNumber::ofDouble(w.frame.height())}});
    d.emplace(kCGWindowLayer, CFNumber::ofInt(w.level));
    d.emplace(kCGWindowAlpha, CFNumber::ofDouble(w.alpha));
    d.emplace(kCGWindowIsOnscreen, true);
    const auto at = std::find_if(front.begin(), front.end(),
                                 [&](const CFDictionary& e) { return layerOf(e) <= w.level; });
    front.insert(at, std::move(d));
  }
}

bool SimSession::quitsBeforeCall(pid_t pid) const {
  if (faults_.quitAfterCalls.empty()) return false;
  // A read may end the application: the session is never const, only some of its members are.
  SimSession& self = const_cast<SimSession&>(*this);
  Process* quitting = self.liveProcess(pid);
  if (!quitting) return false;
  const auto it = self.faults_.quitAfterCalls.find(bundleOf(*quitting).bundleId);
  if (it == self.faults_.quitAfterCalls.end()) return false;
  if (it->second-- > 0) return false;
  self.faults_.quitAfterCalls.erase(it);
  return self.quitNow(*quitting);
}

bool SimSession::quitNow(Process& quitting) {
  ++generation_;  // the window lists built so far show it
  const pid_t pid = quitting.pid;
  // As terminateApplication, which the Finder and the Dock refuse; the fault does not.
  quitting.running = false;
  quitting.hidden = false;
  for (std::uint32_t n : windowsOf(pid, true)) close(n);
  frontmostLeaves(pid);
  return true;
}

}  // namespace brellow
