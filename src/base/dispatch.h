#pragma once

// The dispatch seam: every queue, timer and clock of the system goes through it, so the same
// logic runs on real threads (RealDispatch) or deterministically on a virtual clock
// (VirtualDispatch, for tests).

#include <chrono>
#include <memory>
#include <string>

#include "base/work_item.h"

namespace brellow {

enum class QualityOfService { userInteractive, userInitiated, defaultQos, utility, background };
inline constexpr int kQualityOfServiceCount = 5;

class DispatchQueue {
 public:
  virtual ~DispatchQueue() = default;
  virtual const std::string& label() const = 0;
  // Runs the task later, in submission order for serial queues (and the main queue).
  virtual void async(Task task) = 0;
  // Runs the task and returns once it has run. Called from work already running on this same
  // serial queue, the task runs inline instead of waiting on itself.
  virtual void sync(Task task) = 0;
  // Runs the task after `delaySeconds` unless the returned item is cancelled first.
  virtual WorkItemRef asyncAfter(double delaySeconds, Task task) = 0;
};

class DispatchSemaphore {
 public:
  virtual ~DispatchSemaphore() = default;
  virtual void signal() = 0;
  virtual void wait() = 0;
  // Returns false when the bound passed before a signal arrived.
  [[nodiscard]] virtual bool waitFor(double seconds) = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  // Monotonic seconds since an arbitrary origin.
  virtual double now() const = 0;
  // The wall clock, for log stamps and file ages.
  virtual std::chrono::system_clock::time_point wallNow() const = 0;
};

class Dispatch {
 public:
  virtual ~Dispatch() = default;
  virtual DispatchQueue& main() = 0;
  virtual DispatchQueue& global(QualityOfService qos) = 0;
  virtual std::shared_ptr<DispatchQueue> makeSerialQueue(std::string label,
                                                         QualityOfService qos) = 0;
  virtual std::shared_ptr<DispatchSemaphore> makeSemaphore(int initialValue) = 0;
  virtual const Clock& clock() const = 0;
  virtual bool isMainThread() const = 0;
};

}  // namespace brellow
