// The preview with the Dock on another display, through the event taps on the virtual clock:
// the hover on that display's icons, the bar on that display within its visible frame, the
// funnel into it, the exit, and the large image of a window on whichever display holds it, at
// that display's scale. A table across the shipped multi-display sessions, both Dock edges and
// displays of 1x and 2x.
#include <gtest/gtest.h>

#include "dock/dock_icon_cache_manager.h"
#include "preview/large_preview_content.h"
#include "preview/preview_bar_world.h"

namespace brellow {
namespace {

using testing::PreviewBarWorld;

enum class HowItGoes { alreadyThere, byThePointer, byTheSession };

struct DisplayCase {
  const char* name;
  const char* session;
  DockEdge edge;
  std::size_t display;  // where the Dock is
  HowItGoes how;
  GlobalRect displayFrame;  // that display in global coordinates
  const char* application;
  const char* peeked;  // a window of the application, on some display
  double peekedScale;  // that window's display's scale
};

const DisplayCase kCases[] = {
    {"two displays: the Dock stays on the main one",
     "two_displays.json",
     DockEdge::bottom,
     0,
     HowItGoes::alreadyThere,
     {0, 0, 1440, 900},
     "com.apple.Safari",
     "Maps",
     1},
    {"two displays: the pointer rests at the 1x display's bottom edge",
     "two_displays.json",
     DockEdge::bottom,
     1,
     HowItGoes::byThePointer,
     {1440, 0, 1920, 1080},
     "com.apple.Safari",
     "Apple",
     2},
    {"two displays: a right Dock sits at the 1x display's outer edge",
     "two_displays.json",
     DockEdge::right,
     1,
     HowItGoes::alreadyThere,
     {1440, 0, 1920, 1080},
     "com.apple.TextEdit",
     "Shopping List.txt",
     1},
    {"three displays: a bottom Dock on the 1x display to the left (negative x)",
     "three_displays.json",
     DockEdge::bottom,
     1,
     HowItGoes::byTheSession,
     {-1920, 0, 1920, 1080},
     "com.apple.Safari",
     "Weather Forecast",
     2},
    {"three displays: a left Dock at the leftmost display's edge",
     "three_displays.json",
     DockEdge::left,
     1,
     HowItGoes::alreadyThere,
     {-1920, 0, 1920, 1080},
     "com.apple.TextEdit",
     "Shopping List.txt",
     1},
    {"three displays: a right Dock at the rightmost, 2x display's edge",
     "three_displays.json",
     DockEdge::right,
     2,
     HowItGoes::alreadyThere,
     {1440, 0, 2560, 1440},
     "com.apple.Notes",
     "Recipes",
     1},
    {"five displays: the pointer rests at the bottom of the display below the main one",
     "screens.json",
     DockEdge::bottom,
     2,
     HowItGoes::byThePointer,
     {0, 900, 1440, 900},
     "com.apple.Safari",
     "Weather Forecast",
     2},
};

struct DisplaysWorld : PreviewBarWorld {
  explicit DisplaysWorld(const DisplayCase& c)
      : PreviewBarWorld(testing::shippedPreviewSession(c.session)) {
    SimSession& session = p.session;
    SimDockSettings settings = session.dockSettings();
    settings.edge = c.edge;
    session.setDockSettings(settings);
    switch (c.how) {
      case HowItGoes::alreadyThere:
        break;
      case HowItGoes::byThePointer:
        // The middle of the display's bottom row, against an edge no display lies beyond.
        driver.movePointer({c.displayFrame.midX(), c.displayFrame.maxY() - 0.5});
        driver.advance(SimSession::kDockMoveSeconds + 0.05);
        break;
      case HowItGoes::byTheSession:
        EXPECT_EQ(session.moveDockToScreen(c.display), "");
        break;
    }
    EXPECT_EQ(session.dockScreen(), c.display);
    driver.advance(kDockIconRefreshInterval + 0.1);  // the icon map reads the Dock where it is
  }
  ~DisplaysWorld() { printLogOnFailure(); }

  ScreenInfo dockDisplay(const DisplayCase& c) const { return p.session.screens().at(c.display); }
};

TEST(PreviewBarDisplays, TheBarOpensOnTheDocksDisplayWithinItsVisibleFrame) {
  for (const DisplayCase& c : kCases) {
    SCOPED_TRACE(c.name);
    DisplaysWorld w(c);
    const DockPlacement placement = w.services.dockPositionManager().placement();
    ASSERT_EQ(placement.screenFrame, c.displayFrame);
    const GlobalPoint icon = w.iconCentre(c.application);
    ASSERT_TRUE(c.displayFrame.contains(icon));
    ASSERT_TRUE(placement.isInDockBand(icon));

    w.hover(c.application);
    ASSERT_TRUE(w.barShown());
    EXPECT_EQ(w.controller.viewModel()->currentBundleId(), c.application);
    const ScreenRect bar = w.controller.barWindow()->frame();
    const GlobalRect global = w.barGlobalFrame();
    const ScreenRect visible = w.dockDisplay(c).visibleFrame;
    EXPECT_GE(bar.minX(), visible.minX());
    EXPECT_LE(bar.maxX(), visible.maxX());
    EXPECT_GE(bar.minY(), visible.minY());
    EXPECT_LE(bar.maxY(), visible.maxY());
    EXPECT_LE(bar.width(), 0.95 * c.displayFrame.width());
    // Beside the Dock, centred on the icon along its edge.
    switch (c.edge) {
      case DockEdge::bottom:
        // On the Dock, and at least 80 above the display's bottom.
        EXPECT_DOUBLE_EQ(bar.minY(), std::max(visible.minY(), w.dockDisplay(c).frame.minY() + 80));
        EXPECT_DOUBLE_EQ(global.midX(), icon.x);
        break;
      case DockEdge::left:
        EXPECT_DOUBLE_EQ(bar.minX(), visible.minX() + 10);
        EXPECT_DOUBLE_EQ(global.midY(), icon.y);
        break;
      case DockEdge::right:
        EXPECT_DOUBLE_EQ(bar.maxX(), visible.maxX() - 10);
        EXPECT_DOUBLE_EQ(global.midY(), icon.y);
        break;
    }
    EXPECT_TRUE(w.onScreenAgreesWithTheState());
  }
}

TEST(PreviewBarDisplays, ThePointerGoesThroughTheFunnelIntoTheBarAndLeavingClosesIt) {
  for (const DisplayCase& c : kCases) {
    SCOPED_TRACE(c.name);
    DisplaysWorld w(c);
    w.hover(c.application);
    ASSERT_TRUE(w.barShown());
    w.travelIntoTheBar(c.application);
    w.driver.advance(0.5);
    EXPECT_FALSE(w.controller.stateManager().currentState().isHidden());
    EXPECT_EQ(w.controller.stateManager().currentAppBundleId(), c.application);

    // Away to the middle of the Dock's display: closed 0.2 s after the exit.
    w.expectLeavingToCloseTheBar({c.displayFrame.midX(), c.displayFrame.minY() + 200});
    EXPECT_TRUE(w.onScreenAgreesWithTheState());
  }
}

TEST(PreviewBarDisplays, TheLargeImageIsWhereItsWindowIsAtItsDisplaysScale) {
  for (const DisplayCase& c : kCases) {
    SCOPED_TRACE(c.name);
    DisplaysWorld w(c);
    w.hover(c.application);
    ASSERT_TRUE(w.barShown());
    const std::uint32_t peeked = w.number(c.application, c.peeked);
    w.restOnCard(peeked);
    ASSERT_TRUE(w.largeShown());
    const ScreenRect frame = w.largePreview.window()->frame();
    EXPECT_EQ(frame, w.largeFrameFor(peeked));
    const auto* content =
        dynamic_cast<const LargePreviewContent*>(w.largePreview.window()->content().get());
    ASSERT_TRUE(content && content->image());
    EXPECT_EQ(content->image()->pointSize, frame.size);
    EXPECT_EQ(content->image()->width, static_cast<int>(frame.width() * c.peekedScale));
    EXPECT_TRUE(w.onScreenAgreesWithTheState());
  }
}

// A window that reaches past the left edge of its own display keeps its right side in view; a
// window on a display left of the main one (negative x) is not one of them.
TEST(PreviewBarDisplays, TheLargeImageAlignsAgainstItsWindowsOwnDisplay) {
  struct Case {
    const char* application;
    const char* window;
    LargePreviewAlignment alignment;
  } cases[] = {
      {"com.apple.Safari", "Maps", LargePreviewAlignment::topLeft},  // x −1800, on the left display
      {"com.apple.Notes", "Recipes", LargePreviewAlignment::topRight},  // x −2100: past its edge
      {"com.apple.Notes", "Notes", LargePreviewAlignment::topLeft},     // the right display
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    DisplaysWorld w(kCases[3]);  // three displays
    w.hover(c.application);
    ASSERT_TRUE(w.barShown());
    w.restOnCard(w.number(c.application, c.window));
    ASSERT_TRUE(w.largeShown());
    const auto* content =
        dynamic_cast<const LargePreviewContent*>(w.largePreview.window()->content().get());
    ASSERT_TRUE(content);
    EXPECT_EQ(content->alignment(), c.alignment);
    EXPECT_EQ(w.logged(c.alignment == LargePreviewAlignment::topRight
                           ? "📐 Alignment: .alignTopRight (Window left out)"
                           : "📐 Alignment: .alignTopLeft (Window normal or right out)"),
              1u);
  }
}

// With the Dock on another display, the main display's bottom is no Dock: a press there is a
// press elsewhere, which closes the bar; a press in the Dock's band is Dock click handling's
// (a left press beside the icons leaves the bar up).
TEST(PreviewBarDisplays, OnlyTheDocksDisplayHasTheDockBand) {
  DisplaysWorld w(kCases[1]);  // two displays, the Dock on the 1x one
  struct Case {
    const char* name;
    GlobalPoint press;
    bool closes;
  } cases[] = {
      {"the main display's bottom, where the Dock is not", {700, 880}, true},
      {"the Dock display's band beside its icons", {1460, 1050}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    w.hover("com.apple.Safari");
    ASSERT_TRUE(w.barShown());
    w.driver.click(c.press);
    w.driver.advance(0.05);
    EXPECT_EQ(w.controller.stateManager().currentState().isHidden(), c.closes);
    w.leave();
    w.driver.advance(0.5);
  }
}

// The Dock that went to another display is read again once it has slid in there, not only at
// the icon map's next refresh: the first move in its new band asks for it.
TEST(PreviewBarDisplays, TheIconMapFollowsTheDockSoonAfterItMoves) {
  PreviewBarWorld w(testing::shippedPreviewSession("two_displays.json"));
  w.hover("com.apple.Safari");  // the hover monitor has seen the Dock on the main display
  w.leave();
  w.driver.advance(2.0);  // the next periodic refresh is a second away or more
  w.driver.movePointer({2400, 1079.5});
  w.driver.advance(SimSession::kDockMoveSeconds + 0.05);
  ASSERT_EQ(w.p.session.dockScreen(), 1u);
  const auto stale = w.services.dockIconCacheManager().cachedIcons();
  ASSERT_FALSE(stale->empty());
  EXPECT_LT(stale->front().frame.maxX(), 1440);  // still where the Dock was

  w.driver.movePointer({2400, 1060});  // up the new Dock's band
  w.driver.advance(kDockSettleDelay + 0.05);
  const auto icons = w.services.dockIconCacheManager().cachedIcons();
  for (const DockIconInfo& icon : *icons)
    EXPECT_TRUE(GlobalRect(1440, 0, 1920, 1080).contains({icon.frame.midX(), icon.frame.midY()}))
        << icon.bundleId;
  w.hover("com.apple.Safari");
  EXPECT_TRUE(w.barShown());
  EXPECT_GE(w.controller.barWindow()->frame().minX(), 1440);
}

}  // namespace
}  // namespace brellow
