/*
 * Keeps the waiting work of every queue in one map, ordered by due time and then by submission
 * number, and runs it on the calling thread. enqueue() files a task; the loop, advance(), sync()
 * and the semaphore waits choose entries and hand them to runEntry(), which moves the clock up to
 * the due time and performs the item. The running_ stack records whose tasks are executing, so
 * nested code can tell which thread it stands for.
 */
#include "base/virtual_dispatch.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace brellow {

namespace {
// The virtual wall clock starts at 2026-01-01 00:00:00 UTC.
constexpr std::int64_t kWallEpochSeconds = 1767225600;
}  // namespace

class VirtualDispatch::VirtualClock final : public Clock {
 public:
  explicit VirtualClock(const double& now) : now_(now) {}
  double now() const override { return now_; }
  std::chrono::system_clock::time_point wallNow() const override {
    return std::chrono::system_clock::time_point(std::chrono::seconds(kWallEpochSeconds)) +
           std::chrono::duration_cast<std::chrono::system_clock::duration>(
               std::chrono::duration<double>(now_));
  }

 private:
  // Refers to the dispatcher's own now_, so each move of the clock shows here at once.
  const double& now_;
};

class VirtualDispatch::Queue final : public DispatchQueue,
                                     public std::enable_shared_from_this<Queue> {
 public:
  enum class Kind { main, global, serial };
  Queue(VirtualDispatch& owner, std::string label, Kind kind, int globalIndex = 0)
      : owner_(owner), label_(std::move(label)), kind_(kind), globalIndex_(globalIndex) {}

  const std::string& label() const override { return label_; }
  void async(Task task) override { owner_.enqueue(*this, latency(), std::move(task)); }
  // The latency comes on top of the delay: 1 s on a global queue with latency 0.5 is due at now +
  // 1.5.
  WorkItemRef asyncAfter(double delaySeconds, Task task) override {
    return owner_.enqueue(*this, std::max(0.0, delaySeconds) + latency(), std::move(task));
  }
  void sync(Task task) override {
    // Work already due on a serial queue goes first, to keep its order. If the queue is already
    // running, draining would start its next tasks inside the current one.
    if (kind_ == Kind::serial && !owner_.isRunning(*this)) owner_.drainQueueNow(*this);
    owner_.running_.push_back(this);
    task();
    owner_.running_.pop_back();
  }
  Kind kind() const { return kind_; }
  // Only serial queues are made by make_shared; for the others, which a unique_ptr owns,
  // shared_from_this() would throw.
  std::shared_ptr<Queue> ownerReference() {
    return kind_ == Kind::serial ? shared_from_this() : nullptr;
  }

 private:
  double latency() const {
    return kind_ == Kind::global ? owner_.globalLatency_[globalIndex_] : 0.0;
  }
  VirtualDispatch& owner_;
  std::string label_;
  Kind kind_;
  int globalIndex_;
};

class VirtualDispatch::Semaphore final : public DispatchSemaphore {
 public:
  Semaphore(VirtualDispatch& owner, int value) : owner_(owner), value_(value) {}
  void signal() override { ++value_; }
  // Stands in for the blocked thread by running background work until some task signals, moving
  // the clock to each. 1e300 serves as no deadline.
  void wait() override {
    while (value_ <= 0) {
      auto it = owner_.nextBackgroundTask(1e300);
      if (it == owner_.pending_.end()) {
        std::fprintf(stderr, "VirtualDispatch: semaphore wait that nothing can ever signal\n");
        std::abort();
      }
      owner_.runEntry(it);
    }
    --value_;
  }
  // A positive count returns at once without moving the clock. With a bound of 0.5 and the only
  // work due in 2 s, the clock moves 0.5 and the result is false. If a task due at 0.1 spends 1 s,
  // the wait also fails, and a signal from it stays in value_.
  bool waitFor(double seconds) override {
    const double deadline = owner_.now_ + std::max(0.0, seconds);
    while (value_ <= 0) {
      auto it = owner_.nextBackgroundTask(deadline);
      if (it == owner_.pending_.end()) {
        owner_.now_ = deadline;
        return false;
      }
      owner_.runEntry(it);
      // The work took longer than the bound: the waiter gave up at its deadline.
      if (owner_.now_ > deadline) return false;
    }
    --value_;
    return true;
  }

 private:
  VirtualDispatch& owner_;
  int value_;
};

class VirtualDispatch::Loop final : public MainLoop {
 public:
  explicit Loop(VirtualDispatch& owner) : owner_(owner) {}
  void run() override {
    while (!stopped_ && !owner_.pending_.empty()) owner_.runEntry(owner_.pending_.begin());
    // Reset on leaving, so a stop() ends one run and the next starts afresh.
    stopped_ = false;
  }
  void runFor(double seconds) override { owner_.advance(seconds); }
  void stop() override { stopped_ = true; }

 private:
  VirtualDispatch& owner_;
  bool stopped_ = false;
};

VirtualDispatch::VirtualDispatch()
    : clock_(std::make_unique<VirtualClock>(now_)), loop_(std::make_unique<Loop>(*this)) {
  main_ = std::make_unique<Queue>(*this, "com.apple.main-thread", Queue::Kind::main);
  static const char* const names[kQualityOfServiceCount] = {
      "global.user-interactive", "global.user-initiated", "global.default", "global.utility",
      "global.background"};
  // The index is the number global() casts a QualityOfService to, so names, queues and latencies
  // must share the enum's order.
  for (int i = 0; i < kQualityOfServiceCount; ++i)
    globals_[i] = std::make_unique<Queue>(*this, names[i], Queue::Kind::global, i);
}

VirtualDispatch::~VirtualDispatch() = default;

MainLoop& VirtualDispatch::mainLoop() {
  return *loop_;
}

DispatchQueue& VirtualDispatch::main() {
  return *main_;
}
DispatchQueue& VirtualDispatch::global(QualityOfService qos) {
  return *globals_[static_cast<int>(qos)];
}
// The quality of service has no effect here: due time and submission order alone decide what runs.
std::shared_ptr<DispatchQueue> VirtualDispatch::makeSerialQueue(std::string label,
                                                                QualityOfService) {
  return std::make_shared<Queue>(*this, std::move(label), Queue::Kind::serial);
}
std::shared_ptr<DispatchSemaphore> VirtualDispatch::makeSemaphore(int initialValue) {
  return std::make_shared<Semaphore>(*this, initialValue);
}
const Clock& VirtualDispatch::clock() const {
  return *clock_;
}

// An empty stack is the caller's own code and counts as main. A main task inside a serial queue's
// sync() gets false, because that queue is on the stack.
bool VirtualDispatch::isMainThread() const {
  for (const Queue* q : running_)
    if (q->kind() != Queue::Kind::main) return false;
  return true;
}

void VirtualDispatch::setGlobalLatency(QualityOfService qos, double seconds) {
  globalLatency_[static_cast<int>(qos)] = std::max(0.0, seconds);
}

void VirtualDispatch::spend(double seconds) {
  now_ += std::max(0.0, seconds);
}

WorkItemRef VirtualDispatch::enqueue(Queue& queue, double delay, Task task) {
  // The caller's reference and the map share one item, so cancelling leaves the entry in place and
  // perform() skips the task when its time comes.
  auto item = std::make_shared<DispatchWorkItem>(std::move(task));
  // A serial queue lives while it has work queued, as a real one does.
  pending_.emplace(Key{now_ + delay, nextSeq_++}, Pending{&queue, queue.ownerReference(), item});
  return item;
}

bool VirtualDispatch::isRunning(const Queue& queue) const {
  return std::find(running_.begin(), running_.end(), &queue) != running_.end();
}

void VirtualDispatch::runEntry(std::map<Key, Pending>::iterator it) {
  // Taken out of the map before it runs, because the task may queue work or wait, and a nested
  // wait could otherwise pick the same entry again. The local entry also keeps a serial queue
  // alive until it is popped from running_.
  Pending entry = std::move(it->second);
  // Late work does not turn the clock back: a task due at 1 when the clock is at 3 runs at 3.
  now_ = std::max(now_, it->first.due);
  pending_.erase(it);
  running_.push_back(entry.queue);
  entry.item->perform();
  running_.pop_back();
}

void VirtualDispatch::drainQueueNow(Queue& queue) {
  for (;;) {
    // Searches from the start each time, since the task just run may have added or removed
    // entries.
    auto it = std::find_if(pending_.begin(), pending_.end(), [&](const auto& kv) {
      return kv.second.queue == &queue && kv.first.due <= now_;
    });
    if (it == pending_.end()) return;
    runEntry(it);
  }
}

std::map<VirtualDispatch::Key, VirtualDispatch::Pending>::iterator
VirtualDispatch::nextBackgroundTask(double deadline) {
  for (auto it = pending_.begin(); it != pending_.end() && it->first.due <= deadline; ++it) {
    const Queue* q = it->second.queue;
    if (q->kind() == Queue::Kind::main) continue;
    // A serial queue whose task is waiting cannot start its next one; a global queue can, as its
    // pool has other workers.
    if (q->kind() == Queue::Kind::serial && isRunning(*q)) continue;
    return it;
  }
  return pending_.end();
}

void VirtualDispatch::advance(double seconds) {
  const double target = now_ + std::max(0.0, seconds);
  // Looks at the first entry afresh each round, so tasks queued along the way also run if due by
  // the target.
  while (!pending_.empty() && pending_.begin()->first.due <= target) {
    runEntry(pending_.begin());
  }
  // A task may have spent past the target: advance(1) from 0 with a task at 0.5 that spends 2 ends
  // at 2.5.
  now_ = std::max(now_, target);
}

}  // namespace brellow
