// The session as this application meets the system's services: whether it is the active
// application (which decides whether its distributed notifications are held), what it sees of
// the screen-recording switch before and after a relaunch, and activations the system
// declines.

#include "platform/sim/model/sim_session.h"

namespace brellow {

// ---- This application.

void SimSession::selfActivated() {
  SessionLock lock(*this);
  selfActive_ = true;
  frontmostWhenSelfActivated_ = frontmost_;
}

void SimSession::setFrontmost(pid_t pid) {
  frontmost_ = pid;
  // This application's process reaching the front keeps it active until another comes.
  if (selfActive_ && pid == selfPid_) frontmostWhenSelfActivated_ = pid;
}

// Active from its own activation until another application than the one in front then, or
// than its own process once that has come to the front, takes the front.
bool SimSession::selfActive() const {
  SessionLock lock(*this);
  return selfActive_ && frontmost_ == frontmostWhenSelfActivated_;
}

bool SimSession::notificationsSuspended() const {
  SessionLock lock(*this);
  const bool active = selfActive_ && frontmost_ == frontmostWhenSelfActivated_;
  return macOS_.notificationsHeldWhileInactive && !active;
}

void SimSession::relaunchSelf() {
  SessionLock lock(*this);
  screenRecording_ = screenRecordingSetting_;
  selfActive_ = false;
}

// ---- Permissions.

bool SimSession::screenRecordingSetting() const {
  SessionLock lock(*this);
  return screenRecordingSetting_;
}

// ---- Activation.

bool SimSession::setActivationDeclined(std::string_view bundleId, bool declined) {
  SessionLock lock(*this);
  if (!bundleIndex(bundleId)) return false;
  if (declined) {
    activationDeclined_.emplace(bundleId);
  } else if (const auto it = activationDeclined_.find(bundleId); it != activationDeclined_.end()) {
    activationDeclined_.erase(it);
  }
  return true;
}

bool SimSession::activationDeclined(std::string_view bundleId) const {
  SessionLock lock(*this);
  return activationDeclined_.count(bundleId) > 0;
}

}  // namespace brellow
