#include "ui/qt_main_run_loop.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QObject>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <deque>
#include <future>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "base/system_calls.h"

namespace brellow::ui {

// Tasks posted from any thread wait in our own queue, under our own lock, and a byte written
// to a pipe wakes the GUI thread, whose socket notifier drains the queue. Nothing of ours
// crosses threads inside Qt's event objects: the hand-off is one the thread sanitizer can see
// (Qt's own locks are futexes it cannot), and a burst of posts costs one wake.
struct QtMainRunLoop::State {
  State() {
    if (!openNonBlockingPipe(wakePipe)) {
      throw std::runtime_error("QtMainRunLoop: no pipe to wake the GUI thread");
    }
    notifier = std::make_unique<QSocketNotifier>(wakePipe[0], QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, notifier.get(),
                     [this] { drain(); });
  }
  ~State() {
    notifier.reset();
    ::close(wakePipe[0]);
    ::close(wakePipe[1]);
  }

  bool onGuiThread() const { return QThread::currentThread() == context->thread(); }

  void post(Task task) {
    bool wasEmpty;
    {
      std::lock_guard lock(mutex);
      wasEmpty = posted.empty();
      posted.push_back(std::move(task));
    }
    if (wasEmpty) wake();
  }

  // Runs what was posted up to now, in order; what those tasks post waits for the next wake,
  // so Qt's own events are never starved. Taken one at a time from the queue itself, with a
  // wake-up left for the rest while a task runs: a task that turns a loop of its own (a modal
  // alert) has the tasks behind it served by that loop, as the main queue on a Mac is served
  // inside a modal run.
  void drain() {
    char bytes[64];
    while (::read(wakePipe[0], bytes, sizeof bytes) > 0) {
    }
    std::size_t due;
    {
      std::lock_guard lock(mutex);
      due = posted.size();
    }
    for (; due > 0; --due) {
      Task task;
      bool more;
      {
        std::lock_guard lock(mutex);
        if (posted.empty()) return;
        task = std::move(posted.front());
        posted.pop_front();
        more = !posted.empty();
      }
      if (more) wake();
      task();
    }
  }

  void wake() {
    const char byte = 1;
    // A full pipe already holds a wake-up; nothing is lost.
    [[maybe_unused]] const auto written = ::write(wakePipe[1], &byte, 1);
  }

  // Lives on the GUI thread; timers are delivered through it, and die with it.
  std::unique_ptr<QObject> context = std::make_unique<QObject>();
  int wakePipe[2] = {-1, -1};
  std::unique_ptr<QSocketNotifier> notifier;
  std::mutex mutex;
  std::deque<Task> posted;
  std::vector<QEventLoop*> loops;  // the runs in progress, innermost last (GUI thread only)
  std::atomic<bool> stopRequested{false};
};

QtMainRunLoop::QtMainRunLoop() : state_(std::make_shared<State>()) {}

QtMainRunLoop::~QtMainRunLoop() = default;

void QtMainRunLoop::async(Task task) {
  state_->post(std::move(task));
}

void QtMainRunLoop::sync(Task task) {
  if (state_->onGuiThread()) {
    task();
    return;
  }
  std::promise<void> done;
  state_->post([&] {
    task();
    done.set_value();
  });
  done.get_future().wait();
}

WorkItemRef QtMainRunLoop::asyncAfter(double delaySeconds, Task task) {
  auto item = std::make_shared<DispatchWorkItem>(std::move(task));
  const auto delay =
      std::chrono::milliseconds(static_cast<long long>(std::max(0.0, delaySeconds) * 1000.0 + 0.5));
  // Timers belong to the GUI thread: one asked for elsewhere is started there.
  QObject* context = state_->context.get();
  auto start = [context, delay, item] {
    QTimer::singleShot(delay, Qt::PreciseTimer, context, [item] { item->perform(); });
  };
  if (state_->onGuiThread()) {
    start();
  } else {
    state_->post(std::move(start));
  }
  return item;
}

void QtMainRunLoop::run() {
  runFor(-1);
}

void QtMainRunLoop::runFor(double seconds) {
  // A stop that came while no run was in progress ends the next run at once.
  if (state_->stopRequested.exchange(false)) return;
  QEventLoop loop;
  state_->loops.push_back(&loop);
  if (seconds >= 0) {
    QTimer::singleShot(std::chrono::milliseconds(static_cast<long long>(seconds * 1000.0 + 0.5)),
                       Qt::PreciseTimer, &loop, [&loop] { loop.quit(); });
  }
  // What is due now runs before the loop can end, also for a run of no time at all.
  state_->drain();
  QCoreApplication::sendPostedEvents();
  if (!state_->stopRequested.exchange(false)) loop.exec();
  state_->loops.pop_back();
  state_->stopRequested.store(false);
}

void QtMainRunLoop::stop() {
  state_->stopRequested.store(true);
  state_->post([state = state_.get()] {
    // A run already ended by this stop (or by its time) is left alone.
    if (!state->loops.empty() && state->stopRequested.exchange(false)) state->loops.back()->quit();
  });
}

}  // namespace brellow::ui
