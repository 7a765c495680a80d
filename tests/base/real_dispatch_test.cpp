// The real dispatch on real threads. These tests wait on events, never on the wall clock
// passing a mark; the bounds on waits are only there so a broken queue fails instead of hanging.
#include "base/real_dispatch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <mutex>
#include <vector>

#include "base/repeating_timer.h"

namespace brellow {
namespace {

TEST(RealDispatch, SerialQueueRunsTasksInOrderOnOneThread) {
  RealDispatch d;
  auto q = d.makeSerialQueue("com.brellow.test", QualityOfService::utility);
  std::vector<int> order;
  std::thread::id worker;
  bool sameThread = true;
  for (int i = 0; i < 1000; ++i) {
    q->async([&, i] {
      // The tasks share these plain variables without a lock, which holds only because the queue
      // runs them one after another.
      if (i == 0) worker = std::this_thread::get_id();
      sameThread = sameThread && worker == std::this_thread::get_id();
      order.push_back(i);
    });
  }
  // An empty task waits its turn behind the 1000 before it, so once sync returns the results are
  // complete and may be read from this thread.
  q->sync([] {});
  ASSERT_EQ(order.size(), 1000u);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(order[i], i);
  EXPECT_TRUE(sameThread);
  EXPECT_NE(worker, std::this_thread::get_id());
}

TEST(RealDispatch, SyncFromTheQueueItselfRunsInline) {
  RealDispatch d;
  auto q = d.makeSerialQueue("q", QualityOfService::utility);
  bool ran = false;
  // If the inner sync queued its task, it would wait for the outer one, which is itself waiting: a
  // deadlock.
  q->sync([&] { q->sync([&] { ran = true; }); });
  EXPECT_TRUE(ran);
}

TEST(RealDispatch, MainLoopRunsAsyncAndDelayedWorkOnTheMainThread) {
  RealDispatch d;
  std::atomic<int> steps{0};
  bool onMain = false;
  d.global(QualityOfService::userInteractive).async([&] {
    d.main().async([&] {
      onMain = d.isMainThread();
      steps.fetch_add(1);
      d.main().asyncAfter(0.01, [&] {
        steps.fetch_add(1);
        d.mainLoop().stop();
      });
    });
  });
  // The loop ends early through stop() in the delayed task, so two steps prove that both the
  // immediate and the delayed work ran.
  d.mainLoop().runFor(30);
  EXPECT_EQ(steps.load(), 2);
  EXPECT_TRUE(onMain);
}

// Delays beyond what the clock's nanoseconds hold are far off, not due at once.
TEST(RealDispatch, AVeryLongDelayIsNotDueAtOnce) {
  RealDispatch d;
  std::vector<double> ran;
  // 9.3e9 seconds are 9.3e18 nanoseconds, just past the signed 64-bit limit of about 9.22e18. A
  // delay that wrapped to a negative value would run before the stop below.
  for (const double delay : {9.3e9, 1e300, std::numeric_limits<double>::infinity()})
    d.main().asyncAfter(delay, [&ran, delay] { ran.push_back(delay); });
  d.main().asyncAfter(0.01, [&] { d.mainLoop().stop(); });
  d.mainLoop().runFor(30);
  EXPECT_TRUE(ran.empty());
}

TEST(RealDispatch, CancelledDelayedWorkDoesNotRun) {
  RealDispatch d;
  auto q = d.makeSerialQueue("q", QualityOfService::utility);
  std::atomic<bool> ran{false};
  auto item = q->asyncAfter(0.05, [&] { ran = true; });
  item->cancel();
  auto done = d.makeSemaphore(0);
  // Due later on the same serial queue, this task signals only after the cancelled one's time has
  // passed, so no sleep is needed.
  q->asyncAfter(0.1, [&] { done->signal(); });
  ASSERT_TRUE(done->waitFor(30));
  EXPECT_FALSE(ran.load());
}

TEST(RealDispatch, SemaphoreTimedWaitReportsTimeout) {
  RealDispatch d;
  auto sem = d.makeSemaphore(0);
  // The wait that timed out takes nothing from the count, so the one signal is still there for the
  // second wait.
  EXPECT_FALSE(sem->waitFor(0.001));
  sem->signal();
  EXPECT_TRUE(sem->waitFor(0.001));
}

TEST(RealDispatch, GlobalQueueRunsWorkConcurrentlyWithTheCaller) {
  RealDispatch d;
  auto sem = d.makeSemaphore(0);
  std::atomic<int> done{0};
  for (int i = 0; i < 64; ++i) {
    // Each task counts before it signals; 64 successful waits therefore mean that done has reached
    // 64.
    d.global(QualityOfService::userInteractive).async([&] {
      done.fetch_add(1);
      sem->signal();
    });
  }
  for (int i = 0; i < 64; ++i) ASSERT_TRUE(sem->waitFor(30));
  EXPECT_EQ(done.load(), 64);
}

TEST(RealDispatch, ASerialQueueReleasedByItsOwnTaskEndsCleanly) {
  RealDispatch d;
  auto q = d.makeSerialQueue("self-release", QualityOfService::utility);
  auto sem = d.makeSemaphore(0);
  std::shared_ptr<DispatchQueue> holder = q;
  q.reset();
  // The capture is by reference so that the reset clears the test's own pointer, not a copy. The
  // queue may then be destroyed on its own worker, where waiting for that thread to finish would
  // never end.
  holder->async([&holder, sem] {
    holder.reset();  // the last owner lets go from inside the queue
    sem->signal();
  });
  ASSERT_TRUE(sem->waitFor(30));
}

TEST(RealDispatch, RepeatingTimerOnTheMainLoop) {
  RealDispatch d;
  int ticks = 0;
  // Declared after the dispatch and the counter, the timer is destroyed before both, so no tick
  // can reach a dead one.
  std::unique_ptr<RepeatingTimer> timer;
  timer = RepeatingTimer::schedule(d, d.main(), 0.002, [&] {
    if (++ticks == 3) d.mainLoop().stop();
  });
  d.mainLoop().runFor(30);
  EXPECT_EQ(ticks, 3);
}

}  // namespace
}  // namespace brellow
