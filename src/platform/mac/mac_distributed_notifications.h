#pragma once

// System-wide notifications through Core Foundation's distributed center. An observer's
// suspension behaviour is the seam's (held while inactive, or delivered at once); its handler
// runs on the main queue. Posting sends the name alone, at once.

#include "base/dispatch.h"
#include "platform/distributed_notifications.h"

namespace brellow::mac {

class MacDistributedNotifications final : public DistributedNotificationCenter {
 public:
  explicit MacDistributedNotifications(Dispatch& dispatch) : dispatch_(dispatch) {}
  Subscription addObserver(std::string name, std::function<void()> handler,
                           NotificationSuspension suspension) override;
  void post(const std::string& name) override;

 private:
  Dispatch& dispatch_;
};

}  // namespace brellow::mac
