#include "base/real_dispatch.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <vector>

#include "base/signal_stack.h"
#include "base/system_calls.h"

namespace brellow {

namespace {

using SteadyTime = std::chrono::steady_clock::time_point;

// Names the calling thread after its queue, so tools that list threads (top, gdb, /proc) tell
// them apart. Linux keeps 15 characters: the application's own prefix goes first.
void nameThisThread(std::string_view name) {
  constexpr std::string_view kOwnPrefix = "com.brellow.";
  if (name.starts_with(kOwnPrefix)) name.remove_prefix(kOwnPrefix.size());
  nameCurrentThread(name);
}

// A delay longer than this (31 years) waits this long: the clock's nanoseconds would overflow
// near 292 years from its epoch, and an overflowed deadline lies in the past and fires at once.
constexpr double kLongestDelaySeconds = 1e9;

SteadyTime deadlineAfter(double seconds) {
  return std::chrono::steady_clock::now() +
         std::chrono::duration_cast<std::chrono::steady_clock::duration>(
             std::chrono::duration<double>(std::clamp(seconds, 0.0, kLongestDelaySeconds)));
}

class SteadyClock final : public Clock {
 public:
  double now() const override {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
  std::chrono::system_clock::time_point wallNow() const override {
    return std::chrono::system_clock::now();
  }
};

// Runs a task and reports when it has run, for sync().
void runAndWait(DispatchQueue& queue, Task task) {
  std::mutex m;
  std::condition_variable cv;
  bool done = false;
  queue.async([&] {
    task();
    std::lock_guard lock(m);
    done = true;
    cv.notify_one();
  });
  std::unique_lock lock(m);
  cv.wait(lock, [&] { return done; });
}

// A FIFO of tasks and a set of timers, served by up to `threadLimit` worker threads started
// on demand. Delayed work waits in the queue itself: an idle worker sleeps until the earliest
// timer is due, so a queue at rest costs no wake-up at all, and a delayed task costs one.
// The threads share the queue's core, so a queue whose last owner lets go of it from one of
// its own tasks ends cleanly: that thread is detached and finishes on its own.
class WorkerQueue final : public DispatchQueue {
 public:
  WorkerQueue(std::string label, int threadLimit)
      : label_(std::move(label)), core_(std::make_shared<Core>(threadLimit)) {}
  ~WorkerQueue() override { shutDown(); }
  // Lets the tasks running now finish, drops the queued ones and the timers and stops the
  // threads; later tasks are dropped at once.
  void shutDown() {
    std::vector<std::thread> threads;
    std::deque<Task> dropped;
    std::multimap<SteadyTime, WorkItemRef> droppedTimers;
    {
      std::lock_guard lock(core_->mutex);
      core_->stopping = true;
      threads.swap(core_->threads);
      dropped.swap(core_->tasks);
      droppedTimers.swap(core_->timers);
    }
    core_->cv.notify_all();
    for (auto& t : threads) {
      if (t.get_id() == std::this_thread::get_id())
        t.detach();
      else
        t.join();
    }
  }
  const std::string& label() const override { return label_; }
  void async(Task task) override {
    Core& c = *core_;
    std::unique_lock lock(c.mutex);
    if (c.stopping) {
      lock.unlock();
      return;  // the task (and what it holds) goes here, outside the lock
    }
    c.tasks.push_back(std::move(task));
    wakeOrStartWorker(lock);
  }
  void sync(Task task) override {
    if (core_->threadLimit == 1 && isWorkerThread()) {
      task();  // already on this serial queue: waiting on itself would never end
      return;
    }
    runAndWait(*this, std::move(task));
  }
  WorkItemRef asyncAfter(double delaySeconds, Task task) override {
    auto item = std::make_shared<DispatchWorkItem>(std::move(task));
    Core& c = *core_;
    std::unique_lock lock(c.mutex);
    if (c.stopping) return item;  // never runs
    const SteadyTime due = deadlineAfter(delaySeconds);
    const bool earliest = c.timers.empty() || due < c.timers.begin()->first;
    c.timers.emplace(due, item);
    // An idle worker sleeps until the earliest timer: only a new earliest one changes that.
    if (earliest) wakeOrStartWorker(lock);
    return item;
  }

 private:
  struct Core {
    explicit Core(int limit) : threadLimit(limit) {}
    const int threadLimit;
    std::mutex mutex;
    std::condition_variable cv;
    std::deque<Task> tasks;
    std::multimap<SteadyTime, WorkItemRef> timers;
    std::vector<std::thread> threads;
    int idle = 0;
    bool stopping = false;
  };
  // With the lock held: an idle worker is woken, or else one more is started if allowed.
  void wakeOrStartWorker(std::unique_lock<std::mutex>& lock) {
    Core& c = *core_;
    if (c.idle > 0) {
      lock.unlock();
      c.cv.notify_one();
    } else if (static_cast<int>(c.threads.size()) < c.threadLimit) {
      c.threads.emplace_back([core = core_, label = label_] {
        const ThreadSignalStack signalStack;
        nameThisThread(label);
        loop(*core);
      });
    }
  }
  bool isWorkerThread() {
    std::lock_guard lock(core_->mutex);
    const auto self = std::this_thread::get_id();
    return std::any_of(core_->threads.begin(), core_->threads.end(),
                       [&](const std::thread& t) { return t.get_id() == self; });
  }
  static void loop(Core& c) {
    std::unique_lock lock(c.mutex);
    for (;;) {
      if (c.stopping) return;
      // Due timers join the tasks in the order they came due.
      const auto now = std::chrono::steady_clock::now();
      while (!c.timers.empty() && c.timers.begin()->first <= now) {
        WorkItemRef item = std::move(c.timers.begin()->second);
        c.timers.erase(c.timers.begin());
        if (!item->isCancelled()) c.tasks.push_back([item] { item->perform(); });
      }
      if (c.tasks.empty()) {
        ++c.idle;
        if (c.timers.empty()) {
          c.cv.wait(lock);
        } else {
          c.cv.wait_until(lock, c.timers.begin()->first);
        }
        --c.idle;
        continue;
      }
      Task task = std::move(c.tasks.front());
      c.tasks.pop_front();
      lock.unlock();
      task();
      task = nullptr;  // release captures outside the lock
      lock.lock();
    }
  }
  std::string label_;
  std::shared_ptr<Core> core_;
};

// The built-in main queue and its loop: tasks and timers served by whichever thread runs it.
class RunLoopQueue final : public MainRunLoop {
 public:
  const std::string& label() const override { return label_; }
  void async(Task task) override {
    {
      std::lock_guard lock(mutex_);
      tasks_.push_back(std::move(task));
    }
    cv_.notify_one();
  }
  void sync(Task task) override {
    if (std::this_thread::get_id() == runningThread()) {
      task();
      return;
    }
    runAndWait(*this, std::move(task));
  }
  WorkItemRef asyncAfter(double delaySeconds, Task task) override {
    auto item = std::make_shared<DispatchWorkItem>(std::move(task));
    {
      std::lock_guard lock(mutex_);
      timers_.emplace(deadlineAfter(delaySeconds), item);
    }
    cv_.notify_one();
    return item;
  }
  void run() override { run(SteadyTime::max()); }
  void runFor(double seconds) override { run(deadlineAfter(seconds)); }
  void stop() override {
    {
      std::lock_guard lock(mutex_);
      stopped_ = true;
    }
    cv_.notify_all();
  }
  // Drops every task and timer not yet run.
  void discardPending() {
    std::deque<Task> tasks;
    std::multimap<SteadyTime, WorkItemRef> timers;
    {
      std::lock_guard lock(mutex_);
      tasks.swap(tasks_);
      timers.swap(timers_);
    }
  }

 private:
  // Runs until `until`, or until stop(): a stop that came while no run was in progress ends
  // the next run at once, so a stop is never lost between two runs.
  void run(SteadyTime until) {
    std::unique_lock lock(mutex_);
    runner_ = std::this_thread::get_id();
    while (!stopped_) {
      const auto now = std::chrono::steady_clock::now();
      if (!timers_.empty() && timers_.begin()->first <= now) {
        WorkItemRef item = std::move(timers_.begin()->second);
        timers_.erase(timers_.begin());
        lock.unlock();
        item->perform();
        item.reset();
        lock.lock();
        continue;
      }
      if (!tasks_.empty()) {
        Task task = std::move(tasks_.front());
        tasks_.pop_front();
        lock.unlock();
        task();
        task = nullptr;
        lock.lock();
        continue;
      }
      if (now >= until) break;
      SteadyTime wake = until;
      if (!timers_.empty()) wake = std::min(wake, timers_.begin()->first);
      cv_.wait_until(lock, wake);
    }
    runner_ = std::thread::id();
    stopped_ = false;
  }
  std::thread::id runningThread() {
    std::lock_guard lock(mutex_);
    return runner_;
  }
  std::string label_ = "com.apple.main-thread";
  std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<Task> tasks_;
  std::multimap<SteadyTime, WorkItemRef> timers_;
  bool stopped_ = false;
  std::thread::id runner_;
};

class RealSemaphore final : public DispatchSemaphore {
 public:
  explicit RealSemaphore(int value) : value_(value) {}
  // Notifies under the lock: a waiter that wakes may destroy the semaphore at once, so the
  // signalling thread must be done with it by the time the waiter can return.
  void signal() override {
    std::lock_guard lock(mutex_);
    ++value_;
    cv_.notify_one();
  }
  void wait() override {
    std::unique_lock lock(mutex_);
    cv_.wait(lock, [&] { return value_ > 0; });
    --value_;
  }
  bool waitFor(double seconds) override {
    std::unique_lock lock(mutex_);
    if (!cv_.wait_until(lock, deadlineAfter(seconds), [&] { return value_ > 0; })) return false;
    --value_;
    return true;
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  int value_;
};

}  // namespace

struct RealDispatch::Impl {
  SteadyClock clock;
  std::thread::id mainThread = std::this_thread::get_id();
  std::shared_ptr<MainRunLoop> main;
  RunLoopQueue* builtInLoop = nullptr;  // when the main queue is the built-in one
  std::mutex globalsMutex;
  bool shutDown = false;
  std::shared_ptr<WorkerQueue> globals[kQualityOfServiceCount];
};

RealDispatch::RealDispatch(std::shared_ptr<MainRunLoop> mainRunLoop)
    : impl_(std::make_unique<Impl>()) {
  if (mainRunLoop) {
    impl_->main = std::move(mainRunLoop);
  } else {
    auto loop = std::make_shared<RunLoopQueue>();
    impl_->builtInLoop = loop.get();
    impl_->main = loop;
  }
}

RealDispatch::~RealDispatch() {
  shutDown();
}

void RealDispatch::shutDown() {
  std::shared_ptr<WorkerQueue> globals[kQualityOfServiceCount];
  {
    std::lock_guard lock(impl_->globalsMutex);
    impl_->shutDown = true;
    for (int i = 0; i < kQualityOfServiceCount; ++i) globals[i] = impl_->globals[i];
  }
  impl_->main->stop();
  for (auto& g : globals)
    if (g) g->shutDown();
  if (impl_->builtInLoop) impl_->builtInLoop->discardPending();
}

DispatchQueue& RealDispatch::main() {
  return *impl_->main;
}

MainLoop& RealDispatch::mainLoop() {
  return *impl_->main;
}

DispatchQueue& RealDispatch::global(QualityOfService qos) {
  static const char* const names[kQualityOfServiceCount] = {
      "global.user-interactive", "global.user-initiated", "global.default", "global.utility",
      "global.background"};
  const int i = static_cast<int>(qos);
  std::lock_guard lock(impl_->globalsMutex);
  if (!impl_->globals[i]) {
    impl_->globals[i] = std::make_shared<WorkerQueue>(names[i], 4);
    if (impl_->shutDown) impl_->globals[i]->shutDown();
  }
  return *impl_->globals[i];
}

std::shared_ptr<DispatchQueue> RealDispatch::makeSerialQueue(std::string label, QualityOfService) {
  return std::make_shared<WorkerQueue>(std::move(label), 1);
}

std::shared_ptr<DispatchSemaphore> RealDispatch::makeSemaphore(int initialValue) {
  return std::make_shared<RealSemaphore>(initialValue);
}

const Clock& RealDispatch::clock() const {
  return impl_->clock;
}

bool RealDispatch::isMainThread() const {
  return std::this_thread::get_id() == impl_->mainThread;
}

}  // namespace brellow
