// The icon map and the monitor's last-processed time cross threads: a storm of presses and hit
// tests on real threads while the map refreshes and the exclusion lists change. Meaningful
// under ThreadSanitizer; elsewhere it checks that nothing breaks.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "dock/dock_event_monitor.h"
#include "settings/settings_manager.h"
#include "support/real_dispatch_world.h"

namespace brellow {
namespace {

TEST(DockClickStress, PressesAndHitTestsWhileTheMapRefreshes) {
  testing::RealDispatchWorld world;
  RealDispatch& dispatch = world.dispatch;
  SharedServices& services = world.services;
  services.start();
  DockIconCacheManager& icons = services.dockIconCacheManager();
  auto monitor = services.makeDockEventMonitor();
  monitor->start();

  const auto first = world.awaitIconMap();
  ASSERT_FALSE(first->empty());
  std::vector<GlobalPoint> targets;
  for (const auto& icon : *first) targets.push_back({icon.frame.midX(), icon.frame.midY()});

  std::atomic<bool> stop{false};
  std::atomic<int> hits{0};
  std::thread hitTester([&] {
    for (std::size_t i = 0; !stop.load(); ++i) {
      if (icons.getBundleId(targets[i % targets.size()])) hits.fetch_add(1);
      (void)monitor->lastProcessedTime();
    }
  });
  std::thread refresher([&] {
    while (!stop.load()) icons.updateCache();
  });

  int claimed = 0;
  for (int i = 0; i < 300; ++i) {
    CGEvent press{CGEventType::leftMouseDown, targets[i % targets.size()]};
    if (monitor->handleEvent(nullptr, CGEventType::leftMouseDown, &press) == nullptr) ++claimed;
    if (i % 50 == 0)
      services.settings().setBlacklistedBundleIDs(
          i % 100 ? std::vector<std::string>{} : std::vector<std::string>{"com.apple.Notes"});
    dispatch.mainLoop().runFor(0.002);
  }
  stop.store(true);
  hitTester.join();
  refresher.join();
  monitor->stop();
  dispatch.mainLoop().runFor(0.05);

  EXPECT_GT(hits.load(), 0);
  EXPECT_GT(claimed, 0);
}

}  // namespace
}  // namespace brellow
