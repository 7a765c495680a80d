/*
 * Checks who receives a post and for how long. An observer is registered under a name, or under
 * the empty name to hear every post, and stays registered until its token is cancelled or
 * destroyed. The tests therefore keep each token in a variable for as long as calls are wanted.
 */
#include "base/notification_center.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace brellow {
namespace {

TEST(NotificationCenter, DeliversByNameWithTypedUserInfo) {
  NotificationCenter center;
  std::vector<std::string> got;
  auto clicked = center.addObserver("DockIconClicked", [&](const Notification& n) {
    got.push_back(n.value<std::string>("bundleId").value_or("?"));
    EXPECT_FALSE(n.value<std::int64_t>("bundleId"));  // wrong type reads as absent
  });
  // Both observers hear DockIconClicked, in the order they were added; languageChanged reaches
  // only this one.
  auto all = center.addObserver("", [&](const Notification& n) { got.push_back("*" + n.name); });
  center.post("DockIconClicked", {{"bundleId", std::string("com.apple.Safari")}});
  center.post("languageChanged");
  EXPECT_EQ(got, (std::vector<std::string>{"com.apple.Safari", "*DockIconClicked",
                                           "*languageChanged"}));
}

TEST(NotificationCenter, RemovedObserversAreNotCalledAgain) {
  NotificationCenter center;
  int calls = 0;
  NotificationToken token = center.addObserver("x", [&](const Notification&) { ++calls; });
  center.post("x");
  token.cancel();
  center.post("x");
  {
    auto scoped = center.addObserver("x", [&](const Notification&) { ++calls; });
  }
  center.post("x");
  EXPECT_EQ(calls, 1);
}

TEST(NotificationCenter, ObserversMayRemoveThemselvesWhileBeingCalled) {
  NotificationCenter center;
  int calls = 0;
  // Declared ahead of the registration so that the callback can capture it and cancel it in the
  // middle of its own delivery.
  NotificationToken token;
  token = center.addObserver("x", [&](const Notification&) {
    ++calls;
    token.cancel();
  });
  center.post("x");
  center.post("x");
  EXPECT_EQ(calls, 1);
}

TEST(NotificationCenter, PostingFromManyThreadsWhileObserversComeAndGo) {
  NotificationCenter center;
  std::atomic<int> delivered{0};
  // Added before the threads start and kept past their end, so it hears all 4 × 500 = 2000 posts.
  // The counter is atomic because posts come from several threads at once.
  auto stable = center.addObserver("tick", [&](const Notification&) { delivered.fetch_add(1); });
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 500; ++i) {
        auto temp = center.addObserver("tick", [](const Notification&) {});
        center.post("tick");
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(delivered.load(), 2000);
}

}  // namespace
}  // namespace brellow
