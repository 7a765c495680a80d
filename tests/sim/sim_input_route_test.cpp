// The road of a mouse event through the simulated desktop, beyond what scripts cover: the one
// table of mouse event types every part reads, title-bar drags, choosing an entry of an open
// menu with the pointer, and the change signals a picture of the screen redraws from.

#include "platform/sim/script/sim_input_route.h"

#include <gtest/gtest.h>

#include <set>

#include "base/virtual_dispatch.h"
#include "platform/sim/script/scenario_driver.h"
#include "sim/default_session.h"

namespace brellow {
namespace {

class SimInputRouteTest : public ::testing::Test {
 protected:
  VirtualDispatch dispatch;
  SimDesktop desktop{dispatch, testing::defaultSessionConfig()};
  ScenarioDriver driver{desktop, dispatch};

  // The session lists windows from front to back, so the first one on screen is the front-most. If
  // there is none, the test is marked as failed and goes on with an empty state.
  SimWindowState frontWindow() {
    for (const auto& w : desktop.session.windows())
      if (w.onScreen) return w;
    ADD_FAILURE() << "no window on screen";
    return {};
  }
};

// Each button's press, release and drag is one event, read back as that button and action (the
// middle and later buttons share the "other" types and differ by button number); a window's
// content hears a drag as a move, and nothing of a tap's notice.
TEST(MouseEvents, EachEventReadsBackAsItsButtonAndAction) {
  for (const MouseButton button :
       {MouseButton::left, MouseButton::right, MouseButton::middle, MouseButton::other}) {
    for (const MouseAction action : {MouseAction::press, MouseAction::release, MouseAction::drag}) {
      const CGEvent event = mouseEvent(button, action, {1, 2});
      SCOPED_TRACE(std::string(mouseButtonName(button)) + " " +
                   std::to_string(static_cast<int>(event.type)));
      EXPECT_NE(event.type, CGEventType::null);
      EXPECT_EQ(mouseEventKind(event), (MouseEventKind{button, action}));
      EXPECT_EQ(isMousePress(event.type), action == MouseAction::press);
      EXPECT_EQ(isMouseRelease(event.type), action == MouseAction::release);
    }
  }
  EXPECT_EQ(mouseEvent(MouseButton::middle, MouseAction::press, {}).type,
            CGEventType::otherMouseDown);
  EXPECT_EQ(mouseEventKind(CGEvent{CGEventType::otherMouseDown, {}})->button, MouseButton::other);
  EXPECT_EQ(mouseEventKind(CGEventType::mouseMoved), std::nullopt);
  EXPECT_EQ(pointerEventKind(CGEventType::rightMouseDragged), PointerEvent::Kind::moved);
  EXPECT_EQ(pointerEventKind(CGEventType::otherMouseUp), PointerEvent::Kind::released);
  EXPECT_EQ(pointerEventKind(CGEventType::tapDisabledByTimeout), std::nullopt);
  const CGEvent drag = pointerMoveEvent(std::set{MouseButton::middle, MouseButton::right}, {});
  EXPECT_EQ(drag.type, CGEventType::rightMouseDragged);
  EXPECT_EQ(mouseEventKind(pointerMoveEvent(std::set{MouseButton::middle}, {}))->button,
            MouseButton::middle);
  EXPECT_EQ(pointerMoveEvent(std::set<MouseButton>{}, {}).type, CGEventType::mouseMoved);
}

TEST_F(SimInputRouteTest, DraggingATitleBarMovesTheWindowAndDraggingItsContentDoesNot) {
  const SimWindowState w = frontWindow();
  const GlobalRect f = w.frame;
  // Ten points below the top edge is inside the title bar.
  driver.movePointer({f.midX(), f.minY() + 10});
  driver.press();
  driver.movePointer({f.midX() + 40, f.minY() + 60});
  // The window follows the pointer's distance from the press, not the sum of the moves: it ends 50
  // to the right and 70 - 10 = 60 down.
  driver.movePointer({f.midX() + 50, f.minY() + 70});
  driver.release();
  EXPECT_EQ(desktop.session.window(w.number)->frame,
            GlobalRect(f.minX() + 50, f.minY() + 60, f.width(), f.height()));

  // The same gesture in the window's content only activates it.
  const GlobalRect moved = desktop.session.window(w.number)->frame;
  // The middle of the window is content, so the same gesture must leave the frame alone.
  driver.movePointer({moved.midX(), moved.midY()});
  driver.press();
  driver.movePointer({moved.midX() + 80, moved.midY() + 80});
  driver.release();
  EXPECT_EQ(desktop.session.window(w.number)->frame, moved);
}

TEST_F(SimInputRouteTest, PressAndReleaseOnAnOpenMenusEntryChoosesIt) {
  int preferences = 0;
  auto item = desktop.statusBar.statusItem(kSquareStatusItemLength);
  auto menu = std::make_shared<Menu>();
  menu->items = {MenuItem{.title = "Preferences", .action = [&] { ++preferences; }}};
  item->setMenu(menu);
  const GlobalRect entry(1200, 30, 150, 22);
  // A route of the test's own over the same desktop, so that it can be told where the menu's
  // entries lie.
  SimInputRoute route(desktop, dispatch.clock());
  // Stands in for a drawn menu: it names the entry under the point, and nothing while no menu is
  // open.
  route.setMenuEntryAt([&](GlobalPoint p) -> std::optional<std::string> {
    if (desktop.statusBar.openMenu() && entry.contains(p)) return "Preferences";
    return std::nullopt;
  });
  auto click = [&](GlobalPoint from, GlobalPoint to) {
    route.deliver({CGEventType::leftMouseDown, from});
    route.deliver({CGEventType::leftMouseUp, to});
  };

  item->performClick();
  // Press and release are at different points of the same entry, which spans x from 1200 to 1350,
  // and that still chooses it.
  click({1210, 40}, {1300, 40});
  EXPECT_EQ(route.presses().back().fate, PressRecord::Fate::menuEntry);
  EXPECT_EQ(preferences, 1);
  EXPECT_FALSE(desktop.statusBar.openMenu());

  // Released off the entry: nothing chosen, the menu stays; a press elsewhere closes it.
  item->performClick();
  click({1210, 40}, {600, 400});
  EXPECT_EQ(preferences, 1);
  EXPECT_TRUE(desktop.statusBar.openMenu());
  // The menu is still open from the release that missed, so this press closes it and chooses
  // nothing.
  click({600, 400}, {600, 400});
  EXPECT_EQ(route.presses().back().fate, PressRecord::Fate::closedMenu);
  EXPECT_FALSE(desktop.statusBar.openMenu());
}

TEST_F(SimInputRouteTest, ChangeSignalsFollowChangesNotReads) {
  int session = 0, windows = 0, bar = 0;
  desktop.session.setChangeHandler([&] { ++session; });
  desktop.floatingWindows.setChangeHandler([&] { ++windows; });
  desktop.statusBar.setChangeHandler([&] { ++bar; });

  (void)desktop.session.windows();
  (void)desktop.session.dockItems();
  (void)desktop.statusBar.items();
  // The three reads above must not signal, or a picture that reads while redrawing would set off
  // its own next redraw.
  EXPECT_EQ(session + windows + bar, 0);

  ASSERT_TRUE(desktop.session.hideApplication(frontWindow().pid));
  EXPECT_EQ(session, 1);
  auto window = desktop.floatingWindows.createWindow(ScreenRect(0, 0, 10, 10));
  window->orderFront();
  window->animateAlpha(0, 0.1, TimingCurve::linear, nullptr);
  // Taken before the clock moves, so the check after it sees just the signals the running fade
  // causes.
  const int beforeLanding = windows;
  EXPECT_GE(beforeLanding, 2);
  // Twice the fade's 0.1 seconds, so it has certainly landed.
  dispatch.advance(0.2);
  EXPECT_GT(windows, beforeLanding);  // the fade landed
  auto item = desktop.statusBar.statusItem(kSquareStatusItemLength);
  item->setVisible(false);
  // A lower bound: adding the item and hiding it must both show, without fixing how many signals
  // either gives.
  EXPECT_GE(bar, 2);
}

}  // namespace
}  // namespace brellow
