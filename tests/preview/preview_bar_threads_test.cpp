// "DockIconClicked" reaches the bar model on the thread of the Dock click evaluation: posts
// from real threads while the main thread makes, loads and drops models. The handler may only
// read the user info there, and a model must never end off the main thread. Meaningful under
// ThreadSanitizer; elsewhere it checks that nothing breaks.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "dock/dock_event_monitor.h"
#include "preview/preview_bar_view_model.h"
#include "preview/preview_state_manager.h"
#include "support/real_dispatch_world.h"

namespace brellow {
namespace {

TEST(PreviewBarThreads, DockClicksFromOtherThreadsWhileModelsComeAndGo) {
  testing::RealDispatchWorld world;
  RealDispatch& dispatch = world.dispatch;
  NotificationCenter& notifications = world.notifications;
  SharedServices& services = world.services;
  PreviewStateManager manager({.dispatch = dispatch,
                               .windowActions = services.windowActions(),
                               .log = services.debugLogger()});

  constexpr int kPostsPerThread = 400;
  std::atomic<int> posted{0};
  // The posts begin once the first model listens: on a loaded machine they could otherwise all
  // be over before any model exists, and nothing would be tested.
  std::atomic<bool> listening{false};
  auto poster = [&](const char* action) {
    return std::thread([&, action] {
      while (!listening.load()) std::this_thread::yield();
      for (int i = 0; i < kPostsPerThread; ++i) {
        notifications.post(kDockIconClicked, {{"bundleId", std::string("com.apple.Safari")},
                                              {"action", std::string(action)}});
        posted.fetch_add(1);
        std::this_thread::yield();
      }
    });
  };
  std::thread toggles = poster("toggle");
  std::thread activations = poster("activate");

  int syncs = 0, offMain = 0;
  for (int i = 0; i < 40 || posted.load() < 2 * kPostsPerThread; ++i) {
    auto model = PreviewBarViewModel::make({.dispatch = dispatch,
                                            .notifications = notifications,
                                            .windows = services.windowThumbnailService(),
                                            .thumbnailLoader = services.thumbnailLoader(),
                                            .windowActions = services.windowActions(),
                                            .settings = services.settings(),
                                            .dockPosition = services.dockPositionManager(),
                                            .log = services.debugLogger(),
                                            .stateManager = manager});
    model->loadWindows("com.apple.Safari");
    auto watch = model->windows.subscribe([&](const auto&) {
      ++syncs;
      if (!dispatch.isMainThread()) ++offMain;
    });
    listening.store(true);
    dispatch.mainLoop().runFor(0.005);
    // Dropped here, on the main thread, with posts in flight and deferred steps queued.
  }
  toggles.join();
  activations.join();
  dispatch.mainLoop().runFor(0.4);  // the deferred steps find their models gone

  EXPECT_GT(syncs, 0);
  EXPECT_EQ(offMain, 0);
}

}  // namespace
}  // namespace brellow
