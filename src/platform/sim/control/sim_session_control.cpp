/*
 * Turns the switches of a simulated session and reads back its records by working directly on the
 * session's own fields. Setters take the session's lock for a change. Screen recording is held
 * twice, as the setting and as what the application sees, and the permission, relaunch and macOS
 * rule setters bring the two into line. Apart from the Dock's, the fault switches only store what
 * is to go wrong; acting on it is left to the session. Records are returned by value, so a result
 * does not change as the session goes on.
 */
#include "platform/sim/control/sim_session_control.h"

#include <algorithm>
#include <utility>

#include "platform/bundle_ids.h"

namespace brellow {

// ---- Permissions.

void SimSessionControl::setAccessibilityTrusted(bool trusted) {
  Lock lock(session_);
  session_.accessibilityTrusted_ = trusted;
}

void SimSessionControl::setScreenRecordingGranted(bool granted) {
  Lock lock(session_);
  session_.screenRecordingSetting_ = granted;
  // A revocation is seen at once; a grant may wait for the relaunch.
  if (!granted || !session_.macOS_.screenRecordingNeedsRelaunch)
    session_.screenRecording_ = granted;
}

bool SimSessionControl::screenRecordingSetting() const {
  // Inside a const member the reference still leads to a mutable session, so without as_const this
  // would take the lock for a change.
  Lock lock(std::as_const(session_));
  return session_.screenRecordingSetting_;
}

void SimSessionControl::relaunchSelf() {
  Lock lock(session_);
  session_.screenRecording_ = session_.screenRecordingSetting_;
  session_.selfActive_ = false;
}

// ---- Rules of macOS.

SimMacBehaviour SimSessionControl::macBehaviour() const {
  Lock lock(std::as_const(session_));
  return session_.macOS_;
}

void SimSessionControl::setMacBehaviour(const SimMacBehaviour& behaviour) {
  Lock lock(session_);
  session_.macOS_ = behaviour;
  // Dropping the rule lets a waiting grant through at once: with the setting on and the
  // application still seeing false, it sees true after this call. Imposing the rule leaves what is
  // already seen untouched.
  if (!behaviour.screenRecordingNeedsRelaunch)
    session_.screenRecording_ = session_.screenRecordingSetting_;
}

// ---- Time.

SimTiming SimSessionControl::timing() const {
  Lock lock(std::as_const(session_));
  return session_.timing_;
}

void SimSessionControl::setTiming(const SimTiming& timing) {
  Lock lock(session_);
  session_.timing_ = timing;
}

bool SimSessionControl::setBusy(std::string_view bundleId, double seconds) {
  Lock lock(session_);
  if (!session_.bundleIndex(bundleId)) return false;
  auto& busyUntil = session_.busyUntil_;
  // A zero or negative duration ends the busy spell. Otherwise the end is stored as an absolute
  // time on the session clock and replaces an earlier one instead of adding to it: 3 seconds asked
  // at clock 12 gives 15, and 1 second asked right after gives 13.
  if (seconds <= 0) {
    if (auto it = busyUntil.find(bundleId); it != busyUntil.end()) busyUntil.erase(it);
  } else {
    busyUntil[std::string(bundleId)] = session_.clockNow() + seconds;
  }
  return true;
}

std::size_t SimSessionControl::pendingChangeCount() const {
  Lock lock(std::as_const(session_));
  return session_.pending_.size();
}

// ---- Faults.

void SimSessionControl::setDockRunning(bool running, bool loaded) {
  // The loop looks for the Dock's running process. If there is one, a start changes nothing and
  // `loaded` is ignored, while a stop clears its flag and keeps the entry in the list. Past the
  // loop no Dock is running, so a repeated stop does nothing.
  Lock lock(session_);
  for (auto& p : session_.processes_) {
    if (p.running && session_.bundleOf(p).bundleId == kDockBundleId) {
      if (!running) p.running = false;
      return;
    }
  }
  if (!running) return;
  session_.startProcess(0);  // a restarted Dock is a new process
  session_.dockLoaded_ = loaded;
}

void SimSessionControl::finishDockLoading() {
  Lock lock(session_);
  session_.dockLoaded_ = true;
}

void SimSessionControl::setFrameworkAvailable(bool available) {
  Lock lock(session_);
  session_.faults_.frameworkAvailable = available;
}

void SimSessionControl::setFrameworkEntryMissing(std::string entry, bool missing) {
  Lock lock(session_);
  auto& entries = session_.faults_.missingFrameworkEntries;
  if (missing) {
    entries.insert(std::move(entry));
  } else {
    entries.erase(entry);
  }
}

void SimSessionControl::setWindowListAvailable(bool available) {
  Lock lock(session_);
  session_.faults_.windowListAvailable = available;
}

void SimSessionControl::setPrivateCaptureFailure(bool all, std::vector<std::uint32_t> options) {
  Lock lock(session_);
  // Both fields are replaced on each call, so `false` with the default empty list ends the fault
  // altogether. Building a set drops repeated options.
  session_.faults_.privateCaptureFailsAll = all;
  session_.faults_.failingCaptureOptions = std::set<std::uint32_t>(options.begin(), options.end());
}

void SimSessionControl::setSizedCaptureUnavailable(bool unavailable) {
  Lock lock(session_);
  session_.faults_.sizedCaptureUnavailable = unavailable;
}

void SimSessionControl::setPublicCaptureFails(bool fails) {
  Lock lock(session_);
  session_.faults_.publicCaptureFails = fails;
}

void SimSessionControl::addReadFault(SimAXFault fault) {
  Lock lock(session_);
  session_.faults_.readFaults.push_back(std::move(fault));
}

void SimSessionControl::clearReadFaults() {
  // Only the faults go; the count that readFaultHits reports stays as it is.
  Lock lock(session_);
  session_.faults_.readFaults.clear();
}

void SimSessionControl::setWindowKeyFault(std::uint32_t number, std::string key,
                                          std::optional<SimKeyFault> fault) {
  Lock lock(session_);
  auto& faults = session_.faults_.keyFaults[number];
  // Removing the entry for this key first makes a new fault replace the former one, and makes an
  // absent `fault` a plain removal. It must come before the push, which moves `key` away.
  std::erase_if(faults, [&](const SimKeyFaultEntry& f) { return f.key == key; });
  if (fault) faults.push_back({std::move(key), *fault});
}

void SimSessionControl::closeOnNextCapture(std::uint32_t number) {
  Lock lock(session_);
  session_.faults_.closeOnCapture.push_back(number);
}

bool SimSessionControl::setActivationDeclined(std::string_view bundleId, bool declined) {
  Lock lock(session_);
  if (!session_.bundleIndex(bundleId)) return false;
  auto& names = session_.faults_.activationDeclined;
  if (declined) {
    names.emplace(bundleId);
  } else if (const auto it = names.find(bundleId); it != names.end()) {
    names.erase(it);
  }
  return true;
}

bool SimSessionControl::setQuitAfterCalls(std::string_view bundleId, int calls) {
  Lock lock(session_);
  // The Dock's own quitting is the no-Dock fault; this application does not quit under itself.
  bool known = false;
  // Being known to the session is not enough here, unlike for setBusy: a process of that bundle
  // has to be running, and the bundle must not be an accessory.
  for (const auto& p : session_.processes_) {
    const auto& bundle = session_.bundleOf(p);
    if (p.running && bundle.bundleId == bundleId && !bundle.accessory) known = true;
  }
  if (!known || bundleId == kDockBundleId) return false;
  auto& quitAfterCalls = session_.faults_.quitAfterCalls;
  // Zero is a real count, so only a negative one clears.
  if (calls < 0) {
    quitAfterCalls.erase(std::string(bundleId));
  } else {
    quitAfterCalls[std::string(bundleId)] = calls;
  }
  return true;
}

// ---- What the session was asked.

int SimSessionControl::accessibilityPromptCount() const {
  Lock lock(std::as_const(session_));
  return session_.records_.accessibilityPrompts;
}

int SimSessionControl::screenRecordingRequestCount() const {
  Lock lock(std::as_const(session_));
  return session_.records_.screenRecordingRequests;
}

int SimSessionControl::captureCount() const {
  Lock lock(std::as_const(session_));
  return session_.records_.captures;
}

int SimSessionControl::dockLayoutCount() const {
  Lock lock(std::as_const(session_));
  return session_.records_.dockLayouts;
}

int SimSessionControl::readFaultHits() const {
  Lock lock(std::as_const(session_));
  return session_.records_.readFaultHits;
}

std::vector<SimFrontProcessCall> SimSessionControl::frontProcessCalls() const {
  Lock lock(std::as_const(session_));
  return session_.records_.frontProcessCalls;
}

std::vector<SimPostedRecord> SimSessionControl::postedRecords() const {
  Lock lock(std::as_const(session_));
  return session_.records_.postedRecords;
}

std::vector<std::string> SimSessionControl::openedURLs() const {
  Lock lock(std::as_const(session_));
  return session_.records_.openedURLs;
}

std::optional<SimOpenedURL> SimSessionControl::lastOpenedURL() const {
  Lock lock(std::as_const(session_));
  // Calling back() on an empty list is undefined, so this check has to come first.
  if (session_.records_.openedURLs.empty()) return std::nullopt;
  return SimOpenedURL{session_.records_.openedURLs.back(), session_.records_.lastOpenedAt};
}

std::size_t SimSessionControl::windowImageBytes() const {
  return session_.images_.bytes();
}

bool SimSessionControl::selfActive() const {
  Lock lock(std::as_const(session_));
  // The flag alone does not suffice: the front process is compared with the one noted at
  // activation, so a different one in front makes this false without the flag being cleared.
  return session_.selfActive_ && session_.frontmost_ == session_.frontmostWhenSelfActivated_;
}

}  // namespace brellow
