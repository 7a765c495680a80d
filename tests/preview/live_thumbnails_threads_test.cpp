// Live thumbnails on real threads: the captures and their scaling on the utility queue while
// another thread redraws the windows and the main thread hovers cards, hides and shows the bar
// and flips the switch; the services go with captures still under way. Meaningful under
// ThreadSanitizer; elsewhere it checks that the cards follow their windows.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "preview/live_thumbnails.h"
#include "preview/preview_bar_controller.h"
#include "preview/preview_bar_view_model.h"
#include "settings/settings_manager.h"
#include "support/real_dispatch_world.h"

namespace brellow {
namespace {

SimSessionConfig grantedSession() {
  SimSessionConfig config = testing::defaultSessionConfig();
  config.screenRecordingGranted = true;
  return config;
}

TEST(LiveThumbnailsThreads, CardsFollowWindowsRedrawnOnAnotherThreadWhileTheBarComesAndGoes) {
  auto world = std::make_unique<testing::RealDispatchWorld>(grantedSession());
  RealDispatch& dispatch = world->dispatch;
  SimSession& session = world->desktop.session;
  PreviewBarController& controller = world->services.previewBarController();
  LiveThumbnails& live = world->services.liveThumbnails();
  const std::uint32_t weather = session.findWindow("com.apple.Safari", "Weather Forecast")->number;
  const GlobalPoint icon{506, 868};

  controller.showPreviewBar("com.apple.Safari", icon);
  ASSERT_TRUE(controller.viewModel());
  // The bar's first pictures come from the workers.
  auto shown = [&] {
    const auto& thumbs = controller.viewModel()->thumbnails.get();
    const auto it = thumbs.find(weather);
    return it == thumbs.end() ? nullptr : it->second;
  };
  for (int i = 0; i < 300 && !shown(); ++i) dispatch.mainLoop().runFor(0.01);
  const ImageRef first = shown();
  ASSERT_TRUE(first);

  std::atomic<bool> done{false};
  std::thread redrawer([&] {
    while (!done.load()) {
      session.redrawWindow(weather);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });

  // The pointer rests on the card: within about a second it has shown a new picture.
  {
    const auto model = controller.viewModel();  // not kept: it must go before the services
    model->hoverWindow(model->windows.get().back(), true);
  }
  for (int i = 0; i < 300 && shown() == first; ++i) dispatch.mainLoop().runFor(0.01);
  EXPECT_NE(shown(), first);

  // The bar goes and the switch flips about when the hovered card's next capture starts (half
  // a second after each show), so some go while a capture is under way.
  SettingsManager& settings = world->services.settings();
  const std::size_t before = live.captureCount();
  for (int i = 0; i < 6; ++i) {
    controller.showPreviewBar("com.apple.Safari", icon);
    if (auto m = controller.viewModel()) m->hoverWindow(m->windows.get().back(), true);
    dispatch.mainLoop().runFor(0.49 + 0.01 * i);
    if (i % 2) {
      settings.setLiveThumbnailsEnabled(false);
      settings.setLiveThumbnailsEnabled(true);
    }
    controller.hidePreviewBar();
    dispatch.mainLoop().runFor(0.01);
  }
  controller.showPreviewBar("com.apple.Safari", icon);
  dispatch.mainLoop().runFor(0.05);
  EXPECT_TRUE(live.isFollowing());
  EXPECT_GT(live.captureCount(), before);

  // Gone with a capture possibly under way: the services wait for it.
  done.store(true);
  redrawer.join();
  world.reset();
}

}  // namespace
}  // namespace brellow
