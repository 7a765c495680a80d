#pragma once

// Hands work to another queue and waits for its answer, but only so long: the way an event-tap
// callback asks a background queue for a decision without ever holding up the system's event
// handling beyond its bound.
//
// The work always runs to its end, also when the caller stopped waiting: what it shares with
// the caller (the answer cell and the semaphore) is owned jointly, so a late answer is written
// into memory that is still there and then dropped. The work must therefore hold weakly (or
// own) whatever it touches; it must not capture the caller's stack.

#include <memory>
#include <optional>
#include <utility>

#include "base/dispatch.h"

namespace brellow {

// Runs `work` on `queue` and returns its answer when it arrives within `boundSeconds`;
// nothing when the wait timed out.
template <class Work>
auto awaitBounded(Dispatch& dispatch, DispatchQueue& queue, double boundSeconds, Work work)
    -> std::optional<decltype(work())> {
  using Result = decltype(work());
  struct Handoff {
    std::shared_ptr<DispatchSemaphore> done;
    std::optional<Result> answer;
  };
  auto handoff = std::make_shared<Handoff>();
  handoff->done = dispatch.makeSemaphore(0);
  queue.async([handoff, work = std::move(work)]() mutable {
    handoff->answer = work();
    handoff->done->signal();
  });
  if (!handoff->done->waitFor(boundSeconds)) return std::nullopt;
  return std::move(handoff->answer);
}

}  // namespace brellow
