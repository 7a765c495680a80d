#include "ui/qt_main_run_loop.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QObject>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace brellow::ui {

struct QtMainRunLoop::State {
  // Lives on the GUI thread; posted tasks and timers are delivered through it, and die with it.
  std::unique_ptr<QObject> context = std::make_unique<QObject>();
  std::vector<QEventLoop*> loops;  // the runs in progress, innermost last (GUI thread only)
  std::atomic<bool> stopRequested{false};
};

QtMainRunLoop::QtMainRunLoop() : state_(std::make_shared<State>()) {}

QtMainRunLoop::~QtMainRunLoop() = default;

void QtMainRunLoop::async(Task task) {
  QMetaObject::invokeMethod(state_->context.get(), std::move(task), Qt::QueuedConnection);
}

void QtMainRunLoop::sync(Task task) {
  if (QThread::currentThread() == state_->context->thread()) {
    task();
    return;
  }
  QMetaObject::invokeMethod(state_->context.get(), std::move(task),
                            Qt::BlockingQueuedConnection);
}

WorkItemRef QtMainRunLoop::asyncAfter(double delaySeconds, Task task) {
  auto item = std::make_shared<DispatchWorkItem>(std::move(task));
  const auto delay = std::chrono::milliseconds(
      static_cast<long long>(std::max(0.0, delaySeconds) * 1000.0 + 0.5));
  // Timers belong to the GUI thread: one posted from elsewhere is started there.
  QObject* context = state_->context.get();
  auto start = [context, delay, item] {
    QTimer::singleShot(delay, Qt::PreciseTimer, context, [item] { item->perform(); });
  };
  if (QThread::currentThread() == context->thread()) {
    start();
  } else {
    QMetaObject::invokeMethod(context, start, Qt::QueuedConnection);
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
  QCoreApplication::sendPostedEvents();
  loop.exec();
  state_->loops.pop_back();
  state_->stopRequested.store(false);
}

void QtMainRunLoop::stop() {
  state_->stopRequested.store(true);
  QMetaObject::invokeMethod(
      state_->context.get(),
      [state = state_.get()] {
        if (!state->loops.empty()) {
          state->loops.back()->quit();
          state->stopRequested.store(false);
        }
      },
      Qt::QueuedConnection);
}

}  // namespace brellow::ui
