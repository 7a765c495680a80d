// The preview's views in their windows: the application's bar controller and large preview
// make the bar's and the large image's contents through their factories, and the pointer reaches
// the cards by screen point through the simulated session, as a person's or a script's would. Read
// back from the model, the state manager, the session and the scenes the painters draw.
#include "preview/preview_bar_content.h"

#include <gtest/gtest.h>

#include "platform/sim/script/scenario_driver.h"
#include "preview/large_preview_content.h"
#include "preview/preview_bar_controller.h"
#include "preview/preview_bar_view_model.h"
#include "preview/preview_world.h"
#include "support/scene_items.h"
#include "windows/window_thumbnail_service.h"

namespace brellow {
namespace {

using testing::previewSessionConfig;
using testing::PreviewWorld;

// The default session, or one whose Sketchpad has ten windows on a screen `screenWidth` wide.
SimSessionConfig barSession(bool manyWindows, double screenWidth) {
  SimSessionConfig config = previewSessionConfig(true);
  return manyWindows ? testing::withTenSketches(config, screenWidth) : config;
}

struct BarOnScreen : PreviewWorld {
  explicit BarOnScreen(bool manyWindows = false, double screenWidth = 1000 / 0.95)
      : PreviewWorld(barSession(manyWindows, screenWidth)) {}

  ScenarioDriver driver{p.desktop, p.dispatch};
  // The application's own, with the contents it makes.
  PreviewBarController& controller = services.previewBarController();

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

// What closing a window from the bar leaves behind, for comparing two ways of doing it.
struct Closing {
  bool windowGone = false;
  std::vector<std::string> logLines;  // from the gesture on
  int windowDidClose = 0;             // "WindowDidClose" posts
  std::vector<std::uint32_t> cards;
  double barWidth = 0;
  bool operator==(const Closing&) const = default;
};

// The bar open over Safari's three windows; a gesture on the "Weather Forecast" card.
Closing closeFromTheBar(const std::function<void(BarOnScreen&, std::uint32_t)>& gesture) {
  BarOnScreen world;
  world.show("com.apple.Safari");
  const std::uint32_t weather = world.number("com.apple.Safari", "Weather Forecast");
  Closing result;
  auto token = world.p.notifications.addObserver(
      "WindowDidClose", [&](const Notification&) { ++result.windowDidClose; });
  world.driver.movePointer(world.cardPoint(weather));
  world.newLogLines();
  gesture(world, weather);
  world.p.dispatch.advance(1);
  result.windowGone = !world.p.session.window(weather);
  result.logLines = world.newLogLines();
  for (const WindowInfo& w : world.controller.viewModel()->windows.get())
    result.cards.push_back(w.windowId);
  result.barWidth = world.controller.barWindow()->frame().width();
  return result;
}

TEST(PreviewBarMiddleClick, ClosesTheWindowExactlyAsItsCloseButtonDoes) {
  const Closing byButton = closeFromTheBar([](BarOnScreen& world, std::uint32_t weather) {
    world.driver.click(*world.bar()->closeButtonPoint(weather));
  });
  const Closing byMiddle = closeFromTheBar([](BarOnScreen& world, std::uint32_t weather) {
    world.driver.click(world.cardPoint(weather), MouseButton::middle);
  });
  EXPECT_TRUE(byButton.windowGone);
  EXPECT_EQ(byButton.windowDidClose, 1);
  EXPECT_EQ(byButton.cards.size(), 2u);
  EXPECT_EQ(byButton.barWidth, 2 * 184 - 8 + 40);  // narrowed for two cards
  EXPECT_EQ(PreviewWorld::countStartingWith(byButton.logLines,
                                            "🖱️ User clicked close button for window "),
            1u);
  EXPECT_TRUE(
      PreviewWorld::contains(byButton.logLines, "📏 Window count changed to 2, resizing container"));
  EXPECT_EQ(byMiddle, byButton);

  // The right button and a fourth one leave the window and the bar alone.
  for (const MouseButton button : {MouseButton::right, MouseButton::other}) {
    SCOPED_TRACE(mouseButtonName(button));
    const Closing nothing = closeFromTheBar([button](BarOnScreen& world, std::uint32_t weather) {
      world.driver.click(world.cardPoint(weather), button);
    });
    EXPECT_FALSE(nothing.windowGone);
    EXPECT_EQ(nothing.windowDidClose, 0);
    EXPECT_EQ(nothing.cards.size(), 3u);
    EXPECT_FALSE(PreviewWorld::countStartingWith(nothing.logLines, "🖱️"));
  }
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
    p.dispatch.advance(0.3 + 0.01);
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

  // The pointer never moved: the strip moved under it, and the hover (with its close button
  // and, once it rests, the large preview) is on the card now under the pointer.
  const GlobalPoint pointer = p.session.pointer();
  std::optional<std::uint32_t> under;
  for (const WindowInfo& w : windows) {
    const auto at = content->cardPoint(w.windowId);
    if (at && std::abs(at->x - pointer.x) < 88) under = w.windowId;
  }
  ASSERT_TRUE(under);
  EXPECT_NE(*under, first);
  EXPECT_EQ(controller.viewModel()->hoveredWindowId.get(), under);
  EXPECT_TRUE(content->closeButtonPoint(*under));
  EXPECT_FALSE(content->closeButtonPoint(first));
  p.dispatch.advance(0.3);
  EXPECT_EQ(services.largePreview().currentPeekWindowId(), under);
}

// Ten windows on a 1920-point screen: the strip (10 cards of 176, 9 gaps of 8, 2 × 20 of
// padding: 1872 points) is wider than the bar (95% of the screen: 1824), so it scrolls, and
// the fade masks say so at whichever end more cards lie.
TEST(PreviewBarFadeMasks, TenWindowsOnA1920PointScreenScrollAndShowTheirMasks) {
  BarOnScreen w(true, 1920);
  w.show("com.example.Sketchpad");
  const auto content = w.bar();
  ASSERT_TRUE(content);
  const Size size = w.controller.barWindow()->frame().size;
  EXPECT_EQ(size.width, 1824);
  const PreviewBarView& view = content->view();
  EXPECT_EQ(view.layout().stripWidth(10), 1872);
  EXPECT_EQ(view.layout().maxScrollOffset(10, size.width), 48);
  PreviewBarViewModel& model = *w.controller.viewModel();
  EXPECT_FALSE(model.canScrollLeft.get());
  EXPECT_TRUE(model.canScrollRight.get());
  // The masks are the scene's gradients.
  auto masks = [&] {
    std::vector<ViewRect> rects;
    for (const SceneItem& item : content->scene(size, w.now()).items)
      if (const auto* gradient = std::get_if<SceneGradient>(&item)) rects.push_back(gradient->rect);
    return rects;
  };
  EXPECT_EQ(masks(),
            std::vector<ViewRect>{PreviewBarLayout::rightFadeMask(size, content->fadeMaskWidth())});

  // Scrolled to the last card: the strip is at its end, only the left mask is left.
  for (int step = 0; step < 9; ++step) {
    w.p.dispatch.advance(PreviewBarViewModel::scrollPause + 0.01);
    model.handleManualScroll(-3);
  }
  w.p.dispatch.advance(PreviewBarLayout::scrollAnimationDuration);
  EXPECT_EQ(model.scrollTargetId.get(), model.windows.get().back().windowId);
  EXPECT_EQ(view.scrollOffset(size, w.now()), 48);
  EXPECT_TRUE(model.canScrollLeft.get());
  EXPECT_FALSE(model.canScrollRight.get());
  EXPECT_EQ(masks(),
            std::vector<ViewRect>{PreviewBarLayout::leftFadeMask(size, content->fadeMaskWidth())});
}

}  // namespace
}  // namespace brellow
