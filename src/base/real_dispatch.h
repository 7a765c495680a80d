#pragma once

// The Dispatch on real threads.
//  - main(): the main queue, served by mainLoop() on the thread that constructed the
//    RealDispatch. Built in: a run loop of its own. A toolkit passes its own MainRunLoop (its
//    event loop behind the seam) instead.
//  - global(qos): a small pool of worker threads per quality of service, started on first use.
//  - makeSerialQueue: one worker thread per queue, started on first use.
//  - asyncAfter on a background queue waits in that queue: its idle worker sleeps until the
//    work is due. Nothing wakes while nothing is due.
// Every thread it starts runs on an alternate signal stack, so a crash record can be written
// even when the thread's own stack overflowed.

#include <memory>
#include <thread>

#include "base/dispatch.h"
#include "base/main_loop.h"

namespace brellow {

class RealDispatch final : public Dispatch {
 public:
  explicit RealDispatch(std::shared_ptr<MainRunLoop> mainRunLoop = nullptr);
  // Shuts down (see shutDown) and joins every thread.
  ~RealDispatch() override;
  RealDispatch(const RealDispatch&) = delete;
  RealDispatch& operator=(const RealDispatch&) = delete;

  DispatchQueue& main() override;
  DispatchQueue& global(QualityOfService qos) override;
  std::shared_ptr<DispatchQueue> makeSerialQueue(std::string label, QualityOfService qos) override;
  std::shared_ptr<DispatchSemaphore> makeSemaphore(int initialValue) override;
  const Clock& clock() const override;
  bool isMainThread() const override;

  MainLoop& mainLoop();

  // The end of a run, before the objects that queued work are destroyed: stops the main loop,
  // lets the work running on the global queues finish, and drops every task and timer not yet
  // started (their captures are released now, while what they refer to still exists). Work
  // queued afterwards on a global queue is dropped at once. Serial queues belong
  // to their owners and keep working until those release them. Main thread.
  void shutDown();

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace brellow
