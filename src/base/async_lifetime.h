#pragma once

// The lifetime of an object that queues work to other threads or for later. Work wrapped by
// guard() runs only while the lifetime is open; close() (or destroying the lifetime) shuts it
// and waits for guarded work already running on other threads, so once an owner that closes
// its lifetime first in its destructor is gone, nothing of its queued work can still be
// touching it or anything it referred to.
//
// A guarded task may itself close the lifetime (the owner destroyed from its own work): the
// wait then skips the calling thread's own running work.

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace brellow {

class AsyncLifetime {
 public:
  AsyncLifetime() = default;
  AsyncLifetime(const AsyncLifetime&) = delete;
  AsyncLifetime& operator=(const AsyncLifetime&) = delete;
  ~AsyncLifetime() { close(); }

  // `work` wrapped: it runs if the lifetime is still open when the wrapper is called.
  template <class Work>
  auto guard(Work work) const {
    return [weak = std::weak_ptr<State>(state_), work = std::move(work)]() mutable {
      const std::shared_ptr<State> state = weak.lock();
      if (!state || !state->enter()) return;
      const Leave leave{*state};
      work();
    };
  }

  // The same for work that takes one argument (a subscriber's value).
  template <class Work>
  auto guardWithArgument(Work work) const {
    return [weak = std::weak_ptr<State>(state_), work = std::move(work)](const auto& value) mutable {
      const std::shared_ptr<State> state = weak.lock();
      if (!state || !state->enter()) return;
      const Leave leave{*state};
      work(value);
    };
  }

  bool isOpen() const {
    std::lock_guard lock(state_->mutex);
    return state_->open;
  }

  // No guarded work starts from now on; returns once the work running on other threads ends.
  void close() {
    std::unique_lock lock(state_->mutex);
    state_->open = false;
    const auto self = std::this_thread::get_id();
    state_->idle.wait(lock, [&] {
      return std::all_of(state_->running.begin(), state_->running.end(),
                         [&](std::thread::id id) { return id == self; });
    });
  }

 private:
  struct State {
    std::mutex mutex;
    std::condition_variable idle;
    bool open = true;
    std::vector<std::thread::id> running;  // one entry per guarded task running now

    bool enter() {
      std::lock_guard lock(mutex);
      if (!open) return false;
      running.push_back(std::this_thread::get_id());
      return true;
    }
    void leave() {
      std::lock_guard lock(mutex);
      running.erase(std::find(running.begin(), running.end(), std::this_thread::get_id()));
      idle.notify_all();
    }
  };
  // Ends the calling thread's running guarded work when it goes out of scope.
  struct Leave {
    State& state;
    ~Leave() { state.leave(); }
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace brellow
