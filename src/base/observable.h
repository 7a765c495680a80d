#pragma once

// An observable value: assigning it notifies every subscriber with the new value, also when
// the value did not change (the settings store relies on that: every assignment has its
// effect). The value itself belongs to one thread (the main thread for models and settings);
// subscribing and cancelling are safe from any thread, and a Subscription may outlive the
// Observable.

#include <cstddef>
#include <functional>
#include <utility>

#include "base/subscriber_list.h"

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
    return subscribers_.add(std::move(subscriber));
  }

  std::size_t subscriberCount() const { return subscribers_.size(); }

 private:
  void notify() {
    subscribers_.forEach([this](const Subscriber& subscriber) { subscriber(value_); });
  }

  T value_;
  mutable SubscriberList<Subscriber> subscribers_;
};

}  // namespace brellow
