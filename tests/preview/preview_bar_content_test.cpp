// The preview's views in their windows: the bar controller makes the bar's and the large
// preview's contents through its factories, and the pointer reaches the cards by screen point
// through the simulated session, as a person's or a script's would. Read back from the model,
// the state manager, the session and the scenes the painters draw.
#include "preview/preview_bar_content.h"

#include <gtest/gtest.h>

#include "dock/sky_light.h"
#include "dock/window_manager.h"
#include "platform/sim/script/scenario_driver.h"
#include "preview/large_preview_content.h"
#include "preview/preview_bar_controller.h"
#include "preview/preview_bar_geometry.h"
#include "preview/preview_bar_view_model.h"
#include "preview/preview_world.h"
#include "support/scene_items.h"
#include "windows/window_thumbnail_service.h"

namespace brellow {
namespace {

using testing::previewSessionConfig;
using testing::PreviewWorld;

// The default session, or one whose Sketchpad has ten windows (more than a 1000-point bar
// holds).
SimSessionConfig barSession(bool manyWindows) {
  SimSessionConfig config = previewSessionConfig(true);
  if (!manyWindows) return config;
  config.screens = {SimScreenSpec{{1000 / 0.95, 800}, 2}};
  for (SimApplicationSpec& app : config.applications) {
    if (app.bundleId != "com.example.Sketchpad") continue;
    app.windows.clear();
    for (int i = 0; i < 10; ++i)
      app.windows.push_back({.title = "Sketch " + std::to_string(i + 1),
                             .frame = {40.0 + 10 * i, 40.0 + 10 * i, 500, 400}});
  }
  return config;
}

struct BarOnScreen : PreviewWorld {
  explicit BarOnScreen(bool manyWindows = false) : PreviewWorld(barSession(manyWindows)) {}

  ScenarioDriver driver{p.desktop, p.dispatch};
  PreviewBarController controller{{
      .dispatch = p.dispatch,
      .notifications = p.notifications,
      .eventTaps = p.desktop.eventTaps,
      .eventMonitors = p.desktop.eventMonitors,
      .floatingWindows = p.desktop.floatingWindows,
      .screens = p.desktop.screens,
      .windowServer = p.desktop.windowServer,
      .workspace = p.desktop.workspace,
      .accessibility = p.accessibility,
      .processManager = p.desktop.processManager,
      .application = p.desktop.currentApplication,
      .skyLight = services.skyLight(),
      .captureManager = services.screenCaptureManager(),
      .windows = services.windowThumbnailService(),
      .windowManager = services.windowManager(),
      .settings = services.settings(),
      .dockPosition = services.dockPositionManager(),
      .iconMap = services.dockIconCacheManager(),
      .log = services.debugLogger(),
      // As the application makes them.
      .makeBarContent =
          [this](std::shared_ptr<PreviewBarViewModel> model) {
            return std::make_shared<PreviewBarContent>(
                std::move(model),
                PreviewBarContent::Dependencies{p.dispatch.clock(), p.desktop.eventMonitors,
                                                p.desktop.screens});
          },
      .makeLargePreviewContent =
          [](ImageRef image, LargePreviewAlignment alignment) {
            return std::make_shared<LargePreviewContent>(std::move(image), alignment);
          },
  }};

  // Shows the bar over the application's Dock icon, as a hover on the icon does, and lets it
  // fade in.
  void show(const char* bundleId) {
    controller.stateManager().showPreview(bundleId, {400, 870});
    p.dispatch.advance(0.1);
  }
  std::shared_ptr<PreviewBarContent> bar() {
    FloatingWindow* window = controller.barWindow();
    return window ? std::dynamic_pointer_cast<PreviewBarContent>(window->content()) : nullptr;
  }
  GlobalPoint cardPoint(std::uint32_t windowId) {
    const auto point = bar()->cardPoint(windowId);
    EXPECT_TRUE(point) << windowId;
    return point.value_or(GlobalPoint{});
  }
  int barDisplayRequests() {
    for (const auto& w : p.desktop.floatingWindows.windows())
      if (w.level == kPopUpMenuWindowLevel) return w.displayRequests;
    return 0;
  }
  std::shared_ptr<LargePreviewContent> largePreview() {
    for (const auto& w : p.desktop.floatingWindows.windows())
      if (auto content = std::dynamic_pointer_cast<LargePreviewContent>(w.content);
          content && w.visible)
        return content;
    return nullptr;
  }
  double now() { return p.dispatch.clock().now(); }
};

struct PreviewBarContentTest : ::testing::Test, BarOnScreen {};

TEST_F(PreviewBarContentTest, TheControllersWindowShowsTheBarOverItsModel) {
  show("com.apple.Safari");
  const auto content = bar();
  ASSERT_TRUE(content);
  EXPECT_EQ(content->viewModel(), controller.viewModel());
  EXPECT_TRUE(content->isMonitoringScroll());
  // Placed in the window, it has appeared: the model scrolls to the first window.
  EXPECT_EQ(controller.viewModel()->scrollTargetId.get(), number("com.apple.Safari", "Apple"));

  // The window is as large as the bar's layout for its cards, and every card shows in it.
  const ScreenRect frame = controller.barWindow()->frame();
  EXPECT_EQ(frame.size, content->view().barSize(controller.viewModel()->maxWidth()));
  const Scene scene = content->scene(frame.size, now());
  const auto cards = testing::idGroupsOf(scene);
  ASSERT_EQ(cards.size(), 3u);
  for (const SceneGroup& card : cards) {
    EXPECT_EQ(testing::itemsOf<SceneImage>(card).size(), 1u) << card.id;
    const auto cardFrame = content->cardFrame(static_cast<std::uint32_t>(card.id));
    ASSERT_TRUE(cardFrame) << card.id;
    EXPECT_TRUE(ViewRect(ViewPoint{0, 0}, frame.size).contains(cardFrame->origin));
  }
  EXPECT_TRUE(testing::itemsOf<SceneGradient>(scene).empty());

  // Hidden: the window lets go of the content, and the capture of its scroll monitor.
  controller.hidePreviewBar();
  p.dispatch.advance(0.2);
  EXPECT_FALSE(bar());
  EXPECT_FALSE(content->isMonitoringScroll());
}

TEST(PreviewBarContentSizes, TheLayoutAndTheWindowAgreeOnTheBarsSize) {
  const PreviewBarLayout layout;
  for (const int count : {1, 2, 3, 7, 12})
    for (const double maxWidth : {1000.0, 1368.0})
      EXPECT_EQ(layout.barSize(static_cast<std::size_t>(count), maxWidth),
                previewBarSize(count, maxWidth))
          << count << " windows, at most " << maxWidth;
}

TEST_F(PreviewBarContentTest, ThePointerAtACardsPointHoversPeeksAndClicksIt) {
  show("com.apple.Safari");
  const std::uint32_t apple = number("com.apple.Safari", "Apple");
  const std::uint32_t brellow = number("com.apple.Safari", "Brellow – Dock previews");
  const int drawn = barDisplayRequests();

  driver.movePointer(cardPoint(apple));
  EXPECT_EQ(controller.viewModel()->hoveredWindowId.get(), apple);
  EXPECT_GT(barDisplayRequests(), drawn);  // the hover is drawn
  // Straight on to the next card: the hover moves without an empty moment.
  driver.movePointer(cardPoint(brellow));
  EXPECT_EQ(controller.viewModel()->hoveredWindowId.get(), brellow);
  EXPECT_TRUE(bar()->closeButtonPoint(brellow));
  EXPECT_FALSE(bar()->closeButtonPoint(apple));

  // Resting there peeks: the large preview shows the window's picture.
  p.dispatch.advance(0.3);
  const auto large = largePreview();
  ASSERT_TRUE(large);
  ASSERT_TRUE(large->image());
  EXPECT_EQ(large->image()->pointSize, window(brellow).frame.size);

  driver.click(cardPoint(brellow));
  p.dispatch.advance(0.5);
  EXPECT_EQ(frontmost(), "com.apple.Safari");
  EXPECT_EQ(driver.windowStates().front().number, brellow);
  for (const PressRecord& press : driver.presses())
    EXPECT_EQ(press.fate, PressRecord::Fate::ownWindow);
}

TEST_F(PreviewBarContentTest, TheCloseButtonClosesTheWindowAndItsCardGoes) {
  show("com.apple.Safari");
  const std::uint32_t weather = number("com.apple.Safari", "Weather Forecast");
  driver.movePointer(cardPoint(weather));
  const auto close = bar()->closeButtonPoint(weather);
  ASSERT_TRUE(close);
  driver.click(*close);
  p.dispatch.advance(1);
  EXPECT_FALSE(p.session.window(weather));
  EXPECT_EQ(controller.viewModel()->windows.get().size(), 2u);
  EXPECT_EQ(testing::idGroupsOf(bar()->scene(controller.barWindow()->frame().size, now())).size(),
            2u);
  EXPECT_FALSE(bar()->cardPoint(weather));
}

struct PreviewBarScrollTest : ::testing::Test, BarOnScreen {
  PreviewBarScrollTest() : BarOnScreen(true) {}
};

TEST_F(PreviewBarScrollTest, TheWheelOverTheBarScrollsItsCardsAndGoesOnElsewhere) {
  show("com.example.Sketchpad");
  const auto content = bar();
  ASSERT_TRUE(content);
  const Size size = controller.barWindow()->frame().size;
  EXPECT_NEAR(size.width, 1000, 1e-9);
  const auto& windows = controller.viewModel()->windows.get();
  ASSERT_EQ(windows.size(), 10u);
  const std::uint32_t first = windows[0].windowId, second = windows[1].windowId;
  EXPECT_EQ(content->view().scrollOffset(size, now()), 0);
  EXPECT_TRUE(content->view().showsRightMask());
  EXPECT_FALSE(content->view().showsLeftMask());

  // Beside the bar the wheel is not the bar's.
  driver.movePointer({5, 5});
  driver.scroll(-3);
  EXPECT_EQ(controller.viewModel()->scrollTargetId.get(), first);

  // Over it, each turn of a vertical wheel steps to the next card, and the strip scrolls to
  // centre it.
  driver.movePointer(cardPoint(first));
  driver.scroll(-3);
  EXPECT_EQ(controller.viewModel()->scrollTargetId.get(), second);
  for (int turn = 0; turn < 4; ++turn) {
    p.dispatch.advance(PreviewBarViewModel::scrollPause + 0.01);
    driver.scroll(-3);
  }
  EXPECT_EQ(controller.viewModel()->scrollTargetId.get(), windows[5].windowId);
  p.dispatch.advance(PreviewBarLayout::scrollAnimationDuration);
  const double offset = content->view().scrollOffset(size, now());
  EXPECT_EQ(offset, content->view().layout().centringOffset(5, 10, size.width));
  EXPECT_GT(offset, 0);
  EXPECT_TRUE(content->view().showsLeftMask());
  EXPECT_TRUE(content->view().showsRightMask());
  EXPECT_EQ(testing::itemsOf<SceneGradient>(content->scene(size, now())).size(), 2u);
}

}  // namespace
}  // namespace brellow
