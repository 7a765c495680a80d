// The session as the system's own services see it: permissions, process serial numbers and the
// simulated private framework's entries.

#include <atomic>
#include <cstring>

#include "platform/sim/model/sim_session.h"

namespace brellow {

namespace {

constexpr std::int32_t kProcessNotFound = -600;

// Sessions by the high half of their process serial numbers, for the private framework's
// entries, which are plain C functions and carry no context of their own.
std::mutex& registryMutex() {
  // A function-local static is built on first use, so the registry works even for a session
  // created while other files' globals are still being initialised.
  static std::mutex mutex;
  return mutex;
}
std::map<std::uint32_t, SimSession*>& registry() {
  static std::map<std::uint32_t, SimSession*> sessions;
  return sessions;
}
// Counting starts at 1, so the first session gets 1 and the next 2. The atomic step keeps serials
// distinct across threads without the registry's mutex.
std::atomic<std::uint32_t> nextSerial{1};

}  // namespace

std::uint32_t SimSession::registerSerial() {
  return nextSerial.fetch_add(1);
}

// The registry keeps a bare pointer and owns nothing, so the session has to leave it before it is
// destroyed.
void SimSession::enterRegistry() {
  std::lock_guard lock(registryMutex());
  registry()[serial_] = this;
}

// Waits for a framework call in progress, which holds the same mutex. Don't call it with the
// session's lock held: framework calls take the registry first and the session second, so the
// reverse order can deadlock.
void SimSession::leaveRegistry() {
  std::lock_guard lock(registryMutex());
  registry().erase(serial_);
}

// ---- Permissions.

bool SimSession::accessibilityTrusted() const {
  SessionLock lock(*this);
  return accessibilityTrusted_;
}
// Prompting only counts the request and answers with the permission as it stands; it grants
// nothing.
bool SimSession::promptForAccessibility() {
  SessionLock lock(*this);
  ++records_.accessibilityPrompts;
  return accessibilityTrusted_;
}
bool SimSession::screenRecordingGranted() const {
  SessionLock lock(*this);
  return screenRecording_;
}
bool SimSession::requestScreenRecording() {
  SessionLock lock(*this);
  ++records_.screenRecordingRequests;
  return screenRecording_;
}

// ---- The private framework as it loads.

bool SimSession::frameworkEntryMissing(std::string_view entry) const {
  SessionLock lock(*this);
  return faults_.missingFrameworkEntries.count(entry) > 0;
}

bool SimSession::frameworkAvailable() const {
  SessionLock lock(*this);
  return faults_.frameworkAvailable;
}

// ---- Process serial numbers and the private framework.

std::int32_t SimSession::processForPid(pid_t pid, ProcessSerialNumber& psn) const {
  // The serial goes in the high half and the pid in the low half: pid 501 in session 3 becomes {3,
  // 501}. For a process that isn't live, `psn` is left untouched.
  SessionLock lock(*this);
  if (!liveProcess(pid)) return kProcessNotFound;
  psn.highLongOfPSN = serial_;
  psn.lowLongOfPSN = static_cast<std::uint32_t>(pid);
  return 0;
}

std::int32_t SimSession::frameworkSetFrontProcess(ProcessSerialNumber* psn, std::uint32_t windowId,
                                                  std::uint32_t mode) {
  if (!psn) return kProcessNotFound;
  // Held until the session has finished the call, so it cannot leave the registry while its
  // pointer is in use.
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
  // Recorded before the process is looked up, so calls for dead processes show in the records too.
  records_.frontProcessCalls.push_back({pid, windowId, mode});
  if (!liveProcess(pid)) return kProcessNotFound;
  activate(pid);
  // An unknown window, or one of another process, skips only the raise; the application is
  // activated regardless.
  const Window* w = liveWindow(windowId);
  if (w && w->pid == pid) bringToFront(pid, windowId);
  return 0;
}

// `record` must have at least kEventRecordSize readable bytes, as the whole record is copied
// before anything is checked.
std::int32_t SimSession::recordEventRecord(pid_t pid, const std::uint8_t* record) {
  SessionLock lock(*this);
  SimPostedRecord posted{pid, {}};
  std::memcpy(posted.bytes.data(), record, kEventRecordSize);
  records_.postedRecords.push_back(posted);
  if (!liveProcess(pid)) return kProcessNotFound;
  const std::uint8_t type = record[0x08];
  // The window number is little-endian: bytes 2A 01 00 00 give 0x12A, or 298. Each byte is widened
  // to unsigned first, so shifting the top one by 24 cannot overflow a signed int.
  const std::uint32_t windowId = static_cast<std::uint32_t>(record[0x3C]) |
                                 static_cast<std::uint32_t>(record[0x3D]) << 8 |
                                 static_cast<std::uint32_t>(record[0x3E]) << 16 |
                                 static_cast<std::uint32_t>(record[0x3F]) << 24;
  const Window* w = liveWindow(windowId);
  // Other record types, and windows that are minimized or belong to another process, change
  // nothing but still return 0.
  if ((type == 0x01 || type == 0x02) && w && w->pid == pid && !w->details.minimized) {
    activate(pid);
    bringToFront(pid, windowId);
  }
  return 0;
}

}  // namespace brellow
