#include "brellow_sim/quit_signal_waiter.h"

#include <signal.h>

namespace brellow::sim {

namespace {

// The quit signals, and the one the destructor uses to wake the waiting thread.
constexpr int kWakeSignal = SIGUSR1;

sigset_t waitedSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, kWakeSignal);
  return set;
}

// Ends the process the way the signal's default action would.
[[noreturn]] void endBySignal(int signal) {
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  ::signal(signal, SIG_DFL);
  pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(signal);
  std::_Exit(128 + signal);  // not reached: the default action of both ends the process
}

}  // namespace

QuitSignalWaiter::QuitSignalWaiter() {
  const sigset_t set = waitedSignals();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  thread_ = std::thread([this] { wait(); });
}

QuitSignalWaiter::~QuitSignalWaiter() {
  stopping_.store(true);
  pthread_kill(thread_.native_handle(), kWakeSignal);
  thread_.join();
}

void QuitSignalWaiter::setHandler(std::function<void()> onQuit) {
  std::lock_guard lock(mutex_);
  onQuit_ = std::move(onQuit);
}

void QuitSignalWaiter::wait() {
  const sigset_t set = waitedSignals();
  for (;;) {
    int signal = 0;
    if (sigwait(&set, &signal) != 0) continue;
    if (signal == kWakeSignal) {
      if (stopping_.load()) return;
      continue;  // sent by someone else: not ours to act on
    }
    std::function<void()> onQuit;
    {
      std::lock_guard lock(mutex_);
      if (!onQuit_) endBySignal(signal);
      if (quitRequested_) continue;  // the shut-down is already under way
      quitRequested_ = true;
      onQuit = onQuit_;
    }
    onQuit();
  }
}

}  // namespace brellow::sim
