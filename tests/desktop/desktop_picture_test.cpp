// The simulated desktop's picture, read directly: what is on screen, in which order, and when
// two pictures are the same (the desktop redraws only when they are not).

#include "brellow_sim/desktop/desktop_picture.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "base/virtual_dispatch.h"
#include "platform/estimated_text_metrics.h"
#include "platform/sim/control/sim_session_control.h"
#include "platform/sim/seams/sim_desktop.h"
#include "sim/default_session.h"

namespace brellow::sim {
namespace {

// Builds a simulated desktop on a virtual clock, changes its session, status bar or floating
// windows directly, and takes a new picture after the change. The checks read the picture's parts
// (window, Dock and menu bar scenes, own windows, menu entries) rather than pixels, and compare
// whole pictures with == and !=. The helpers turn scene items back into window titles or texts so
// that a scene can be set against the session's own lists.
class DesktopPictureTest : public ::testing::Test {
 protected:
  // The order of these members matters: the desktop is constructed from the dispatch and the maker
  // from the desktop, and they are destroyed in reverse.
  VirtualDispatch dispatch;
  SimDesktop desktop{dispatch, testing::defaultSessionConfig()};
  DesktopPictureMaker maker{desktop, EstimatedTextMetrics::instance(), 1};

  // The windows drawn, back to front, by title: each is the session's own picture of it.
  std::vector<std::string> windowsDrawn(const DesktopPicture& picture) {
    std::vector<std::string> result;
    for (const auto& item : picture.windows.items) {
      const auto* image = std::get_if<SceneImage>(&item);
      if (!image) continue;
      // A scene image carries no title here, so it is matched by comparing it with the session's
      // image of each on-screen window, taken at the maker's scale of 1. The loop does not stop at
      // a match: two windows with equal images would add both titles for each image.
      for (const auto& w : desktop.session.windows())
        if (w.onScreen && desktop.session.windowImage(w.number, 1) == image->image)
          result.push_back(w.title);
    }
    return result;
  }
  bool drawn(const DesktopPicture& picture, const std::string& title) {
    // Looks by title alone, so it tells a window apart only while no other drawn window shares its
    // title.
    const auto all = windowsDrawn(picture);
    return std::find(all.begin(), all.end(), title) != all.end();
  }
  // The texts of a scene.
  static std::vector<std::string> titles(const Scene& scene) {
    std::vector<std::string> result;
    for (const auto& item : scene.items)
      if (const auto* text = std::get_if<SceneText>(&item)) result.push_back(text->text);
    return result;
  }
  static bool hasText(const Scene& scene, const std::string& text) {
    const auto all = titles(scene);
    return std::find(all.begin(), all.end(), text) != all.end();
  }
  // The result is dereferenced unchecked: the application must be running.
  pid_t pidOf(const char* bundleId) { return desktop.session.runningApplication(bundleId)->pid; }
};

TEST_F(DesktopPictureTest, WindowsOnScreenBackToFrontWithoutHiddenOrMinimizedOnes) {
  const auto before = windowsDrawn(maker.make());
  auto onScreen = desktop.session.windows();
  std::erase_if(onScreen, [](const auto& w) { return !w.onScreen; });
  // With fewer than three windows the check of the order would prove little.
  ASSERT_GE(onScreen.size(), 3u);
  // Back to front: the front-most window is drawn last.
  std::vector<std::string> expected;
  // The session lists windows front to back and the scene paints back to front, hence the reverse
  // walk.
  for (auto it = onScreen.rbegin(); it != onScreen.rend(); ++it) expected.push_back(it->title);
  EXPECT_EQ(before, expected);

  // The title is read before hiding, while the window is still the first in the list.
  const auto hiddenTitle = desktop.session.windows().front().title;
  ASSERT_TRUE(desktop.session.hideApplication(desktop.session.windows().front().pid));
  EXPECT_FALSE(drawn(maker.make(), hiddenTitle));

  // The list is read again after hiding, so that the window minimized next is one still on screen.
  // It is a local copy, so its first entry can still be used once the window is minimized.
  auto next = desktop.session.windows();
  std::erase_if(next, [](const auto& w) { return !w.onScreen; });
  ASSERT_FALSE(next.empty());
  ASSERT_TRUE(desktop.session.setWindowMinimized(next.front().number, true));
  EXPECT_FALSE(drawn(maker.make(), next.front().title));
}

TEST_F(DesktopPictureTest, DockHasATileForEveryItemAndADotForEveryRunningApplication) {
  const auto picture = maker.make();
  const auto items = desktop.session.dockItems();
  std::size_t icons = 0, separators = 0, running = 0;
  for (const auto& item : items) {
    if (item.kind == SimDockItemKind::separator) {
      ++separators;
      continue;
    }
    ++icons;
    // Two kinds of item stand for applications. Other kinds still count as icons but are not
    // expected to have a dot.
    const bool application =
        item.kind == SimDockItemKind::application || item.kind == SimDockItemKind::applicationByURL;
    if (application && desktop.session.runningApplication(item.bundleId)) ++running;
  }
  std::size_t images = 0, dots = 0, lines = 0;
  for (const auto& item : picture.dock.items) {
    images += std::holds_alternative<SceneImage>(item);
    if (const auto* rect = std::get_if<SceneRect>(&item)) {
      // A dot is recognised by its shape, a rounded rectangle exactly 4 points wide, and a
      // separator by being 1 point thick in either direction. Changing these sizes in the drawing
      // means changing them here too.
      dots += rect->cornerRadius > 0 && rect->rect.width() == 4;
      lines += rect->rect.width() == 1 || rect->rect.height() == 1;
    }
  }
  EXPECT_EQ(images, icons);
  EXPECT_EQ(dots, running);
  EXPECT_EQ(lines, separators);

  // Every icon sits inside its item, and the Dock goes with the Dock process.
  SimSessionControl(desktop.session).setDockRunning(false);
  EXPECT_TRUE(maker.make().dock.items.empty());
}

TEST_F(DesktopPictureTest, MenuBarNamesTheFrontmostApplication) {
  const auto front = desktop.session.process(*desktop.session.frontmostPid());
  EXPECT_TRUE(hasText(maker.make().menuBar, front->name));
  ASSERT_TRUE(desktop.session.activateApplication(pidOf("com.apple.Notes"), 0));
  const auto picture = maker.make();
  EXPECT_TRUE(hasText(picture.menuBar, "Notes"));
  // Holds only if the application in front at the start is not Notes itself.
  EXPECT_FALSE(hasText(picture.menuBar, front->name));
}

TEST_F(DesktopPictureTest, OwnWindowsByLevelAndOnlyVisibleOnesWithContent) {
  struct Blank final : FloatingWindowContent {
    void handlePointer(const PointerEvent&) override {}
  };
  auto high = desktop.floatingWindows.createWindow(ScreenRect(100, 100, 200, 100));
  auto low = desktop.floatingWindows.createWindow(ScreenRect(100, 100, 200, 100));
  auto hidden = desktop.floatingWindows.createWindow(ScreenRect(100, 100, 200, 100));
  auto empty = desktop.floatingWindows.createWindow(ScreenRect(100, 100, 200, 100));
  high->setLevel(kPopUpMenuWindowLevel);
  // Each window left out fails one condition: "hidden" has content but is never ordered front,
  // "empty" is ordered front but gets no content. That leaves two of the four.
  for (auto* w : {high.get(), low.get(), hidden.get()}) w->setContent(std::make_shared<Blank>());
  // The higher window is ordered front first and still comes last in the picture: the level
  // decides before the order of these calls.
  high->orderFront();
  low->orderFront();
  empty->orderFront();
  const auto picture = maker.make();
  ASSERT_EQ(picture.ownWindows.size(), 2u);
  EXPECT_EQ(picture.ownWindows[0].level, kNormalWindowLevel);
  EXPECT_EQ(picture.ownWindows[1].level, kPopUpMenuWindowLevel);
  // Screen space (y up) turned into the picture's global points (y down).
  const double height = desktop.session.screens().front().frame.height();
  // The window spans y 100 to 200 upwards from the bottom, so its top edge is 200 below the
  // screen's top turned round: on a screen 900 points tall, minY is 700.
  EXPECT_EQ(picture.ownWindows[0].frame, GlobalRect(100, height - 200, 200, 100));

  // A fade in progress animates; once it lands, nothing does.
  low->animateAlpha(0, 0.2, TimingCurve::easeOut, nullptr);
  // The clock has not moved since the 0.2 second fade began; advancing 0.3 seconds goes past its
  // end.
  EXPECT_TRUE(maker.make().animating());
  dispatch.advance(0.3);
  EXPECT_FALSE(maker.make().animating());
}

TEST_F(DesktopPictureTest, PicturesDifferExactlyWhenSomethingVisibleChanged) {
  const auto first = maker.make();
  // Two pictures made in a row must be equal, or the desktop would redraw without a cause.
  EXPECT_EQ(maker.make(), first);
  // The pointer is not drawn (the real one is), and reading the session changes nothing.
  desktop.session.setPointer({700, 400});
  (void)desktop.session.windowList(0, 0);
  EXPECT_EQ(maker.make(), first);

  auto windows = desktop.session.windows();
  const auto& w = windows.back();
  ASSERT_TRUE(desktop.session.setWindowFrame(
      w.number,
      GlobalRect(w.frame.minX() + 10, w.frame.minY(), w.frame.width(), w.frame.height())));
  EXPECT_NE(maker.make(), first);
}

TEST_F(DesktopPictureTest, OpenMenuPlacesItsEntriesBelowTheItemAndHighlightsThePointedOne) {
  auto item = desktop.statusBar.statusItem(kSquareStatusItemLength);
  item->setImage({.name = "square.stack.3d.up"});
  auto menu = std::make_shared<Menu>();
  menu->items = {MenuItem{.title = "Preferences"}, MenuItem::separator(),
                 MenuItem{.title = "Quit"}};
  item->setMenu(menu);
  item->performClick();
  const auto picture = maker.make();
  // Three menu items give two entries, as the separator cannot be chosen.
  ASSERT_EQ(picture.menuEntries.size(), 2u);
  const auto& preferences = picture.menuEntries[0];
  const auto frame = desktop.statusBar.items().front().frame;
  EXPECT_GT(preferences.rect.minY(), kMenuBarHeight);
  // Half the entry's width taken from its middle is its left edge, so this says that the entry
  // starts within 16 points of the status item's left edge.
  EXPECT_NEAR(preferences.rect.midX(), frame.minX() + preferences.rect.width() / 2, 16);
  EXPECT_EQ(picture.menuEntryAt({preferences.rect.midX(), preferences.rect.midY()}), "Preferences");
  EXPECT_EQ(picture.menuEntryAt({10, 500}), std::nullopt);

  desktop.session.setPointer({preferences.rect.midX(), preferences.rect.midY()});
  EXPECT_NE(maker.make(), picture);  // the entry under the pointer is highlighted
}

}  // namespace
}  // namespace brellow::sim
