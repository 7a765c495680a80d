#pragma once

// A repeating timer on a dispatch queue (the main run loop's timers). Ticks fall on a fixed
// schedule start + n * interval; a tick that comes late does not shift the later ones, and
// ticks missed entirely are skipped rather than run in a burst. The timer holds its task
// only while valid: invalidate() (or destroying the handle) stops it for good.

#include <memory>

#include "base/dispatch.h"

namespace brellow {

class RepeatingTimer {
 public:
  static std::unique_ptr<RepeatingTimer> schedule(Dispatch& dispatch, DispatchQueue& queue,
                                                  double intervalSeconds, Task tick);
  ~RepeatingTimer();
  RepeatingTimer(const RepeatingTimer&) = delete;
  RepeatingTimer& operator=(const RepeatingTimer&) = delete;

  void invalidate();
  bool isValid() const;
  double interval() const;

 private:
  struct State;
  explicit RepeatingTimer(std::shared_ptr<State> state) : state_(std::move(state)) {}
  static void arm(const std::shared_ptr<State>& state);

  std::shared_ptr<State> state_;
};

}  // namespace brellow
