#pragma once

// Tells whoever draws a part of the simulated screen (the floating windows, the status items)
// that it changed. The handler runs on the thread of the change with no lock of the changed
// part held; it must not change that part again.

#include <functional>
#include <mutex>

namespace brellow {

class SimChangeSignal {
 public:
  void setHandler(std::function<void()> handler) {
    std::lock_guard lock(mutex_);
    handler_ = std::move(handler);
  }
  void notify() const {
    std::lock_guard lock(mutex_);
    if (handler_) handler_();
  }

 private:
  mutable std::mutex mutex_;
  std::function<void()> handler_;
};

}  // namespace brellow
