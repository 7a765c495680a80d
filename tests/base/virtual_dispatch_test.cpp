/*
 * Checks the virtual-clock dispatcher and the repeating timer built on it, with no real waiting.
 * Each test queues closures that record into locals, then moves time with an advance, a timed
 * wait, a spend or a run until idle, and compares what ran and at which virtual time. Queues,
 * clock and semaphores belong to one dispatcher, so a wait or a sync can itself run queued work.
 * The closures capture locals by reference, so those locals must outlive the last call that runs
 * tasks.
 */
#include "base/virtual_dispatch.h"

#include <gtest/gtest.h>

#include "base/repeating_timer.h"

namespace brellow {
namespace {

TEST(VirtualDispatch, RunsDueTasksInTimeOrderOnlyWhenAdvanced) {
  VirtualDispatch d;
  std::vector<std::string> order;
  auto serial = d.makeSerialQueue("q", QualityOfService::utility);
  d.main().asyncAfter(0.3, [&] { order.push_back("main 0.3"); });
  serial->asyncAfter(0.1, [&] { order.push_back("serial 0.1"); });
  d.main().async([&] { order.push_back("main now"); });
  d.global(QualityOfService::userInteractive).async([&] { order.push_back("global now"); });
  EXPECT_TRUE(order.empty());
  d.advance(0.2);
  // Both undelayed tasks are due at 0 and run in the order they were queued, although on different
  // queues; the task queued first of all still waits for 0.3.
  EXPECT_EQ(order, (std::vector<std::string>{"main now", "global now", "serial 0.1"}));
  EXPECT_DOUBLE_EQ(d.now(), 0.2);
  d.advance(0.1);
  EXPECT_EQ(order.back(), "main 0.3");
}

TEST(VirtualDispatch, TasksSeeTheClockAtTheirDueTimeAndMayQueueMore) {
  VirtualDispatch d;
  std::vector<double> at;
  d.main().asyncAfter(1.0, [&] {
    at.push_back(d.clock().now());
    // The delay counts from the virtual time at which the outer task runs: 1.0 + 0.5 gives 1.5,
    // still inside the same advance.
    d.main().asyncAfter(0.5, [&] { at.push_back(d.clock().now()); });
  });
  d.advance(10);
  EXPECT_EQ(at, (std::vector<double>{1.0, 1.5}));
  EXPECT_DOUBLE_EQ(d.now(), 10);
}

TEST(VirtualDispatch, CancelledItemsNeverRun) {
  VirtualDispatch d;
  bool ran = false;
  auto item = d.main().asyncAfter(0.01, [&] { ran = true; });
  item->cancel();
  d.advance(1);
  EXPECT_FALSE(ran);
}

TEST(VirtualDispatch, SyncOnASerialQueueRunsItsEarlierWorkFirst) {
  VirtualDispatch d;
  auto q = d.makeSerialQueue("file", QualityOfService::utility);
  std::vector<int> order;
  q->async([&] { order.push_back(1); });
  q->async([&] { order.push_back(2); });
  // Nothing advances the clock here; sync itself runs the two waiting tasks before its own
  // closure.
  q->sync([&] { order.push_back(3); });
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
  q->sync([&] { q->sync([&] { order.push_back(4); }); });  // nested sync runs inline
  EXPECT_EQ(order.back(), 4);
}

TEST(VirtualDispatch, TimedWaitSucceedsWhenTheBackgroundWorkRunsInTime) {
  VirtualDispatch d;
  auto sem = d.makeSemaphore(0);
  bool evaluated = false;
  d.global(QualityOfService::userInteractive).async([&] {
    evaluated = true;
    sem->signal();
  });
  EXPECT_TRUE(sem->waitFor(0.01));
  EXPECT_TRUE(evaluated);
  EXPECT_DOUBLE_EQ(d.now(), 0);
}

TEST(VirtualDispatch, TimedWaitOnLateWorkTimesOutAndMovesTheClockByTheBound) {
  VirtualDispatch d;
  // The work becomes due at 0.02, past the 0.01 bound, so the wait ends first and the later
  // advance of 0.01 reaches it.
  d.setGlobalLatency(QualityOfService::userInteractive, 0.02);
  auto sem = d.makeSemaphore(0);
  bool evaluated = false;
  bool mainRan = false;
  d.main().async([&] { mainRan = true; });
  d.global(QualityOfService::userInteractive).async([&] {
    evaluated = true;
    sem->signal();
  });
  EXPECT_FALSE(sem->waitFor(0.01));
  EXPECT_DOUBLE_EQ(d.now(), 0.01);
  EXPECT_FALSE(evaluated);
  EXPECT_FALSE(mainRan);  // the main thread was the one waiting
  d.advance(0.01);
  EXPECT_TRUE(evaluated);  // the late work still happens
  EXPECT_TRUE(mainRan);
}

TEST(VirtualDispatch, SpendingMovesTheClockAndDueWorkRunsLate) {
  VirtualDispatch d;
  // Negative means not run yet, since the clock starts at 0.
  double ranAt = -1;
  d.main().asyncAfter(0.005, [&] { ranAt = d.now(); });
  d.main().async([&] { d.spend(0.02); });  // a slow call on the main thread
  d.advance(0.001);
  // The busy task carried the clock past the requested 0.001, and it is not set back.
  EXPECT_DOUBLE_EQ(d.now(), 0.02);
  EXPECT_LT(ranAt, 0);  // nothing ran while the task was busy
  d.runUntilIdle();
  EXPECT_DOUBLE_EQ(ranAt, 0.02);
}

TEST(VirtualDispatch, TimedWaitOnWorkThatTakesLongerThanTheBoundTimesOut) {
  VirtualDispatch d;
  auto sem = d.makeSemaphore(0);
  d.global(QualityOfService::userInteractive).async([&] {
    d.spend(0.015);
    sem->signal();
  });
  // The work starts in time but signals at 0.015, after the 0.01 deadline, so the wait fails even
  // though the signal has been given by the time it returns.
  EXPECT_FALSE(sem->waitFor(0.01));
  EXPECT_DOUBLE_EQ(d.now(), 0.015);
  EXPECT_TRUE(sem->waitFor(0));  // the late signal counts for a later wait
}

TEST(VirtualDispatch, IsMainThreadOnlyOutsideBackgroundWork) {
  VirtualDispatch d;
  bool onMain = true, inBackground = true;
  d.main().async([&] { onMain = d.isMainThread(); });
  d.global(QualityOfService::background).async([&] { inBackground = d.isMainThread(); });
  d.runUntilIdle();
  EXPECT_TRUE(onMain);
  EXPECT_FALSE(inBackground);
}

TEST(RepeatingTimer, TicksOnAFixedScheduleUntilInvalidated) {
  VirtualDispatch d;
  std::vector<double> ticks;
  auto timer = RepeatingTimer::schedule(d, d.main(), 30, [&] { ticks.push_back(d.now()); });
  d.advance(95);
  EXPECT_EQ(ticks, (std::vector<double>{30, 60, 90}));
  timer->invalidate();
  // The next tick would have been at 120, inside this advance to 195, so an unchanged count shows
  // that invalidating worked.
  d.advance(100);
  EXPECT_EQ(ticks.size(), 3u);
}

TEST(RepeatingTimer, DestroyingTheHandleStopsTheTimer) {
  VirtualDispatch d;
  int ticks = 0;
  auto timer = RepeatingTimer::schedule(d, d.main(), 1, [&] { ++ticks; });
  d.advance(1);
  timer.reset();
  d.advance(5);
  EXPECT_EQ(ticks, 1);
}

}  // namespace
}  // namespace brellow
