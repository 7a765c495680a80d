/*
 * Checks when a value calls its subscribers and how long a subscription lasts. Callbacks have run
 * by the time an assignment returns, so results are compared right after it.
 */
#include "base/observable.h"

#include <gtest/gtest.h>

#include "base/atomic_snapshot.h"

namespace brellow {
namespace {

TEST(Observable, NotifiesEveryAssignmentEvenWithTheSameValue) {
  Observable<int> value(1);
  std::vector<int> seen;
  auto sub = value.subscribe([&](const int& v) { seen.push_back(v); });
  value = 2;
  value = 2;
  // Changes the value without a call, so seen stays at two entries while get() gives 7.
  value.setSilently(7);
  EXPECT_EQ(seen, (std::vector<int>{2, 2}));
  EXPECT_EQ(value.get(), 7);
}

TEST(Observable, CancelledOrDestroyedSubscriptionsAreNotCalled) {
  Observable<int> value;
  int a = 0, b = 0;
  auto subA = value.subscribe([&](const int&) { ++a; });
  {
    auto subB = value.subscribe([&](const int&) { ++b; });
    value = 1;
  }
  subA.cancel();
  // Cancelling twice must be harmless.
  subA.cancel();
  value = 2;
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(value.subscriberCount(), 0u);
}

TEST(Observable, SubscriptionMayOutliveTheValue) {
  Subscription sub;
  {
    Observable<int> value;
    sub = value.subscribe([](const int&) {});
  }
  sub.cancel();  // must not touch the destroyed value
  SUCCEED();
}

TEST(Observable, ASubscriberCancelledDuringNotificationIsSkipped) {
  Observable<int> value;
  Subscription second;
  int secondCalls = 0;
  // This subscriber was added first and runs first, so it cancels the other while the same
  // notification is still under way.
  auto first = value.subscribe([&](const int&) { second.cancel(); });
  second = value.subscribe([&](const int&) { ++secondCalls; });
  value = 1;
  EXPECT_EQ(secondCalls, 0);
}

TEST(AtomicSnapshot, ReadersKeepTheValueTheyLoaded) {
  AtomicSnapshot<std::vector<int>> snapshot({1, 2});
  // Holds on to the old vector, which must stay intact after the store replaces it.
  auto before = snapshot.load();
  snapshot.store({3});
  EXPECT_EQ(*before, (std::vector<int>{1, 2}));
  EXPECT_EQ(*snapshot.load(), (std::vector<int>{3}));
}

}  // namespace
}  // namespace brellow
