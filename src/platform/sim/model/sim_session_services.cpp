// The session as this application meets the system's services: whether it is the active
// application (which decides whether its distributed notifications are held), and activations
// the system declines.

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
bool SimSession::notificationsSuspended() const {
  SessionLock lock(*this);
  const bool active = selfActive_ && frontmost_ == frontmostWhenSelfActivated_;
  return macOS_.notificationsHeldWhileInactive && !active;
}

// ---- Activation.

bool SimSession::activationDeclined(std::string_view bundleId) const {
  SessionLock lock(*this);
  return faults_.activationDeclined.count(bundleId) > 0;
}

}  // namespace brellow
