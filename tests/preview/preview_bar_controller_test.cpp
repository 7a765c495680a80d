// The preview bar controller and the large preview on the simulated session and the virtual
// clock: where the bar goes, how it comes and goes, what closes it, and the large image of a
// peeked window. The pointer moves through the event taps; the bar's cards are reached through
// the model (the bar's content is the views' business).
#include "preview/preview_bar_controller.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "app/shared_services.h"
#include "diagnostics/debug_logger.h"
#include "dock/dock_position_manager.h"
#include "platform/sim/script/scenario_driver.h"
#include "preview/large_preview.h"
#include "preview/preview_bar_layout.h"
#include "preview/preview_bar_on_screen.h"
#include "preview/preview_bar_view_model.h"
#include "settings/settings_manager.h"
#include "sim/default_session.h"
#include "support/log_lines.h"
#include "support/test_platform.h"

namespace brellow {
namespace {

// ---- Geometry.

// A display at `frame` (screen coordinates) with a 25-point menu bar, the Dock on `edge`
// `dock` points deep.
DockPlacement dockOn(ScreenRect frame, DockPosition edge, double dock, double primaryHeight = 900) {
  ScreenRect v(frame.minX(), frame.minY(), frame.width(), frame.height() - 25);
  if (edge == DockPosition::bottom)
    v = ScreenRect(v.minX(), v.minY() + dock, v.width(), v.height() - dock);
  if (edge == DockPosition::left)
    v = ScreenRect(v.minX() + dock, v.minY(), v.width() - dock, v.height());
  if (edge == DockPosition::right) v = ScreenRect(v.minX(), v.minY(), v.width() - dock, v.height());
  DockPlacement placement;
  placement.edge = edge;
  placement.thickness = dock;
  placement.screen = ScreenInfo{frame, v, 2};
  placement.screenFrame = toGlobalSpace(frame, primaryHeight);
  return placement;
}

struct GeometryCase {
  const char* name;
  int windows;
  DockPlacement dock;
  GlobalPoint anchor;
  ScreenRect expected;
};

TEST(PreviewBarGeometry, SizeAndPlaceBesideEachDockEdgeOnTheDocksDisplay) {
  const ScreenRect main(0, 0, 1440, 900);
  const ScreenRect left(-1920, -180, 1920, 1080);  // global y 0 to 1080
  const ScreenRect above(0, 900, 1280, 800);       // global y −800 to 0
  const ScreenRect right(1440, -300, 1024, 1200);  // global y 0 to 1200, narrow
  const GeometryCase cases[] = {
      {"three windows, centred on the icon",
       3,
       dockOn(main, DockPosition::bottom, 70),
       {700, 870},
       {408, 80, 584, 180}},
      {"twenty windows: 95% of the screen",
       20,
       dockOn(main, DockPosition::bottom, 70),
       {700, 870},
       {16, 80, 1368, 180}},
      {"icon at the left end: kept 10 in",
       3,
       dockOn(main, DockPosition::bottom, 70),
       {40, 870},
       {10, 80, 584, 180}},
      {"icon at the right end: kept 10 in",
       3,
       dockOn(main, DockPosition::bottom, 70),
       {1430, 870},
       {846, 80, 584, 180}},
      {"a deep Dock lifts the bar",
       1,
       dockOn(main, DockPosition::bottom, 120),
       {700, 870},
       {592, 120, 216, 180}},
      {"right Dock", 3, dockOn(main, DockPosition::right, 64), {1400, 450}, {782, 360, 584, 180}},
      {"left Dock", 3, dockOn(main, DockPosition::left, 64), {40, 450}, {74, 360, 584, 180}},
      // 10 below the top would reach 15 points into the menu bar.
      {"left Dock, icon near the top: kept below the menu bar",
       3,
       dockOn(main, DockPosition::left, 64),
       {40, 20},
       {74, 695, 584, 180}},
      {"left Dock, icon near the bottom: 80 above it",
       3,
       dockOn(main, DockPosition::left, 64),
       {40, 890},
       {74, 80, 584, 180}},
      // The Dock's display bounds the width and the place, whatever the main one is.
      {"bottom Dock on the display to the left (negative x)",
       3,
       dockOn(left, DockPosition::bottom, 64),
       {-900, 1050},
       {-1192, -100, 584, 180}},
      {"bottom Dock to the left, icon at its left end: kept 10 inside that display",
       30,
       dockOn(left, DockPosition::bottom, 64),
       {-1900, 1050},
       {-1910, -100, 1824, 180}},
      {"bottom Dock to the left, icon at its right end: not onto the main display",
       3,
       dockOn(left, DockPosition::bottom, 64),
       {-20, 1050},
       {-594, -100, 584, 180}},
      {"left Dock at the left display's outer edge",
       3,
       dockOn(left, DockPosition::left, 56),
       {-1890, 540},
       {-1854, 270, 584, 180}},
      {"bottom Dock on the display above (negative global y)",
       3,
       dockOn(above, DockPosition::bottom, 64),
       {640, -30},
       {348, 980, 584, 180}},
      {"right Dock on a narrow display to the right",
       3,
       dockOn(right, DockPosition::right, 64),
       {2430, 500},
       {1806, 310, 584, 180}},
      // Wider than the room beside the Dock: its left side stays 10 inside the display.
      {"right Dock on a narrow display: 95% of that display's width at most",
       20,
       dockOn(right, DockPosition::right, 64),
       {2430, 100},
       {1450, 695, 972.8, 180}},
      {"no main screen", 20, DockPlacement{}, {700, 870}, {100, 100, 1140, 180}},
  };
  for (const GeometryCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Size size = PreviewBarLayout().barSize(static_cast<std::size_t>(c.windows),
                                                 PreviewBarLayout::maxWidth(c.dock));
    const ScreenPoint origin = PreviewBarLayout::origin(c.anchor, size, c.dock, 900);
    const ScreenRect frame(origin, size);
    EXPECT_NEAR(frame.minX(), c.expected.minX(), 1e-9);
    EXPECT_NEAR(frame.minY(), c.expected.minY(), 1e-9);
    EXPECT_EQ(frame.size, c.expected.size);
    // The bar stays within the visible frame of the Dock's display when it fits there.
    if (c.dock.screen && size.width <= c.dock.screen->visibleFrame.width() - 20) {
      const ScreenRect& v = c.dock.screen->visibleFrame;
      EXPECT_GE(frame.minX(), v.minX());
      EXPECT_LE(frame.maxX(), v.maxX() + 1e-9);
      EXPECT_GE(frame.minY(), v.minY());
      EXPECT_LE(frame.maxY(), v.maxY());
    }
  }
}

// ---- The controller on the session.

struct PreviewBarControllerTest : ::testing::Test {
  explicit PreviewBarControllerTest(
      const SimSessionConfig& config = testing::defaultSessionConfig())
      : p(config) {
    services.start();
    driver.advance(0.05);  // the icon map's first refresh
    controller.start();
  }

  // A display is plugged in at `place`, pressed on at `at`, and unplugged again.
  void pressOnAnotherScreen(SimScreenPlace place, GlobalPoint at) {
    SimScreenSpec screen;
    screen.place = place;
    ASSERT_EQ(p.session.addScreen(screen), "");
    driver.click(at);
    ASSERT_EQ(p.session.removeScreen(p.session.screens().size() - 1), "");
  }

  ~PreviewBarControllerTest() override {
    if (HasFailure())
      for (const auto& line : logLines()) std::printf("  log: %s\n", line.c_str());
  }

  GlobalPoint iconCentre(const char* bundleId) const {
    const GlobalRect frame = p.session.dockItemFrame(bundleId).value_or(GlobalRect{});
    return {frame.midX(), frame.midY()};
  }
  // Rests the pointer on the icon until the bar has faded in.
  void hover(const char* bundleId) {
    driver.movePointer(iconCentre(bundleId));
    driver.advance(0.2);
  }
  bool barShown() const {
    FloatingWindow* bar = controller.barWindow();
    return bar && bar->isVisible() && bar->alpha() > 0;
  }
  // The bar's frame in global (top-left) coordinates.
  GlobalRect barGlobalFrame() const {
    const ScreenRect f = controller.barWindow()->frame();
    return {f.minX(), 900 - f.minY() - f.height(), f.width(), f.height()};
  }
  std::vector<std::string> logLines() {
    return testing::untimedLogLines(services.debugLogger(), p.output);
  }
  std::size_t logged(const std::string& line) {
    const auto lines = logLines();
    return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
  }
  WindowInfo card(const char* title) {
    for (const WindowInfo& w : controller.viewModel()->windows.get())
      if (w.title == title) return w;
    ADD_FAILURE() << "no card " << title;
    return {};
  }

  testing::TestPlatform p;
  SharedServices services{p.platform()};
  PreviewBarController& controller = services.previewBarController();
  ScenarioDriver driver{p.desktop, p.dispatch};
};

TEST_F(PreviewBarControllerTest, AHoverFadesTheBarInBesideTheIcon) {
  const GlobalPoint safari = iconCentre("com.apple.Safari");
  driver.movePointer(safari);
  // The bar comes up once the hover timer (10 ms) has fired and the windows are read, which
  // takes a while longer where calls cost time.
  for (int ms = 0; ms < 1000 && !(controller.barWindow() && controller.barWindow()->isVisible());
       ++ms)
    driver.advance(0.001);
  ASSERT_NE(controller.barWindow(), nullptr);
  EXPECT_TRUE(controller.barWindow()->isVisible());
  // It fades in over 0.08 s.
  driver.advance(0.08 / 2);
  const double halfway = controller.barWindow()->alpha();
  EXPECT_GT(halfway, 0);
  EXPECT_LT(halfway, 1);
  driver.advance(0.08 / 2 + 0.002);
  EXPECT_EQ(controller.barWindow()->alpha(), 1);

  // Safari's three windows, centred on the icon, 80 above the bottom (the Dock is shallower).
  const ScreenRect frame = controller.barWindow()->frame();
  EXPECT_EQ(frame.size, (Size{584, 180}));
  EXPECT_DOUBLE_EQ(frame.midX(), safari.x);
  EXPECT_EQ(frame.minY(), 80);
  EXPECT_EQ(controller.barWindow()->level(), kPopUpMenuWindowLevel);
  EXPECT_EQ(controller.barWindow()->collectionBehavior(), 17u);  // all Spaces, stationary
  EXPECT_FALSE(controller.barWindow()->ignoresMouseEvents());
  // The hover monitor knows where the bar is, in its own coordinates.
  EXPECT_EQ(controller.hoverMonitor().previewBarFrame(), barGlobalFrame());
  EXPECT_TRUE(controller.hoverMonitor().isPreviewBarVisible());
}

TEST_F(PreviewBarControllerTest, LeavingTheDockClosesTheBarUnlessThePointerReachesIt) {
  hover("com.apple.Safari");
  // Out of the Dock band beside the bar (off the safe path, so the exit is reported), then
  // into the bar within 0.2 s: it stays.
  const GlobalRect bar = barGlobalFrame();
  const GlobalPoint beside{bar.maxX() + 20, bar.midY()};
  ASSERT_FALSE(services.dockPositionManager().isInDockBand(beside));
  driver.movePointer(beside);
  driver.advance(0.01);
  ASSERT_FALSE(controller.hoverMonitor().lastHoveredApp());  // the exit was reported
  driver.advance(0.15);
  driver.movePointer({bar.maxX() - 20, bar.midY()});
  driver.advance(0.5);
  EXPECT_FALSE(controller.stateManager().currentState().isHidden());  // peeking at a card
  EXPECT_TRUE(barShown());

  // Back to the Dock, then away over the desktop: closed 0.2 s after the exit, not before.
  hover("com.apple.Safari");
  driver.movePointer({1200, 300});
  driver.advance(0.2 - 0.05);
  EXPECT_TRUE(controller.stateManager().currentState().isShowing());
  driver.advance(0.05 + 0.001);
  EXPECT_TRUE(controller.stateManager().currentState().isHidden());
  // It fades out over 0.1 s.
  EXPECT_TRUE(controller.barWindow()->isVisible());
  driver.advance(0.1);
  EXPECT_FALSE(controller.barWindow()->isVisible());
  EXPECT_EQ(controller.viewModel(), nullptr);
  EXPECT_FALSE(controller.hoverMonitor().isPreviewBarVisible());
}

TEST_F(PreviewBarControllerTest, AShowDuringTheFadeOutKeepsTheBarAndItsModel) {
  hover("com.apple.Safari");
  const auto model = controller.viewModel();
  controller.stateManager().hidePreview();
  driver.advance(0.1 / 2);
  controller.stateManager().showPreview("com.apple.Safari", iconCentre("com.apple.Safari"));
  driver.advance(0.5);
  EXPECT_TRUE(barShown());
  EXPECT_EQ(controller.barWindow()->alpha(), 1);
  EXPECT_EQ(controller.viewModel(), model);
  EXPECT_EQ(logged("📺 Reusing existing VM for com.apple.Safari"), 1u);
}

// The state manager reads the focus once per show, and the set of windows drawn active is its
// own: the bar's model hands that one set to the views, so a change shows without a copy
// queued anywhere.
TEST_F(PreviewBarControllerTest, AShowReadsTheFocusOnceAndTheBarDrawsTheActiveSetAtOnce) {
  hover("com.apple.Safari");
  const auto lines = logLines();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) {
                            return l.rfind("🎯 Synced focus state: Window ", 0) == 0;
                          }),
            1);
  const std::uint32_t apple = card("Apple").windowId;
  EXPECT_EQ(controller.viewModel()->activeWindowIds.get(), std::set<std::uint32_t>{apple});
  const auto content = barContentOnScreen(controller);
  ASSERT_TRUE(content);
  auto activeCards = [&] {
    std::set<std::uint32_t> active;
    for (const ThumbnailCardView& c : content->view().cards())
      if (c.inputs().isActive) active.insert(c.windowId());
    return active;
  };
  EXPECT_EQ(activeCards(), std::set<std::uint32_t>{apple});

  controller.stateManager().setActiveWindowIds({});  // no time passes
  EXPECT_TRUE(controller.viewModel()->activeWindowIds.get().empty());
  EXPECT_TRUE(activeCards().empty());
}

TEST_F(PreviewBarControllerTest, PressesElsewhereCloseTheBarAndPressesInTheBarOrTheDockDoNot) {
  struct Case {
    const char* name;
    std::function<void(PreviewBarControllerTest&)> act;
    bool closes;
  };
  const Case cases[] = {
      {"left press in the bar",
       [](auto& t) {
         t.driver.click({t.barGlobalFrame().midX(), t.barGlobalFrame().midY()});
       },
       false},
      {"left press in the Dock band",
       [](auto& t) {
         t.driver.click({100, 880});
       },
       false},
      {"left press on the desktop",
       [](auto& t) {
         t.driver.click({1300, 200});
       },
       true},
      {"right press on the desktop",
       [](auto& t) {
         t.driver.click({1300, 200}, MouseButton::right);
       },
       true},
      {"a right press in the Dock",
       [](auto& t) { t.p.notifications.post("HidePreviewBarForcefully"); }, true},
      // Beyond the Dock's edge of the main screen, on a screen below it or left of it.
      {"left press on a screen below the main one",
       [](auto& t) {
         t.pressOnAnotherScreen(SimScreenPlace::below, {700, 1300});
       },
       true},
      {"left press on a screen left of the main one",
       [](auto& t) {
         t.pressOnAnotherScreen(SimScreenPlace::left, {-500, 880});
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    hover("com.apple.TextEdit");
    ASSERT_TRUE(controller.stateManager().currentState().isShowing());
    c.act(*this);
    driver.advance(0.05);
    EXPECT_EQ(controller.stateManager().currentState().isHidden(), c.closes);
    controller.stateManager().hidePreview();
    driver.movePointer({720, 400});
    driver.advance(0.5);
  }
}

TEST_F(PreviewBarControllerTest, StartingTwiceStartsOnceAndSwitchedOffDeclines) {
  controller.start();
  EXPECT_EQ(logged("✅ Preview bar controller started"), 1u);

  hover("com.apple.Safari");
  controller.stop();
  EXPECT_FALSE(controller.isStarted());
  EXPECT_EQ(logged("🛑 Preview bar controller stopped"), 1u);
  driver.advance(0.5);
  EXPECT_FALSE(barShown());

  services.settings().hoverPreviewEnabled = false;
  controller.start();
  EXPECT_FALSE(controller.isStarted());
  EXPECT_EQ(logged("⚠️ Hover preview is disabled in settings"), 1u);
  driver.movePointer({720, 400});
  hover("com.apple.TextEdit");
  EXPECT_TRUE(controller.stateManager().currentState().isHidden());
  EXPECT_FALSE(barShown());
}

TEST_F(PreviewBarControllerTest, ANewWindowCountResizesTheBarAboutTheSameIcon) {
  hover("com.apple.Safari");
  const double centre = controller.barWindow()->frame().midX();
  controller.viewModel()->closeWindow(card("Weather Forecast"));
  // Over 0.2 s.
  driver.advance(0.2 / 2);
  const double midway = controller.barWindow()->frame().width();
  EXPECT_GT(midway, 400);
  EXPECT_LT(midway, 584);
  driver.advance(0.2 / 2 + 0.001);
  EXPECT_EQ(controller.barWindow()->frame().size, (Size{400, 180}));
  EXPECT_DOUBLE_EQ(controller.barWindow()->frame().midX(), centre);
  // The hover monitor has the target frame from the start of the animation.
  EXPECT_EQ(controller.hoverMonitor().previewBarFrame(), barGlobalFrame());
  EXPECT_EQ(logged("📏 Window count changed to 2, resizing container"), 1u);
}

// ---- The large preview.

// TextEdit has two more windows: "Placed" at (100, 50, 800, 600) and "Left out" reaching 200
// points past the left edge of the screen.
SimSessionConfig largePreviewSession() {
  SimSessionConfig config = testing::defaultSessionConfig();
  for (SimApplicationSpec& app : config.applications) {
    if (app.bundleId != "com.apple.TextEdit") continue;
    SimWindowSpec placed;
    placed.title = "Placed";
    placed.frame = {100, 50, 800, 600};
    SimWindowSpec leftOut = placed;
    leftOut.title = "Left out";
    leftOut.frame = {-200, 50, 800, 600};
    app.windows.push_back(placed);
    app.windows.push_back(leftOut);
  }
  return config;
}

struct LargePreviewTest : PreviewBarControllerTest {
  LargePreviewTest() : PreviewBarControllerTest(largePreviewSession()) {}
  void open() { hover("com.apple.TextEdit"); }
  // The pointer rests on the card long enough for the peek and its capture.
  void rest(const char* title) {
    controller.viewModel()->hoverWindow(card(title), true);
    driver.advance(0.3);
  }
  void leave(const char* title) { controller.viewModel()->hoverWindow(card(title), false); }
  FloatingWindow* large() { return services.largePreview().window(); }
};

TEST_F(LargePreviewTest, TheImageCoversTheWindowWhereItIs) {
  struct Case {
    const char* title;
    ScreenRect frame;
    const char* alignmentLine;
  };
  const Case cases[] = {
      {"Placed", {100, 250, 800, 600}, "📐 Alignment: .alignTopLeft (Window normal or right out)"},
      {"Left out", {-200, 250, 800, 600}, "📐 Alignment: .alignTopRight (Window left out)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    open();
    rest(c.title);
    ASSERT_TRUE(controller.stateManager().currentState().isPeeking());
    ASSERT_NE(large(), nullptr);
    EXPECT_TRUE(large()->isVisible());
    EXPECT_EQ(large()->frame(), c.frame);
    EXPECT_EQ(large()->level(), 3);  // the floating level, below the bar's 101
    EXPECT_TRUE(large()->ignoresMouseEvents());
    EXPECT_EQ(large()->collectionBehavior(), 73u);  // all Spaces, transient, out of the cycle
    EXPECT_GE(logged(c.alignmentLine), 1u);
    controller.stateManager().hidePreview();
    driver.movePointer({720, 400});
    driver.advance(0.5);
  }
}

TEST_F(LargePreviewTest, MovingToTheNextCardSwapsTheImageWithoutHidingTheWindow) {
  open();
  rest("Placed");
  FloatingWindow* window = large();
  ASSERT_NE(window, nullptr);
  leave("Placed");
  controller.viewModel()->hoverWindow(card("Shopping List.txt"), true);
  // The next peek starts 0.1 s after entering, inside the 0.15 s grace period: never hidden.
  for (int step = 0; step < 6; ++step) {
    driver.advance(0.025);
    EXPECT_TRUE(window->isVisible()) << step;
  }
  driver.advance(0.2);
  EXPECT_EQ(large(), window);  // one long-lived window
  EXPECT_EQ(services.largePreview().currentPeekWindowId(), card("Shopping List.txt").windowId);

  // Leaving for good: gone after the grace period.
  leave("Shopping List.txt");
  driver.advance(0.15 + 0.01);
  EXPECT_FALSE(window->isVisible());
}

// Back on the same card before the 0.15 s grace period runs out (its peek starts 0.1 s after
// entering): the pending hide is dropped and the image stays, without a new capture. Back
// only after the grace period: the image went and a new capture brings it back.
TEST_F(LargePreviewTest, BackOnTheSameCardWithinTheGracePeriodTheImageStaysWithoutANewCapture) {
  // Only the large preview's captures are counted: the bar's live thumbnails stay as they are.
  services.settings().setLiveThumbnailsEnabled(false);
  open();
  rest("Placed");
  FloatingWindow* window = large();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(window->isVisible());
  const std::uint32_t placed = card("Placed").windowId;
  for (const double away : {0.02, 0.2}) {
    SCOPED_TRACE(away);
    const int captures = p.control.captureCount();
    leave("Placed");
    driver.advance(away);
    controller.viewModel()->hoverWindow(card("Placed"), true);
    bool hidden = false;
    for (int step = 0; step < 12; ++step) {
      driver.advance(0.025);
      hidden = hidden || !window->isVisible();
    }
    EXPECT_EQ(hidden, away > 0.15);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(services.largePreview().currentPeekWindowId(), placed);
    EXPECT_EQ(p.control.captureCount(), captures + (away > 0.15 ? 1 : 0));
  }
}

TEST_F(LargePreviewTest, AClickFadesTheImageOutAndKeepsTheBar) {
  open();
  rest("Placed");
  controller.viewModel()->clickWindow(card("Placed"));
  // Over 0.25 s.
  driver.advance(0.25 / 2);
  ASSERT_TRUE(large()->isVisible());
  EXPECT_GT(large()->alpha(), 0);
  EXPECT_LT(large()->alpha(), 1);
  driver.advance(0.25 / 2 + 0.001);
  EXPECT_FALSE(large()->isVisible());
  EXPECT_TRUE(controller.stateManager().currentState().isShowing());
  EXPECT_TRUE(barShown());
}

// The pointer moves on from a clicked card while its image dissolves, to the next card or back
// onto the same one: the peek that starts then shows its image, which the end of the fade
// leaves alone.
TEST_F(LargePreviewTest, APeekDuringTheFadeAfterAClickShowsItsImage) {
  struct Case {
    const char* next;
    ScreenRect frame;
  };
  const Case cases[] = {{"Shopping List.txt", {420, 260, 640, 480}},
                        {"Placed", {100, 250, 800, 600}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.next);
    open();
    rest("Placed");
    controller.viewModel()->clickWindow(card("Placed"));
    driver.advance(0.05);
    leave("Placed");
    controller.viewModel()->hoverWindow(card(c.next), true);
    driver.advance(LargePreview::seamlessExitDuration + 0.3);
    ASSERT_TRUE(controller.stateManager().currentState().isPeeking());
    EXPECT_EQ(services.largePreview().currentPeekWindowId(), card(c.next).windowId);
    ASSERT_NE(large(), nullptr);
    EXPECT_TRUE(large()->isVisible());
    EXPECT_EQ(large()->alpha(), 1);
    EXPECT_EQ(large()->frame(), c.frame);
    EXPECT_NE(large()->content(), nullptr);
    controller.stateManager().hidePreview();
    driver.movePointer({720, 400});
    driver.advance(0.5);
  }
}

// Clicks on the cards of a bar that is fading out (the preview was hidden while the pointer
// rested on it): the second click's fade of the image replaces the first, whose end finds the
// preview hidden and takes the bar away. The model is let go only once those fades have run
// out, never inside the click that set them off (nothing holds it but the controller and the
// bar's content).
TEST_F(LargePreviewTest, ClicksOnAFadingBarLetGoOfItsModelOnlyAfterwards) {
  open();
  rest("Placed");
  PreviewBarViewModel* model = controller.viewModel().get();
  const WindowInfo placed = card("Placed"), shopping = card("Shopping List.txt");
  controller.stateManager().hidePreview();
  model->clickWindow(placed);
  model->clickWindow(shopping);
  EXPECT_EQ(controller.viewModel().get(), model);
  EXPECT_EQ(model->bumpTriggers.get().size(), 2u);
  EXPECT_EQ(p.session.window(shopping.windowId)->zIndex, 0);

  driver.advance(LargePreview::seamlessExitDuration + 0.1);
  EXPECT_EQ(controller.viewModel(), nullptr);
  EXPECT_FALSE(barShown());
  EXPECT_FALSE(large()->isVisible());
  EXPECT_TRUE(controller.stateManager().currentState().isHidden());
  EXPECT_FALSE(controller.hoverMonitor().isPreviewBarVisible());
}

TEST_F(LargePreviewTest, SwitchedOffNoImageIsShownButThePeekStillCounts) {
  services.settings().enableOriginalPreview = false;
  open();
  rest("Placed");
  EXPECT_TRUE(controller.stateManager().currentState().isPeeking());
  EXPECT_TRUE(large() == nullptr || !large()->isVisible());
}

}  // namespace
}  // namespace brellow
