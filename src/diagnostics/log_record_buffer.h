#pragma once

// The logger's pending records and the lock that guards them: callers append under the lock, the
// drain and the signal path take the whole buffer by swapping it, so neither a steady flow nor
// a fatal signal allocates.

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <thread>
#include <utility>

namespace brellow {

// A lock whose try_lock is a single atomic exchange, so a signal handler may try it without
// risking a wait. Held only to append a record or to swap the pending buffer.
class SpinLock {
 public:
  void lock() noexcept {
    for (int spins = 0; locked_.exchange(true, std::memory_order_acquire);) {
      while (locked_.load(std::memory_order_relaxed)) {
        if (++spins > 64) std::this_thread::yield();
      }
    }
  }
  bool try_lock() noexcept {
    return !locked_.load(std::memory_order_relaxed) &&
           !locked_.exchange(true, std::memory_order_acquire);
  }
  void unlock() noexcept { locked_.store(false, std::memory_order_release); }

 private:
  std::atomic<bool> locked_{false};
};

// Records waiting for the drain, back to back: an 8-byte header (the size of the record's
// bytes, its top bit set for text meant for standard output only), then the bytes. A log
// line's bytes are the stamped line and its line feed. The buffer keeps its memory when
// cleared and is exchanged whole with swap, so a steady flow allocates nothing and the signal
// path can take it without freeing or allocating.
class LogRecordBuffer {
 public:
  LogRecordBuffer() = default;
  ~LogRecordBuffer() { delete[] data_; }
  LogRecordBuffer(const LogRecordBuffer&) = delete;
  LogRecordBuffer& operator=(const LogRecordBuffer&) = delete;

  bool empty() const noexcept { return size_ == 0; }
  std::size_t size() const noexcept { return size_; }
  std::size_t capacity() const noexcept { return capacity_; }
  // Whether any record is meant for standard output only.
  bool hasOutputOnly() const noexcept { return hasOutputOnly_; }
  void clear() noexcept {
    size_ = 0;
    hasOutputOnly_ = false;
  }
  void release() noexcept {
    delete[] std::exchange(data_, nullptr);
    size_ = capacity_ = 0;
    hasOutputOnly_ = false;
  }
  void reserve(std::size_t bytes) {
    if (bytes <= capacity_) return;
    char* grown = new char[bytes];
    if (size_ > 0) std::memcpy(grown, data_, size_);
    delete[] std::exchange(data_, grown);
    capacity_ = bytes;
  }
  void swap(LogRecordBuffer& other) noexcept {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    std::swap(capacity_, other.capacity_);
    std::swap(hasOutputOnly_, other.hasOutputOnly_);
  }

  // One record made of `head`, `tail` and, when `lineFeed`, a line feed.
  void append(bool outputOnly, std::string_view head, std::string_view tail, bool lineFeed) {
    const std::size_t bodySize = head.size() + tail.size() + (lineFeed ? 1 : 0);
    const std::size_t needed = sizeof(std::uint64_t) + bodySize;
    if (capacity_ - size_ < needed) reserve(std::max(capacity_ * 2, size_ + needed));
    char* out = data_ + size_;
    const std::uint64_t header = bodySize | (outputOnly ? kOutputOnly : 0);
    std::memcpy(out, &header, sizeof header);
    out += sizeof header;
    if (!head.empty()) std::memcpy(out, head.data(), head.size());
    out += head.size();
    if (!tail.empty()) std::memcpy(out, tail.data(), tail.size());
    out += tail.size();
    if (lineFeed) *out = '\n';
    size_ += needed;
    hasOutputOnly_ = hasOutputOnly_ || outputOnly;
  }

  // Calls visit(outputOnly, bytes) for each record in order. Allocates nothing.
  template <class Visit>
  void forEach(Visit&& visit) const noexcept {
    for (std::size_t at = 0; at < size_;) {
      std::uint64_t header;
      std::memcpy(&header, data_ + at, sizeof header);
      at += sizeof header;
      const auto size = static_cast<std::size_t>(header & ~kOutputOnly);
      visit((header & kOutputOnly) != 0, std::string_view(data_ + at, size));
      at += size;
    }
  }

 private:
  static constexpr std::uint64_t kOutputOnly = std::uint64_t{1} << 63;
  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
  bool hasOutputOnly_ = false;
};

}  // namespace brellow
