/*
 * Turns the one-shot asyncAfter of a queue into a repeating timer. schedule() builds a shared
 * State and arm() queues a work item that runs the tick, advances nextFire and arms again, so at
 * most one item is pending per timer. The mutex guards valid and pending, which invalidate()
 * changes.
 */
#include "base/repeating_timer.h"

#include <cmath>
#include <mutex>

namespace brellow {

struct RepeatingTimer::State {
  State(Dispatch& d, DispatchQueue& q, double i, Task t)
      : dispatch(d), queue(q), interval(i), tick(std::move(t)), nextFire(d.clock().now() + i) {}
  Dispatch& dispatch;
  DispatchQueue& queue;
  double interval;
  Task tick;
  double nextFire;
  std::mutex mutex;
  bool valid = true;
  WorkItemRef pending;
};

std::unique_ptr<RepeatingTimer> RepeatingTimer::schedule(Dispatch& dispatch, DispatchQueue& queue,
                                                         double intervalSeconds, Task tick) {
  auto state = std::make_shared<State>(dispatch, queue, intervalSeconds, std::move(tick));
  arm(state);
  return std::unique_ptr<RepeatingTimer>(new RepeatingTimer(state));
}

void RepeatingTimer::arm(const std::shared_ptr<State>& state) {
  // A strong pointer would form a cycle, since the state holds the pending item and the item holds
  // this closure.
  std::weak_ptr<State> weak = state;
  const double delay = std::max(0.0, state->nextFire - state->dispatch.clock().now());
  std::lock_guard lock(state->mutex);
  if (!state->valid) return;
  state->pending = state->queue.asyncAfter(delay, [weak] {
    auto s = weak.lock();
    if (!s) return;
    {
      std::lock_guard lock(s->mutex);
      if (!s->valid) return;
    }
    // Runs outside the lock, so the tick may itself call invalidate(); arm() then finds the state
    // invalid and queues nothing.
    s->tick();
    const double now = s->dispatch.clock().now();
    s->nextFire += s->interval;
    // With interval 1, a tick due at 3 that ends at 5.5 moves nextFire to 4, then adds ceil(1.5) =
    // 2 to give 6. The 1e-9 pushes an exact hit past now: ending at 6 gives 7.
    if (s->nextFire <= now)  // skip ticks that were missed entirely
      s->nextFire += std::ceil((now - s->nextFire) / s->interval + 1e-9) * s->interval;
    arm(s);
  });
}

RepeatingTimer::~RepeatingTimer() {
  invalidate();
}

void RepeatingTimer::invalidate() {
  std::lock_guard lock(state_->mutex);
  state_->valid = false;
  if (state_->pending) state_->pending->cancel();
  state_->pending.reset();
}

bool RepeatingTimer::isValid() const {
  std::lock_guard lock(state_->mutex);
  return state_->valid;
}

double RepeatingTimer::interval() const {
  return state_->interval;
}

}  // namespace brellow
