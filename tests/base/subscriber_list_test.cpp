#include "base/subscriber_list.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace brellow {
namespace {

using Callback = std::function<void()>;

void walk(const SubscriberList<Callback>& list) {
  list.forEach([](const Callback& c) { c(); });
}

TEST(SubscriberList, WalksInOrderSkippingEntriesCancelledBeforeTheirTurn) {
  SubscriberList<Callback> list;
  std::vector<std::string> calls;
  Subscription second;
  Subscription added;
  Subscription first = list.add([&] {
    calls.push_back("first");
    second.cancel();
    // Added during the walk: not part of it.
    added = list.add([&] { calls.push_back("added"); });
  });
  second = list.add([&] { calls.push_back("second"); });
  Subscription third = list.add([&] { calls.push_back("third"); });

  walk(list);
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "third"}));
  EXPECT_EQ(list.size(), 3u);  // first, third and the one added
}

TEST(SubscriberList, SubscriptionsEndWithTheirOwnerAndMayOutliveTheList) {
  Subscription survivor;
  int calls = 0;
  {
    SubscriberList<Callback> list;
    {
      Subscription scoped = list.add([&] { ++calls; });
      walk(list);
    }
    walk(list);  // the scoped one is gone
    EXPECT_TRUE(list.empty());
    survivor = list.add([&] { ++calls; });
  }
  survivor.cancel();  // the list is gone: nothing to do, nothing to crash
  EXPECT_EQ(calls, 1);
}

TEST(SubscriberList, NestedWalksSeeTheSameEntries) {
  SubscriberList<Callback> list;
  int depth = 0, calls = 0;
  Subscription s = list.add([&] {
    ++calls;
    if (++depth < 3) walk(list);
    --depth;
  });
  walk(list);
  EXPECT_EQ(calls, 3);
}

// Threads add, cancel and walk at once (ThreadSanitizer checks the sharing). A callback may
// still be running when its subscription is cancelled on another thread, so it touches only
// what outlives it.
TEST(SubscriberList, AddingCancellingAndWalkingFromManyThreads) {
  SubscriberList<Callback> list;
  std::atomic<int> calls{0};
  std::atomic<bool> stop{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < 3; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 2000; ++i) {
        Subscription s = list.add([&calls] { calls.fetch_add(1); });
        s.cancel();
      }
    });
  }
  threads.emplace_back([&] {
    while (!stop.load()) walk(list);
  });
  for (int t = 0; t < 3; ++t) threads[static_cast<std::size_t>(t)].join();
  stop.store(true);
  threads.back().join();
  EXPECT_TRUE(list.empty());
}

}  // namespace
}  // namespace brellow
