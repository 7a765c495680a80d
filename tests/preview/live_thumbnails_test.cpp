// Live thumbnails on the simulated session and the virtual clock: the application's own
// controller and services, windows redrawn by their applications, the pointer through the
// taps and the bar's view. Read back from the model, the session, the bar window's redraws and
// the service's captures.
#include "preview/live_thumbnails.h"

#include <gtest/gtest.h>

#include "preview/preview_bar_on_screen.h"
#include "preview/preview_bar_world.h"
#include "preview/preview_world.h"
#include "settings/settings_manager.h"

namespace brellow {
namespace {

using testing::PreviewBarWorld;
using testing::shippedPreviewSession;

// The default session, or one whose Sketchpad has ten windows on a screen that leaves the bar
// 1000 points: six of its cards reach into the bar.
SimSessionConfig liveSession(bool tenWindows = false) {
  SimSessionConfig config = shippedPreviewSession("default.json");
  return tenWindows ? testing::withTenSketches(config) : config;
}

struct LiveBar : PreviewBarWorld {
  explicit LiveBar(bool tenWindows = false) : PreviewBarWorld(liveSession(tenWindows)) {}

  LiveThumbnails& live = services.liveThumbnails();

  std::shared_ptr<PreviewBarContent> content() { return barContentOnScreen(controller); }
  ImageRef thumbnail(std::uint32_t windowId) {
    const auto& thumbs = controller.viewModel()->thumbnails.get();
    const auto it = thumbs.find(windowId);
    return it == thumbs.end() ? nullptr : it->second;
  }
  int barRedraws() {
    for (const auto& w : p.desktop.floatingWindows.windows())
      if (w.level == kPopUpMenuWindowLevel) return w.displayRequests;
    return 0;
  }
  // Rests the pointer on the card, through the taps and the bar's view.
  void pointAtCard(std::uint32_t windowId) {
    driver.movePointer(content()->cardPoint(windowId).value());
  }
  // Live captures made during the next `seconds`.
  std::size_t capturesOver(double seconds) {
    const std::size_t before = live.captureCount();
    driver.advance(seconds);
    return live.captureCount() - before;
  }
};

struct LiveThumbnailsTest : ::testing::Test, LiveBar {
  LiveThumbnailsTest() { hover("com.apple.Safari"); }
  ~LiveThumbnailsTest() override { printLogOnFailure(); }

  const std::uint32_t apple = number("com.apple.Safari", "Apple");
  const std::uint32_t brellow = number("com.apple.Safari", "Brellow – Dock previews");
  const std::uint32_t weather = number("com.apple.Safari", "Weather Forecast");
};

TEST_F(LiveThumbnailsTest, ACardFollowsItsRedrawnWindowAndUnchangedCardsAreNotRedrawn) {
  ASSERT_TRUE(barShown());
  EXPECT_TRUE(live.isFollowing());
  const ImageRef appleBefore = thumbnail(apple), weatherBefore = thumbnail(weather);
  const int redraws = barRedraws();

  // Nothing is captured again before two seconds have passed.
  EXPECT_EQ(capturesOver(1.7), 0u);
  p.session.redrawWindow(weather);
  EXPECT_EQ(capturesOver(0.2), 3u);
  // The redrawn window's card shows its new picture; the others keep the very same image, so
  // the bar is redrawn once and nothing of theirs is converted or drawn anew.
  ASSERT_TRUE(thumbnail(weather));
  EXPECT_NE(thumbnail(weather)->pixels, weatherBefore->pixels);
  EXPECT_EQ(thumbnail(weather)->pointSize, weatherBefore->pointSize);
  EXPECT_EQ(thumbnail(apple), appleBefore);
  EXPECT_EQ(barRedraws(), redraws + 1);
  // The same picture as the thumbnail service makes of the window now.
  EXPECT_EQ(
      thumbnail(weather)->pixels,
      services.windowThumbnailService().makeThumbnail(weather, card(weather).bounds.size)->pixels);

  // Two more seconds of unchanged windows: captured, compared, and nothing redrawn.
  const ImageRef weatherNow = thumbnail(weather);
  EXPECT_EQ(capturesOver(2), 3u);
  EXPECT_EQ(thumbnail(weather), weatherNow);
  EXPECT_EQ(barRedraws(), redraws + 1);
}

TEST_F(LiveThumbnailsTest, TheHoveredCardIsCapturedEveryHalfSecondTheOthersEveryTwo) {
  pointAtCard(brellow);
  ASSERT_EQ(controller.viewModel()->hoveredWindowId.get(), brellow);
  driver.advance(2);  // into step
  // Four seconds on the card: 8 of it and 2 of each other card.
  EXPECT_EQ(capturesOver(4), 8u + 2 + 2);
  // Redrawn while the pointer rests on its card, the window shows there within half a second.
  const ImageRef before = thumbnail(brellow);
  p.session.redrawWindow(brellow);
  driver.advance(0.5);
  EXPECT_NE(thumbnail(brellow)->pixels, before->pixels);

  // Off the cards (into the bar's padding): back to every two seconds for all three.
  const ScreenRect bar = controller.barWindow()->frame();
  driver.movePointer(toGlobalSpace(ScreenPoint{bar.minX() + 6, bar.midY()}, mainHeight()));
  ASSERT_FALSE(controller.viewModel()->hoveredWindowId.get());
  driver.advance(2);
  EXPECT_EQ(capturesOver(4), 6u);
}

TEST_F(LiveThumbnailsTest, CapturesRunOnTheWorkersAndTheCardEndsOnTheNewestPicture) {
  // The workers answer half a second late: the card changes only when they have.
  p.dispatch.setGlobalLatency(ThumbnailLoader::captureQueue, 0.5);
  p.session.redrawWindow(weather);
  const ImageRef before = thumbnail(weather);
  driver.advance(2.1);
  EXPECT_EQ(thumbnail(weather), before);
  EXPECT_TRUE(live.schedule().isCapturing(weather));
  driver.advance(0.5);
  EXPECT_NE(thumbnail(weather), before);
  EXPECT_FALSE(live.schedule().isCapturing(weather));

  // Drawn anew again while the next round's capture is under way, and read again by a reload
  // that asks for every card too: the card ends on what the window shows now.
  driver.advance(1.6);
  ASSERT_TRUE(live.schedule().isCapturing(weather));
  p.session.redrawWindow(weather);
  p.session.setWindowMinimized(apple, true);  // so the reload captures every window
  controller.viewModel()->loadWindows("com.apple.Safari");
  driver.advance(1.5);
  EXPECT_EQ(
      thumbnail(weather)->pixels,
      services.windowThumbnailService().makeThumbnail(weather, card(weather).bounds.size)->pixels);
}

TEST_F(LiveThumbnailsTest, AWindowThatClosedKeepsItsLastImageUntilTheListIsReadAgain) {
  const ImageRef last = thumbnail(weather);
  // Its application closes it: nothing tells the bar.
  p.session.closeWindow(weather);
  driver.advance(2.1);
  EXPECT_EQ(thumbnail(weather), last);
  EXPECT_EQ(cards().size(), 3u);
  EXPECT_TRUE(live.schedule().isPaused(weather));
  const std::string fallback = "⚠️ Fallback to CGWindowListCreateImage for window " +
                               std::to_string(weather) + " (Scale: 2.0)";
  EXPECT_EQ(logged(fallback), 1u);
  // Not asked again while the bar is up: the other two go on alone.
  EXPECT_EQ(capturesOver(4), 4u);
  EXPECT_EQ(logged(fallback), 1u);

  // The next read of the list takes its card away.
  controller.viewModel()->loadWindows("com.apple.Safari");
  EXPECT_EQ(cards(), (std::vector<std::uint32_t>{apple, brellow}));
  EXPECT_EQ(capturesOver(2), 2u);
}

TEST_F(LiveThumbnailsTest, NothingRunsWhileTheBarIsHiddenOrTheSettingIsOff) {
  SettingsManager& settings = services.settings();
  // Switched off: no timer, no capture, and the switch takes effect with the bar up.
  settings.setLiveThumbnailsEnabled(false);
  EXPECT_FALSE(live.isTimerPending());
  p.session.redrawWindow(weather);
  const ImageRef stale = thumbnail(weather);
  EXPECT_EQ(capturesOver(5), 0u);
  EXPECT_EQ(thumbnail(weather), stale);
  // On again: the cards are overdue and captured at once.
  settings.setLiveThumbnailsEnabled(true);
  EXPECT_TRUE(live.isTimerPending() || live.schedule().isCapturing(weather));
  driver.advance(0);
  EXPECT_NE(thumbnail(weather), stale);
  EXPECT_TRUE(live.isTimerPending());

  // The bar hidden: the service lets go of the model and leaves no timer behind.
  leave();
  ASSERT_FALSE(barShown());
  EXPECT_FALSE(live.isFollowing());
  EXPECT_FALSE(live.isTimerPending());
  EXPECT_EQ(capturesOver(10), 0u);
  // Shown again, it follows the new bar.
  hover("com.apple.Safari");
  EXPECT_TRUE(live.isFollowing());
  EXPECT_EQ(capturesOver(2), 3u);
}

TEST_F(LiveThumbnailsTest, AShowAgainWhileTheBarIsUpKeepsItsRhythm) {
  driver.advance(1.5);
  const std::size_t shows = logged("📺 Reusing existing VM for com.apple.Safari");
  controller.hoverEventMonitorDidHoverIcon(controller.hoverMonitor(), "com.apple.Safari",
                                           iconCentre("com.apple.Safari"));
  ASSERT_EQ(logged("📺 Reusing existing VM for com.apple.Safari"), shows + 1);
  // Still due two seconds after the first show, not after this one.
  EXPECT_EQ(capturesOver(0.6), 3u);
}

TEST_F(LiveThumbnailsTest, TheSwitchIsStoredAndReadAtStart) {
  services.settings().setLiveThumbnailsEnabled(false);
  EXPECT_EQ(p.defaults.object(SettingsManager::kLiveThumbnailsEnabled), DefaultsValue(false));
  // A show with the switch off starts nothing.
  leave();
  hover("com.apple.Safari");
  ASSERT_TRUE(barShown());
  EXPECT_FALSE(live.isTimerPending());
  EXPECT_EQ(capturesOver(3), 0u);
}

struct LiveThumbnailsScrollTest : ::testing::Test, LiveBar {
  LiveThumbnailsScrollTest() : LiveBar(true) { hover("com.example.Sketchpad"); }
};

TEST_F(LiveThumbnailsScrollTest, OnlyTheCardsInViewAreCapturedAndScrollingBringsOthersIn) {
  ASSERT_TRUE(barShown());
  const auto model = controller.viewModel();
  const auto bar = content();
  const Size size = controller.barWindow()->frame().size;
  // The model's cards in view are those the bar's view draws into the bar, once it rests.
  auto drawnInBar = [&] {
    std::vector<std::uint32_t> drawn;
    for (const WindowInfo& w : model->windows.get()) {
      const auto frame = bar->view().cardFrame(w.windowId, size, p.dispatch.now());
      if (frame && frame->maxX() > 0 && frame->minX() < size.width) drawn.push_back(w.windowId);
    }
    return drawn;
  };
  EXPECT_EQ(model->visibleWindowIds(), drawnInBar());
  ASSERT_EQ(model->visibleWindowIds().size(), 6u);
  EXPECT_EQ(capturesOver(2.1), 6u);

  // Scrolled to the end: the cards now in view come due at once (they were last captured by
  // the load), the ones scrolled away are left alone.
  const GlobalRect frame = barGlobalFrame();
  driver.movePointer({frame.minX() + 6, frame.midY()});
  for (int i = 0; i < 12; ++i) {
    driver.scroll(0, -3);
    driver.advance(0.4);
  }
  driver.advance(1);
  EXPECT_EQ(model->visibleWindowIds(), drawnInBar());
  const auto visible = model->visibleWindowIds();
  ASSERT_EQ(visible.back(), model->windows.get().back().windowId);
  EXPECT_EQ(visible.size(), 6u);
  // Every card in view was captured since it came into view; the first cards are out of it.
  EXPECT_EQ(std::count(visible.begin(), visible.end(), model->windows.get().front().windowId), 0);
  // Off the cards into the bar's top padding (the strip came to rest with a card under the
  // pointer): six cards every two seconds.
  driver.movePointer({frame.midX(), frame.minY() + 4});
  ASSERT_FALSE(model->hoveredWindowId.get());
  driver.advance(2);
  EXPECT_EQ(capturesOver(2), 6u);
}

}  // namespace
}  // namespace brellow
