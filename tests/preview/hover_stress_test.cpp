// The hover monitor's shared fields on real threads: a storm of mouse moves through the hover
// tap (evaluations on the global queue, timers and callbacks on the main loop) while another
// thread writes the bar's frame and visibility as the controller does and reads what the
// monitor saw, the icon map refreshes back to back, and the blacklist changes the map under
// the hovered icon. Meaningful under ThreadSanitizer; elsewhere it checks that nothing breaks.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "preview/hover_event_monitor.h"
#include "preview/hover_world.h"
#include "settings/settings_manager.h"
#include "support/real_dispatch_world.h"

namespace brellow {
namespace {

class CountingDelegate final : public HoverEventMonitorDelegate {
 public:
  explicit CountingDelegate(const Dispatch& dispatch) : dispatch_(dispatch) {}
  void hoverEventMonitorDidHoverIcon(HoverEventMonitor& monitor, const std::string&,
                                     GlobalPoint) override {
    hovers.fetch_add(1);
    check(monitor);
  }
  void hoverEventMonitorDidExitDock(HoverEventMonitor& monitor) override {
    exits.fetch_add(1);
    check(monitor);
  }
  std::atomic<int> hovers{0};
  std::atomic<int> exits{0};
  std::atomic<int> offTheMainThread{0};

 private:
  // The controller reads the monitor from its callbacks.
  void check(HoverEventMonitor& monitor) {
    if (!dispatch_.isMainThread()) offTheMainThread.fetch_add(1);
    (void)monitor.lastHoveredApp();
    (void)monitor.previewBarFrame();
  }
  const Dispatch& dispatch_;
};

TEST(HoverStress, MovesWhileTheBarChangesAndTheMapRefreshes) {
  testing::RealDispatchWorld world;
  RealDispatch& dispatch = world.dispatch;
  SimDesktop& desktop = world.desktop;
  SharedServices& services = world.services;
  services.start();
  DockIconCacheManager& icons = services.dockIconCacheManager();
  CountingDelegate delegate(dispatch);
  auto monitor = std::make_unique<HoverEventMonitor>(testing::hoverDependencies(services));
  monitor->setDelegate(&delegate);
  monitor->start();
  ASSERT_TRUE(monitor->isAlive());

  const auto first = world.awaitIconMap(3);
  ASSERT_GE(first->size(), 3u);
  std::vector<GlobalRect> frames;
  for (const auto& icon : *first) frames.push_back(icon.frame);

  std::atomic<bool> stop{false};
  // The controller: shows, resizes and hides the bar above the Dock.
  std::thread controller([&] {
    for (std::size_t i = 0; !stop.load(); ++i) {
      const GlobalRect& icon = frames[i % frames.size()];
      const double width = 200 + 40.0 * (i % 8);
      monitor->setPreviewBarFrame(
          GlobalRect(icon.midX() - width / 2, icon.minY() - 146, width, 130));
      monitor->setPreviewBarVisible(i % 3 != 0);
      (void)monitor->lastHoveredApp();
      (void)monitor->lastMousePosition();
      (void)monitor->getDockIconPosition("com.apple.Safari");
      if (i % 64 == 0) std::this_thread::yield();
    }
  });
  std::thread refresher([&] {
    while (!stop.load()) icons.updateCache();
  });

  auto move = [&](GlobalPoint q) { desktop.eventTaps.deliver({CGEventType::mouseMoved, q}); };
  for (int round = 0; round < 150; ++round) {
    const GlobalRect& a = frames[round % frames.size()];
    const GlobalRect& b = frames[(round + 1) % frames.size()];
    // Rest on A long enough for its timer, then go up towards the bar across B, then leave.
    move({a.midX(), a.midY()});
    move({a.midX() + 3, a.midY() + 1});
    dispatch.mainLoop().runFor(0.012);
    move({a.midX() + 8, a.midY() - 8});
    move({b.minX() + 4, a.minY() + 6});
    move({b.midX(), a.minY() - 10});
    move({b.midX(), a.minY() - 30});
    move({a.midX(), 500});
    move({a.midX() + 40, 300});
    dispatch.mainLoop().runFor(0.002);
    if (round % 25 == 0)
      services.settings().setBlacklistedBundleIDs(
          round % 50 ? std::vector<std::string>{} : std::vector<std::string>{"com.apple.Notes"});
  }
  stop.store(true);
  controller.join();
  refresher.join();
  monitor->stop();
  dispatch.mainLoop().runFor(0.05);
  EXPECT_FALSE(monitor->isAlive());
  monitor.reset();
  dispatch.shutDown();  // before the services the remaining work refers to

  EXPECT_GT(delegate.hovers.load(), 0);
  EXPECT_GT(delegate.exits.load(), 0);
  EXPECT_EQ(delegate.offTheMainThread.load(), 0);
}

}  // namespace
}  // namespace brellow
