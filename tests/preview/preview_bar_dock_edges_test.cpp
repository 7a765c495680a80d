// The preview on the three shipped sessions, one per Dock edge (default: a bottom Dock on a
// Retina 1440×900 screen; left_dock: 1280×800 with a second screen; right_dock: Retina
// 1680×1050), through the event taps on the virtual clock: a hover opens the bar beside the
// Dock, centred on the icon along the Dock's edge; the pointer may go from the icon into the
// bar; leaving closes the bar 0.2 s after the exit; resting on a card shows the window's large
// image where the window is.
#include <gtest/gtest.h>

#include "preview/preview_bar_world.h"

namespace brellow {
namespace {

using testing::PreviewBarWorld;

struct EdgeCase {
  const char* session;
  DockPosition edge;
  const char* application;
  const char* peeked;  // the title of the window whose card the pointer rests on
  Size bar;
  // The bar's side away from the screen's edge: its bottom for a bottom Dock (screen
  // coordinates), its left side for a left Dock, its right side for a right Dock.
  double barEdge;
  ScreenRect largeFrame;  // the window's bounds on the primary display, bottom-left based
};

const EdgeCase kEdgeCases[] = {
    // A Dock 64 points deep: the bar keeps 80 points above the bottom.
    {"default.json",
     DockPosition::bottom,
     "com.apple.Safari",
     "Weather Forecast",
     {584, 180},
     80,
     {260, 160, 900, 620}},
    // A Dock 56 points deep: 10 points beside it.
    {"left_dock.json",
     DockPosition::left,
     "com.apple.TextEdit",
     "Notes.txt",
     {400, 180},
     66,
     {200, 300, 600, 400}},
    // A Dock 72 points deep on a 1680-point screen: 1680 − 72 − 10.
    {"right_dock.json",
     DockPosition::right,
     "com.apple.Safari",
     "Maps",
     {400, 180},
     1598,
     {820, 290, 700, 560}},
};

struct EdgeWorld : PreviewBarWorld {
  explicit EdgeWorld(const EdgeCase& c)
      : PreviewBarWorld(testing::shippedPreviewSession(c.session)) {}
  ~EdgeWorld() { printLogOnFailure(); }
};

TEST(PreviewBarDockEdges, AHoverOpensTheBarBesideTheDockCentredOnTheIcon) {
  for (const EdgeCase& c : kEdgeCases) {
    SCOPED_TRACE(c.session);
    EdgeWorld w(c);
    ASSERT_EQ(w.services.dockPositionManager().currentPosition(), c.edge);
    const GlobalPoint icon = w.iconCentre(c.application);
    w.hover(c.application);
    ASSERT_TRUE(w.barShown());
    EXPECT_EQ(w.controller.viewModel()->currentBundleId(), c.application);

    const ScreenRect frame = w.controller.barWindow()->frame();
    const GlobalRect global = w.barGlobalFrame();
    EXPECT_EQ(frame.size, c.bar);
    switch (c.edge) {
      case DockPosition::bottom:
        EXPECT_DOUBLE_EQ(frame.minY(), c.barEdge);
        EXPECT_DOUBLE_EQ(frame.midX(), icon.x);
        break;
      case DockPosition::left:
        EXPECT_DOUBLE_EQ(frame.minX(), c.barEdge);
        EXPECT_DOUBLE_EQ(global.midY(), icon.y);
        break;
      case DockPosition::right:
        EXPECT_DOUBLE_EQ(frame.maxX(), c.barEdge);
        EXPECT_DOUBLE_EQ(global.midY(), icon.y);
        break;
    }
    EXPECT_TRUE(w.onScreenAgreesWithTheState());
  }
}

TEST(PreviewBarDockEdges, ThePointerMayGoIntoTheBarAndLeavingClosesIt0Point2SecondsLater) {
  for (const EdgeCase& c : kEdgeCases) {
    SCOPED_TRACE(c.session);
    EdgeWorld w(c);
    w.hover(c.application);
    ASSERT_TRUE(w.barShown());

    w.travelIntoTheBar(c.application);
    w.driver.advance(0.5);
    // Still open for the application (resting on a card in the middle peeks at its window).
    EXPECT_FALSE(w.controller.stateManager().currentState().isHidden());
    EXPECT_EQ(w.controller.stateManager().currentAppBundleId(), c.application);
    EXPECT_TRUE(w.barShown());

    // Away to the middle of the screen: the exit check runs 0.2 s after the exit.
    w.expectLeavingToCloseTheBar({w.mainWidth() / 2, w.mainHeight() / 2});
    EXPECT_TRUE(w.onScreenAgreesWithTheState());
  }
}

TEST(PreviewBarDockEdges, RestingOnACardShowsTheLargeImageWhereTheWindowIs) {
  for (const EdgeCase& c : kEdgeCases) {
    SCOPED_TRACE(c.session);
    EdgeWorld w(c);
    w.hover(c.application);
    ASSERT_TRUE(w.barShown());
    const std::uint32_t peeked = w.number(c.application, c.peeked);
    w.restOnCard(peeked);
    EXPECT_EQ(w.controller.stateManager().currentState(), PreviewState::peeking(peeked));
    ASSERT_TRUE(w.largeShown());
    EXPECT_EQ(w.services.largePreview().window()->frame(), c.largeFrame);
    EXPECT_EQ(w.logged("📐 Alignment: .alignTopLeft (Window normal or right out)"), 1u);
    EXPECT_TRUE(w.onScreenAgreesWithTheState());
  }
}

}  // namespace
}  // namespace brellow
