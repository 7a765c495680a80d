// The whole preview on real threads: a storm of mouse moves through the hover tap (the
// evaluations on the user-interactive queue, overlapping when one outlasts its 10 ms wait)
// while the controller, on its main loop, shows the bar for one application after another,
// resizes it as cards go, hides it on exits, clicks elsewhere and stops, writes its frame into
// the hover monitor, and peeks at cards (the large image captured on a global queue).
// Meaningful under ThreadSanitizer; elsewhere it checks that nothing breaks and that the
// preview ends hidden.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <semaphore>
#include <thread>

#include "diagnostics/debug_logger.h"
#include "dock/dock_notifications.h"
#include "dock/window_manager.h"
#include "platform/sim/script/scenario_driver.h"
#include "preview/large_preview.h"
#include "preview/preview_bar_controller.h"
#include "preview/preview_bar_view_model.h"
#include "support/real_dispatch_world.h"

namespace brellow {
namespace {

std::size_t countContaining(const std::vector<std::string>& lines, const std::string& text) {
  std::size_t n = 0;
  for (const std::string& line : lines) n += line.find(text) != std::string::npos;
  return n;
}

// The default session at a backing scale of 1: the threads meet just the same, and each show's
// captures cost a quarter of the pixels.
SimSessionConfig stressSession() {
  SimSessionConfig config = testing::defaultSessionConfig();
  for (SimScreenSpec& screen : config.screens) screen.scale = 1;
  return config;
}

TEST(PreviewBarStress, MovesThroughTheHoverTapWhileTheBarComesResizesAndGoes) {
  testing::RealDispatchWorld world(stressSession());
  RealDispatch& dispatch = world.dispatch;
  SimDesktop& desktop = world.desktop;
  SharedServices& services = world.services;
  services.start();
  PreviewBarController& controller = services.previewBarController();
  controller.start();
  ASSERT_TRUE(controller.isHoverMonitorAlive());
  HoverEventMonitor& monitor = controller.hoverMonitor();
  ScenarioDriver driver(desktop, dispatch, dispatch.mainLoop());

  world.awaitIconMap();
  std::vector<GlobalRect> frames;
  for (const char* app : {"com.apple.finder", "com.apple.Safari", "com.apple.Notes",
                          "com.apple.TextEdit", "com.example.Sketchpad"}) {
    const auto frame = monitor.getDockIconFrame(app);
    ASSERT_TRUE(frame) << app;
    frames.push_back(*frame);
  }

  // The mouse: the pointer moves and the window server queues each move for the tap on the
  // main run loop; a few moves at most wait there at a time.
  std::counting_semaphore<8> inFlight(8);
  std::atomic<bool> mouseDone{false};
  std::thread mouse([&] {
    auto move = [&](GlobalPoint q) {
      inFlight.acquire();
      desktop.session.setPointer(q);
      dispatch.main().async([&, q] {
        desktop.eventTaps.deliver({CGEventType::mouseMoved, q});
        inFlight.release();
      });
    };
    // The pointer rests: no move for that long on the main loop's clock.
    auto rest = [&](double seconds) {
      // Shared: the main thread may still be inside release() when this thread wakes.
      auto rested = std::make_shared<std::binary_semaphore>(0);
      dispatch.main().async([&dispatch, seconds, rested] {
        dispatch.main().asyncAfter(seconds, [rested] { rested->release(); });
      });
      rested->acquire();
    };
    // The pointer enters or leaves the bar's first card (the bar's view tells the model).
    auto onCard = [&](bool entering) {
      dispatch.main().async([&controller, entering] {
        const auto model = controller.viewModel();
        if (model && !model->windows.get().empty())
          model->hoverWindow(model->windows.get().front(), entering);
      });
    };
    for (int round = 0; round < 24; ++round) {
      const GlobalRect& a = frames[round % frames.size()];
      const GlobalRect& b = frames[(round + 2) % frames.size()];
      for (int i = 0; i < 6; ++i) move({a.midX() + i % 3, a.midY() - i % 2});
      rest(0.015);  // the hover on A: the bar comes up
      // Up through the funnel into the bar, wherever the controller put it.
      const GlobalRect bar = monitor.previewBarFrame();
      const GlobalPoint to = bar.isEmpty() ? GlobalPoint{a.midX(), a.minY() - 200}
                                           : GlobalPoint{bar.midX(), bar.midY()};
      for (int step = 1; step <= 6; ++step) {
        const double t = step / 6.0;
        move({a.midX() + t * (to.x - a.midX()), a.midY() + t * (to.y - a.midY())});
      }
      if (round % 3 == 0) {
        onCard(true);
        rest(0.13);  // long enough for the peek and its capture
        onCard(false);
      } else {
        rest(0.02);
      }
      move({b.midX(), b.midY()});  // straight down onto another icon
      rest(0.015);
      move({b.midX() + 400, 300});          // away over the desktop
      rest(round % 6 == 0 ? 0.25 : 0.005);  // sometimes long enough for the exit check
    }
    mouseDone.store(true);
  });

  // The user on the bar, on the main thread between slices of the main loop.
  for (int slice = 0; !mouseDone.load(); ++slice) {
    dispatch.mainLoop().runFor(0.004);
    const auto model = controller.viewModel();
    const std::vector<WindowInfo> cards = model ? model->windows.get() : std::vector<WindowInfo>{};
    // A card goes (its window's close announced): the bar shrinks.
    if (cards.size() > 1 && slice % 10 == 5)
      world.notifications.post(kWindowDidClose,
                               {{"windowId", static_cast<std::int64_t>(cards.back().windowId)}});
    if (slice % 97 == 96) driver.click({1300, 200});  // a click elsewhere closes the bar
    if (slice % 251 == 250) {
      controller.stop();
      controller.start();
    }
  }
  mouse.join();

  controller.stop();
  dispatch.mainLoop().runFor(0.5);
  EXPECT_TRUE(controller.stateManager().currentState().isHidden());
  EXPECT_FALSE(monitor.isPreviewBarVisible());
  EXPECT_FALSE(controller.barWindow() && controller.barWindow()->isVisible());
  EXPECT_EQ(controller.viewModel(), nullptr);
  FloatingWindow* large = services.largePreview().window();
  EXPECT_FALSE(large && large->isVisible());
  dispatch.shutDown();  // before the services the remaining work refers to

  services.debugLogger().flush();
  const auto lines = world.output.lines();
  EXPECT_GT(countContaining(lines, "📺 Showing preview bar for"), 0u);
  EXPECT_GT(countContaining(lines, "📏 Window count changed to"), 0u);
  EXPECT_GT(countContaining(lines, "📺 Hiding preview bar"), 0u);
}

}  // namespace
}  // namespace brellow
