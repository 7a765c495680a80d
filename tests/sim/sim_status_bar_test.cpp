// The simulated menu bar's status items: where they sit, which clicks send their action, and
// the pop-up menu a click opens until an entry is chosen or a press elsewhere closes it.
#include "platform/sim/seams/sim_status_bar.h"

#include <gtest/gtest.h>

#include "base/virtual_dispatch.h"
#include "platform/sim/seams/sim_desktop.h"

namespace brellow {
namespace {

struct StatusBarTest : ::testing::Test {
  VirtualDispatch dispatch;
  SimDesktop desktop{dispatch};  // one 1440-point-wide screen
  SimStatusBar& bar = desktop.statusBar;
  int actions = 0;

  bool mouse(CGEventType type, GlobalPoint at) { return bar.handleMouse(CGEvent{type, at}); }
  // Press and release: whether the bar took them.
  std::pair<bool, bool> click(GlobalPoint at, bool right = false) {
    return {mouse(right ? CGEventType::rightMouseDown : CGEventType::leftMouseDown, at),
            mouse(right ? CGEventType::rightMouseUp : CGEventType::leftMouseUp, at)};
  }
  MenuRef menu(std::vector<std::string>* chosen) {
    auto m = std::make_shared<Menu>();
    m->items.push_back({.title = "First", .action = [chosen] { chosen->push_back("First"); }});
    m->items.push_back(MenuItem::separator());
    m->items.push_back({.title = "Quit", .standardAction = MenuItem::StandardAction::terminate});
    return m;
  }
};

TEST_F(StatusBarTest, VisibleItemsSitLeftOfTheSystemsItemsTheFirstMadeRightmost) {
  auto first = bar.statusItem(kSquareStatusItemLength);
  auto second = bar.statusItem(40);
  auto items = bar.items();
  EXPECT_EQ(items[0].frame, GlobalRect(1440 - 150 - 22, 0, 22, kMenuBarHeight));
  EXPECT_EQ(items[1].frame, GlobalRect(1440 - 150 - 22 - 40, 0, 40, kMenuBarHeight));
  first->setVisible(false);  // a hidden item takes no place
  items = bar.items();
  EXPECT_TRUE(items[0].frame.isEmpty());
  EXPECT_EQ(items[1].frame, GlobalRect(1440 - 150 - 40, 0, 40, kMenuBarHeight));
  second.reset();
  EXPECT_EQ(bar.items().size(), 1u);
}

TEST_F(StatusBarTest, TheActionGoesOnAReleaseOverTheSameItemOfAButtonItAskedFor) {
  auto item = bar.statusItem(kSquareStatusItemLength);
  item->setAction([this] { ++actions; }, kStatusItemLeftMouseUp);
  const GlobalPoint on = bar.items()[0].frame.origin;
  EXPECT_EQ(click({on.x + 5, 5}), std::make_pair(true, true));
  EXPECT_EQ(actions, 1);
  EXPECT_EQ(click({on.x + 5, 5}, true), std::make_pair(true, true));  // right: not asked for
  EXPECT_EQ(actions, 1);
  // Pressed on the item, released elsewhere: no action.
  EXPECT_TRUE(mouse(CGEventType::leftMouseDown, {on.x + 5, 5}));
  EXPECT_TRUE(mouse(CGEventType::leftMouseUp, {600, 5}));
  EXPECT_EQ(actions, 1);
  // Elsewhere in the menu bar: not the bar's.
  EXPECT_EQ(click({600, 5}), std::make_pair(false, false));
  // Hidden: no click reaches it.
  item->setVisible(false);
  EXPECT_EQ(click({on.x + 5, 5}), std::make_pair(false, false));
  EXPECT_EQ(actions, 1);
}

TEST_F(StatusBarTest, AnAttachedMenuOpensOnClickAndAPressAnywhereClosesIt) {
  std::vector<std::string> chosen;
  auto item = bar.statusItem(kSquareStatusItemLength);
  item->setMenu(menu(&chosen));
  item->performClick();
  ASSERT_TRUE(bar.openMenu());
  EXPECT_EQ(bar.openMenu()->itemFrame, bar.items()[0].frame);
  // The press that closes the menu is taken with its release, even over a window.
  EXPECT_EQ(click({700, 400}), std::make_pair(true, true));
  EXPECT_FALSE(bar.openMenu());
  EXPECT_TRUE(chosen.empty());
  EXPECT_EQ(click({700, 400}), std::make_pair(false, false));
}

TEST_F(StatusBarTest, ChoosingAnEntryClosesTheMenuThenActsAndQuitGoesToTheHost) {
  std::vector<std::string> chosen;
  int terminated = 0;
  bar.setTerminateHandler([&] {
    EXPECT_FALSE(bar.openMenu());
    ++terminated;
  });
  auto item = bar.statusItem(kSquareStatusItemLength);
  item->setMenu(menu(&chosen));
  EXPECT_FALSE(bar.chooseMenuItem("First"));  // nothing open
  item->performClick();
  EXPECT_FALSE(bar.chooseMenuItem("Missing"));
  EXPECT_FALSE(bar.chooseMenuItem(""));  // the separator is no entry
  EXPECT_TRUE(bar.openMenu());
  EXPECT_TRUE(bar.chooseMenuItem("First"));
  EXPECT_EQ(chosen, std::vector<std::string>{"First"});
  EXPECT_FALSE(bar.openMenu());
  item->performClick();
  EXPECT_TRUE(bar.chooseMenuItem("Quit"));
  EXPECT_EQ(terminated, 1);
  EXPECT_EQ(bar.terminateRequests(), 1);
}

TEST_F(StatusBarTest, AMenuDoesNotOutliveItsItemOrItsItemsVisibility) {
  std::vector<std::string> chosen;
  auto item = bar.statusItem(kSquareStatusItemLength);
  item->setMenu(menu(&chosen));
  item->performClick();
  item->setVisible(false);
  EXPECT_FALSE(bar.openMenu());
  item->performClick();  // hidden: opens nothing
  EXPECT_FALSE(bar.openMenu());
  item->setVisible(true);
  item->performClick();
  item.reset();
  EXPECT_FALSE(bar.openMenu());
}

}  // namespace
}  // namespace brellow
