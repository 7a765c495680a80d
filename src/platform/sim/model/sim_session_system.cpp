// The session as the system's own services see it: permissions, fault switches, process
// serial numbers and the simulated private framework's entries.

#include <atomic>
#include <cstring>

#include "platform/sim/model/sim_session.h"

namespace brellow {

namespace {

constexpr std::int32_t kProcessNotFound = -600;

// Sessions by the high half of their process serial numbers, for the private framework's
// entries, which are plain C functions and carry no context of their own.
std::mutex& registryMutex() {
  static std::mutex mutex;
  return mutex;
}
std::map<std::uint32_t, SimSession*>& registry() {
  static std::map<std::uint32_t, SimSession*> sessions;
  return sessions;
}
std::atomic<std::uint32_t> nextSerial{1};

}  // namespace

std::uint32_t SimSession::registerSerial() {
  return nextSerial.fetch_add(1);
}

void SimSession::enterRegistry() {
  std::lock_guard lock(registryMutex());
  registry()[serial_] = this;
}

void SimSession::leaveRegistry() {
  std::lock_guard lock(registryMutex());
  registry().erase(serial_);
}

// ---- Permissions.

bool SimSession::accessibilityTrusted() const {
  SessionLock lock(*this);
  return accessibilityTrusted_;
}
void SimSession::setAccessibilityTrusted(bool trusted) {
  SessionLock lock(*this);
  accessibilityTrusted_ = trusted;
}
bool SimSession::promptForAccessibility() {
  SessionLock lock(*this);
  ++accessibilityPrompts_;
  return accessibilityTrusted_;
}
int SimSession::accessibilityPromptCount() const {
  SessionLock lock(*this);
  return accessibilityPrompts_;
}
bool SimSession::screenRecordingGranted() const {
  SessionLock lock(*this);
  return screenRecording_;
}
void SimSession::setScreenRecordingGranted(bool granted) {
  SessionLock lock(*this);
  screenRecordingSetting_ = granted;
  // A revocation is seen at once; a grant may wait for the relaunch.
  if (!granted || !macOS_.screenRecordingNeedsRelaunch) screenRecording_ = granted;
}
bool SimSession::requestScreenRecording() {
  SessionLock lock(*this);
  ++screenRecordingRequests_;
  return screenRecording_;
}
int SimSession::screenRecordingRequestCount() const {
  SessionLock lock(*this);
  return screenRecordingRequests_;
}

// ---- Faults.

void SimSession::setDockRunning(bool running, bool loaded) {
  SessionLock lock(*this);
  for (auto& p : processes_) {
    if (p.running && bundleOf(p).bundleId == kDockBundleId) {
      if (!running) p.running = false;
      return;
    }
  }
  if (!running) return;
  startProcess(0);  // a restarted Dock is a new process
  dockLoaded_ = loaded;
}
bool SimSession::isDockRunning() const {
  SessionLock lock(*this);
  for (const auto& p : processes_)
    if (p.running && bundleOf(p).bundleId == kDockBundleId) return true;
  return false;
}
void SimSession::setFrameworkAvailable(bool available) {
  SessionLock lock(*this);
  frameworkAvailable_ = available;
}
void SimSession::setFrameworkEntryMissing(std::string entry, bool missing) {
  SessionLock lock(*this);
  if (missing) {
    missingFrameworkEntries_.insert(std::move(entry));
  } else {
    missingFrameworkEntries_.erase(entry);
  }
}

bool SimSession::frameworkEntryMissing(std::string_view entry) const {
  SessionLock lock(*this);
  return missingFrameworkEntries_.count(entry) > 0;
}

bool SimSession::frameworkAvailable() const {
  SessionLock lock(*this);
  return frameworkAvailable_;
}
void SimSession::setWindowListAvailable(bool available) {
  SessionLock lock(*this);
  windowListAvailable_ = available;
}
void SimSession::setPrivateCaptureFailure(bool all, std::vector<std::uint32_t> options) {
  SessionLock lock(*this);
  privateCaptureFailsAll_ = all;
  failingCaptureOptions_ = std::set<std::uint32_t>(options.begin(), options.end());
}
void SimSession::setPublicCaptureFails(bool fails) {
  SessionLock lock(*this);
  publicCaptureFails_ = fails;
}
void SimSession::addReadFault(SimAXFault fault) {
  SessionLock lock(*this);
  readFaults_.push_back(std::move(fault));
}
int SimSession::readFaultHits() const {
  SessionLock lock(*this);
  return readFaultHits_;
}

void SimSession::clearReadFaults() {
  SessionLock lock(*this);
  readFaults_.clear();
}
void SimSession::setWindowKeyFault(std::uint32_t number, std::string key,
                                   std::optional<SimKeyFault> fault) {
  SessionLock lock(*this);
  auto& faults = keyFaults_[number];
  std::erase_if(faults, [&](const KeyFault& f) { return f.key == key; });
  if (fault) faults.push_back({std::move(key), *fault});
}
void SimSession::closeOnNextCapture(std::uint32_t number) {
  SessionLock lock(*this);
  closeOnCapture_.push_back(number);
}

// ---- Process serial numbers and the private framework.

std::int32_t SimSession::processForPid(pid_t pid, ProcessSerialNumber& psn) const {
  SessionLock lock(*this);
  if (!liveProcess(pid)) return kProcessNotFound;
  psn.highLongOfPSN = serial_;
  psn.lowLongOfPSN = static_cast<std::uint32_t>(pid);
  return 0;
}

std::int32_t SimSession::frameworkSetFrontProcess(ProcessSerialNumber* psn, std::uint32_t windowId,
                                                  std::uint32_t mode) {
  if (!psn) return kProcessNotFound;
  std::lock_guard registryLock(registryMutex());
  auto it = registry().find(psn->highLongOfPSN);
  if (it == registry().end()) return kProcessNotFound;
  return it->second->recordFrontProcess(static_cast<pid_t>(psn->lowLongOfPSN), windowId, mode);
}

std::int32_t SimSession::frameworkPostEventRecord(ProcessSerialNumber* psn, std::uint8_t* record) {
  if (!psn || !record) return kProcessNotFound;
  std::lock_guard registryLock(registryMutex());
  auto it = registry().find(psn->highLongOfPSN);
  if (it == registry().end()) return kProcessNotFound;
  return it->second->recordEventRecord(static_cast<pid_t>(psn->lowLongOfPSN), record);
}

std::int32_t SimSession::recordFrontProcess(pid_t pid, std::uint32_t windowId, std::uint32_t mode) {
  SessionLock lock(*this);
  frontProcessCalls_.push_back({pid, windowId, mode});
  if (!liveProcess(pid)) return kProcessNotFound;
  activate(pid);
  const Window* w = liveWindow(windowId);
  if (w && w->pid == pid) bringToFront(pid, windowId);
  return 0;
}

std::int32_t SimSession::recordEventRecord(pid_t pid, const std::uint8_t* record) {
  SessionLock lock(*this);
  SimPostedRecord posted{pid, {}};
  std::memcpy(posted.bytes.data(), record, kEventRecordSize);
  postedRecords_.push_back(posted);
  if (!liveProcess(pid)) return kProcessNotFound;
  const std::uint8_t type = record[0x08];
  const std::uint32_t windowId = static_cast<std::uint32_t>(record[0x3C]) |
                                 static_cast<std::uint32_t>(record[0x3D]) << 8 |
                                 static_cast<std::uint32_t>(record[0x3E]) << 16 |
                                 static_cast<std::uint32_t>(record[0x3F]) << 24;
  const Window* w = liveWindow(windowId);
  if ((type == 0x01 || type == 0x02) && w && w->pid == pid && !w->details.minimized) {
    activate(pid);
    bringToFront(pid, windowId);
  }
  return 0;
}

std::vector<SimFrontProcessCall> SimSession::frontProcessCalls() const {
  SessionLock lock(*this);
  return frontProcessCalls_;
}

std::vector<SimPostedRecord> SimSession::postedRecords() const {
  SessionLock lock(*this);
  return postedRecords_;
}

}  // namespace brellow
