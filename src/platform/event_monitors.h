#pragma once

// Application-level event monitors: global ones see events meant for other applications
// (they cannot change them), local ones see this application's own events and may swallow
// them. Handlers run on the main queue.

#include <functional>
#include <optional>

#include "base/subscription.h"
#include "platform/event_taps.h"

namespace brellow {

class EventMonitors {
 public:
  virtual ~EventMonitors() = default;
  [[nodiscard]] virtual Subscription addGlobalMonitor(
      CGEventMask mask, std::function<void(const CGEvent&)> handler) = 0;
  // The handler returns the event to let it through, or nothing to swallow it.
  [[nodiscard]] virtual Subscription addLocalMonitor(
      CGEventMask mask, std::function<std::optional<CGEvent>(const CGEvent&)> handler) = 0;
};

}  // namespace brellow
