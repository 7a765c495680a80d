#pragma once

// A deterministic, single-threaded Dispatch on a virtual clock, for tests and scenarios.
//
//  - Nothing runs by itself: the test calls advance(seconds) (or runUntilIdle()) and every
//    task due by then runs in time order (ties in submission order), on the test's thread.
//  - The test's own code counts as the main thread.
//  - Work sent to the global queues runs after that queue's latency (0 by default).
//  - A timed semaphore wait runs the background work that comes due within the bound (the
//    "other threads" making progress while this one waits); when that still does not signal
//    it, the clock moves by the full bound and the wait reports "timed out". Giving a global
//    queue a latency longer than a wait's bound is how a test makes a background evaluation
//    late. Main-queue work never runs inside a wait: the main thread is the one waiting.
//    Background work that itself takes longer than the bound (spend) makes the wait time
//    out too; its signal then counts for a later wait.
//  - spend(seconds) is a running task being busy: the clock moves on and nothing else runs,
//    so work that comes due meanwhile runs late, as behind a blocked main thread.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/dispatch.h"
#include "base/main_loop.h"

namespace brellow {

class VirtualDispatch final : public Dispatch {
 public:
  VirtualDispatch();
  ~VirtualDispatch() override;

  DispatchQueue& main() override;
  DispatchQueue& global(QualityOfService qos) override;
  std::shared_ptr<DispatchQueue> makeSerialQueue(std::string label, QualityOfService qos) override;
  std::shared_ptr<DispatchSemaphore> makeSemaphore(int initialValue) override;
  const Clock& clock() const override;
  bool isMainThread() const override;

  // Runs every task due within `seconds` in time order, then leaves the clock at now + seconds.
  void advance(double seconds);
  // The loop seam on the virtual clock: runFor(s) is advance(s); run() runs task after task,
  // moving the clock to each, until stop() or until nothing is left to run.
  MainLoop& mainLoop();
  // Runs every task due now, including the ones those tasks queue for now.
  void runUntilIdle() { advance(0); }
  double now() const { return now_; }
  void setGlobalLatency(QualityOfService qos, double seconds);
  // The calling code takes `seconds` (a slow call): the clock moves on, nothing runs.
  void spend(double seconds);
  // Tasks waiting to run (cancelled ones included until their time comes).
  std::size_t pendingTaskCount() const { return pending_.size(); }

  class Queue;
  class Semaphore;

 private:
  friend class Queue;
  friend class Semaphore;
  struct Key {
    double due;
    std::uint64_t seq;
    bool operator<(const Key& o) const { return due != o.due ? due < o.due : seq < o.seq; }
  };
  struct Pending {
    Queue* queue;
    std::shared_ptr<Queue> keepAlive;  // serial queues owned by callers
    WorkItemRef item;
  };

  WorkItemRef enqueue(Queue& queue, double delay, Task task);
  void runEntry(std::map<Key, Pending>::iterator it);
  // Runs queued work of `queue` due now, in order (for sync).
  void drainQueueNow(Queue& queue);
  // For timed waits: the next runnable background task due by `deadline`.
  std::map<Key, Pending>::iterator nextBackgroundTask(double deadline);
  bool isRunning(const Queue& queue) const;

  double now_ = 0;
  std::uint64_t nextSeq_ = 0;
  std::map<Key, Pending> pending_;
  std::vector<const Queue*> running_;  // the stack of queues whose tasks are executing
  std::unique_ptr<Queue> main_;
  std::unique_ptr<Queue> globals_[kQualityOfServiceCount];
  double globalLatency_[kQualityOfServiceCount] = {};
  class VirtualClock;
  std::unique_ptr<VirtualClock> clock_;
  class Loop;
  std::unique_ptr<Loop> loop_;
};

}  // namespace brellow
