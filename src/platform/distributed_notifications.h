#pragma once

// System-wide notifications between applications. Only the name travels; sender, object and
// user info are not part of what the system relies on. Observers are called on the main
// queue.

#include <functional>
#include <string>

#include "base/subscription.h"

namespace brellow {

class DistributedNotificationCenter {
 public:
  virtual ~DistributedNotificationCenter() = default;
  [[nodiscard]] virtual Subscription addObserver(std::string name,
                                                 std::function<void()> handler) = 0;
  virtual void post(const std::string& name) = 0;
};

}  // namespace brellow
