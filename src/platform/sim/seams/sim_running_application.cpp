/*
 * Turns session lookups by pid into answers about one process. An unknown pid reads as not hidden
 * and not active but as terminated, so the state queries need no separate failure result.
 */
#include "platform/sim/seams/sim_running_application.h"

namespace brellow {

// An empty identifier is reported as nothing, so callers never receive an empty string.
std::optional<std::string> SimRunningApplication::bundleIdentifier() const {
  if (identity_.bundleId.empty()) return std::nullopt;
  return identity_.bundleId;
}

bool SimRunningApplication::isHidden() const {
  auto state = session_.process(identity_.pid);
  return state && state->hidden;
}

bool SimRunningApplication::isActive() const {
  auto state = session_.process(identity_.pid);
  return state && state->active;
}

bool SimRunningApplication::isTerminated() const {
  auto state = session_.process(identity_.pid);
  return !state || state->terminated;
}

bool SimRunningApplication::hide() {
  return session_.hideApplication(identity_.pid);
}

bool SimRunningApplication::unhide() {
  return session_.unhideApplication(identity_.pid);
}

bool SimRunningApplication::activate(std::uint32_t options) {
  return session_.activateApplication(identity_.pid, options);
}

}  // namespace brellow
