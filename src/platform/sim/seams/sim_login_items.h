#pragma once

#include <mutex>
#include <optional>
#include <string>

#include "platform/login_items.h"

namespace brellow {

// The session's login items: remembers the registration and can be told to fail, or to need
// the user's approval.
class SimLoginItems final : public LoginItemService {
 public:
  std::optional<std::string> registerMainApp() override { return change(true); }
  std::optional<std::string> unregisterMainApp() override { return change(false); }

  void setFailure(std::optional<std::string> description) {
    std::lock_guard lock(mutex_);
    failure_ = std::move(description);
  }
  // The user switched the item off in System Settings: registering fails with
  // kLoginItemNeedsApproval (unregistering still works) until they approve it.
  void setNeedsApproval(bool needs) {
    std::lock_guard lock(mutex_);
    needsApproval_ = needs;
  }
  bool isRegistered() const {
    std::lock_guard lock(mutex_);
    return registered_;
  }
  int callCount() const {
    std::lock_guard lock(mutex_);
    return calls_;
  }

 private:
  std::optional<std::string> change(bool registered) {
    std::lock_guard lock(mutex_);
    ++calls_;
    if (failure_) return failure_;
    if (registered && needsApproval_) return std::string(kLoginItemNeedsApproval);
    registered_ = registered;
    return std::nullopt;
  }
  mutable std::mutex mutex_;
  std::optional<std::string> failure_;
  bool needsApproval_ = false;
  bool registered_ = false;
  int calls_ = 0;
};

}  // namespace brellow
