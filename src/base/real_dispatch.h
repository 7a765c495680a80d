#pragma once

// The Dispatch on real threads.
//  - main(): a run loop on the thread that constructed the RealDispatch; that thread drives
//    it with runMainLoop()/runMainLoopFor() and ends it with stopMainLoop() (any thread).
//    A GUI replaces it with its own event loop by passing a main queue of its own.
//  - global(qos): a small pool of worker threads per quality of service, started on first use.
//  - makeSerialQueue: one worker thread per queue, started on first use.
//  - asyncAfter on background queues goes through one timer thread.

#include <memory>
#include <thread>

#include "base/dispatch.h"

namespace brellow {

class RealDispatch final : public Dispatch {
 public:
  // `mainQueue` replaces the built-in run loop (then runMainLoop must not be used).
  explicit RealDispatch(std::shared_ptr<DispatchQueue> mainQueue = nullptr);
  ~RealDispatch() override;
  RealDispatch(const RealDispatch&) = delete;
  RealDispatch& operator=(const RealDispatch&) = delete;

  DispatchQueue& main() override;
  DispatchQueue& global(QualityOfService qos) override;
  std::shared_ptr<DispatchQueue> makeSerialQueue(std::string label, QualityOfService qos) override;
  std::shared_ptr<DispatchSemaphore> makeSemaphore(int initialValue) override;
  const Clock& clock() const override;
  bool isMainThread() const override;

  // Runs the main run loop on the calling (main) thread until stopMainLoop().
  void runMainLoop();
  // Runs it for at most `seconds`, or until stopMainLoop().
  void runMainLoopFor(double seconds);
  void stopMainLoop();

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace brellow
