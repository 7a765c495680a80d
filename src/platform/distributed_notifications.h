#pragma once

// System-wide notifications between applications. Only the name travels; sender, object and
// user info are not part of what the system relies on. Observers are called on the main
// queue.
//
// While this application is not the active one the system holds its notifications: an
// observer that coalesces gets each held name once when the application becomes active again.
// A menu-bar application is almost never active, so an observer that must hear a change when
// it happens asks for immediate delivery.

#include <functional>
#include <string>

#include "base/subscription.h"

namespace brellow {

// What happens to a notification posted while this application is inactive.
enum class NotificationSuspension {
  coalesce,            // held; delivered once, when the application becomes active
  deliverImmediately,  // delivered at once, active or not
};

class DistributedNotificationCenter {
 public:
  virtual ~DistributedNotificationCenter() = default;
  [[nodiscard]] virtual Subscription addObserver(std::string name, std::function<void()> handler,
                                                 NotificationSuspension suspension) = 0;
  virtual void post(const std::string& name) = 0;
};

}  // namespace brellow
