#pragma once

// An observable value: assigning it notifies every subscriber with the new value, also when
// the value did not change (the settings store relies on that: every assignment has its
// effect). The value itself belongs to one thread (the main thread for models and settings);
// subscribing and cancelling are safe from any thread, and a Subscription may outlive the
// Observable.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "base/subscription.h"

namespace brellow {

template <class T>
class Observable {
 public:
  using Subscriber = std::function<void(const T&)>;

  Observable() : value_{} {}
  explicit Observable(T initial) : value_(std::move(initial)) {}
  Observable(const Observable&) = delete;
  Observable& operator=(const Observable&) = delete;

  const T& get() const { return value_; }
  operator const T&() const { return value_; }  // NOLINT: reads like the property it models

  void set(T value) {
    value_ = std::move(value);
    notify();
  }
  Observable& operator=(T value) {
    set(std::move(value));
    return *this;
  }

  // Sets the value without telling anyone: for initial values read at construction.
  void setSilently(T value) { value_ = std::move(value); }

  [[nodiscard]] Subscription subscribe(Subscriber subscriber) const {
    std::lock_guard lock(state_->mutex);
    const std::uint64_t id = state_->nextId++;
    state_->subscribers.push_back({id, std::make_shared<Subscriber>(std::move(subscriber))});
    std::weak_ptr<State> weak = state_;
    return Subscription([weak, id] {
      if (auto state = weak.lock()) {
        std::lock_guard lock(state->mutex);
        std::erase_if(state->subscribers, [id](const Entry& e) { return e.id == id; });
      }
    });
  }

  std::size_t subscriberCount() const {
    std::lock_guard lock(state_->mutex);
    return state_->subscribers.size();
  }

 private:
  struct Entry {
    std::uint64_t id;
    std::shared_ptr<Subscriber> fn;
  };
  struct State {
    mutable std::mutex mutex;
    std::uint64_t nextId = 1;
    std::vector<Entry> subscribers;
  };

  void notify() {
    std::vector<Entry> snapshot;
    {
      std::lock_guard lock(state_->mutex);
      snapshot = state_->subscribers;
    }
    for (const auto& entry : snapshot) {
      if (stillSubscribed(entry.id)) (*entry.fn)(value_);
    }
  }
  // A subscriber cancelled by an earlier one during this notification is not called.
  bool stillSubscribed(std::uint64_t id) const {
    std::lock_guard lock(state_->mutex);
    for (const auto& e : state_->subscribers)
      if (e.id == id) return true;
    return false;
  }

  T value_;
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace brellow
