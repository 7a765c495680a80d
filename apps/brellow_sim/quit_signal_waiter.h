#pragma once

// SIGINT and SIGTERM for the whole process, taken by one waiting thread so nothing runs in
// signal context. Made first thing in main(), before any other thread exists: it blocks the
// signals in the calling thread, which every later thread inherits, and starts waiting at
// once. Until a handler is given, a quit signal ends the process with the signal's own status
// (there is nothing to shut down yet, and start-up must never be able to hold a quit back);
// once given, the handler is called on the waiting thread, for the first signal only. The
// thread sleeps in the kernel until a signal comes: no polling.

#include <pthread.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

namespace brellow::sim {

class QuitSignalWaiter {
 public:
  QuitSignalWaiter();
  ~QuitSignalWaiter();
  QuitSignalWaiter(const QuitSignalWaiter&) = delete;
  QuitSignalWaiter& operator=(const QuitSignalWaiter&) = delete;

  // From now on a quit signal calls `onQuit` (on the waiting thread) instead of ending the
  // process. Clearing it (nullptr) restores the immediate end.
  void setHandler(std::function<void()> onQuit);

 private:
  void wait();

  std::mutex mutex_;
  std::function<void()> onQuit_;
  bool quitRequested_ = false;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

}  // namespace brellow::sim
