#pragma once

// An immutable value shared with readers on any thread. Writers replace it whole; a reader
// gets either the old or the new value, never a half-written one, and keeps what it got alive
// for as long as it holds the pointer.

#include <memory>
#include <mutex>
#include <utility>

namespace brellow {

template <class T>
class AtomicSnapshot {
 public:
  AtomicSnapshot() : value_(std::make_shared<const T>()) {}
  explicit AtomicSnapshot(T initial) : value_(std::make_shared<const T>(std::move(initial))) {}

  std::shared_ptr<const T> load() const {
    std::lock_guard lock(mutex_);
    return value_;
  }
  void store(T value) {
    auto next = std::make_shared<const T>(std::move(value));
    std::lock_guard lock(mutex_);
    value_.swap(next);
    // the old value is released outside the lock, when `next` goes out of scope
  }

 private:
  mutable std::mutex mutex_;
  std::shared_ptr<const T> value_;
};

}  // namespace brellow
