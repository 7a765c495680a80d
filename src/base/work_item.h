#pragma once

// A unit of deferred work that can be cancelled before it runs. Cancelling after it started
// does not interrupt it.

#include <atomic>
#include <functional>
#include <memory>
#include <utility>

namespace brellow {

using Task = std::function<void()>;

class DispatchWorkItem {
 public:
  explicit DispatchWorkItem(Task task) : task_(std::move(task)) {}

  void perform() {
    if (!cancelled_.load(std::memory_order_acquire) && task_) task_();
  }
  void cancel() { cancelled_.store(true, std::memory_order_release); }
  bool isCancelled() const { return cancelled_.load(std::memory_order_acquire); }

 private:
  Task task_;
  std::atomic<bool> cancelled_{false};
};

using WorkItemRef = std::shared_ptr<DispatchWorkItem>;

}  // namespace brellow
