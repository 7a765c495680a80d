#pragma once

// An alternate signal stack for the calling thread, for as long as the object lives. A thread
// whose own stack overflowed can only run a signal handler (the crash record) on such a stack,
// so every thread the system starts sets one up first.

#include <cstddef>

namespace brellow {

class ThreadSignalStack {
 public:
  ThreadSignalStack();
  ~ThreadSignalStack();
  ThreadSignalStack(const ThreadSignalStack&) = delete;
  ThreadSignalStack& operator=(const ThreadSignalStack&) = delete;

  // Whether the stack is installed (false when memory or the call failed: the thread then runs
  // without one, as before).
  bool isInstalled() const { return installed_; }

  static constexpr std::size_t kSize = 64 * 1024;

 private:
  void* memory_ = nullptr;
  bool installed_ = false;
};

}  // namespace brellow
