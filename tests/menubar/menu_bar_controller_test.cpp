// The status item, its menu and the settings window's life, on the simulated menu bar and
// desktop: clicks go through the session as a person's would.
#include "menubar/menu_bar_controller.h"

#include <gtest/gtest.h>

#include "menu_bar_world.h"
#include "platform/estimated_text_metrics.h"

namespace brellow {
namespace {

using testing::MenuBarWorld;

// Drives the menu-bar controller on a simulated desktop through status-item clicks, menu choices
// and setting changes, and reads the outcome back from the simulation. Every test builds its own
// MenuBarWorld, and the table tests build one per row, so no state carries over between rows.
// Whatever must hold at launch, such as a stored setting or a bundle image, is put in place before
// makeController(). The settings window is reached through the controller, which has none until
// the first showSettingsWindow().
struct MenuTextCase {
  AppLanguage language;
  std::vector<std::string> titles;
};

TEST(MenuBarController, TheMenuHasTwoEntriesInTheCurrentLanguage) {
  const MenuTextCase cases[] = {
      {AppLanguage::english, {"Preferences", "-", "Quit Brellow"}},
      {AppLanguage::simplifiedChinese, {"偏好设置", "-", "退出 Brellow"}},
  };
  for (const auto& c : cases) {
    MenuBarWorld world;
    world.settings.setLanguage(c.language);
    auto controller = world.makeController();
    world.clickStatusItem();
    EXPECT_EQ(world.openMenuTitles(), c.titles);
    // The separator is an item like the others and takes index 1, which leaves 0 and 2 for the two
    // entries.
    const auto& entries = controller->contextMenu()->items;
    EXPECT_EQ(entries[0].symbolName, "gearshape");
    EXPECT_EQ(entries[2].symbolName, "xmark.circle");
    EXPECT_TRUE(entries[0].keyEquivalent.empty() && entries[2].keyEquivalent.empty());
    EXPECT_EQ(entries[2].standardAction, MenuItem::StandardAction::terminate);
  }
}

TEST(MenuBarController, EitherMouseButtonOpensTheSameMenuAndTheItemKeepsNoMenuAttached) {
  MenuBarWorld world;
  auto controller = world.makeController();
  EXPECT_EQ(world.item().sendActionOn, kStatusItemLeftMouseUp | kStatusItemRightMouseUp);
  // One world serves both buttons, so the second pass also shows that the first left the item
  // ready for another click.
  for (MouseButton button : {MouseButton::left, MouseButton::right}) {
    world.clickStatusItem(button);
    const auto open = world.p.desktop.statusBar.openMenu();
    ASSERT_TRUE(open);
    EXPECT_EQ(open->menu, controller->contextMenu());
    // Detached once open, so the next click comes through the controller again.
    EXPECT_FALSE(world.item().hasMenu);
    world.driver.click({700, 400});  // a press elsewhere closes it
    EXPECT_FALSE(world.p.desktop.statusBar.openMenu());
  }
}

TEST(MenuBarController, ALanguageChangeRebuildsTheMenuForItsNextOpening) {
  MenuBarWorld world;
  auto controller = world.makeController();
  // Compared by identity, not by content: the change has to yield another menu object. No dispatch
  // turn is run in between, so the new one must be there as soon as it is asked for.
  const MenuRef before = controller->contextMenu();
  world.settings.setLanguage(AppLanguage::simplifiedChinese);
  EXPECT_NE(controller->contextMenu(), before);
  world.clickStatusItem(MouseButton::right);
  EXPECT_EQ(world.openMenuTitles(), (std::vector<std::string>{"偏好设置", "-", "退出 Brellow"}));
}

TEST(MenuBarController, ChoosingTheEntriesShowsTheWindowOrAsksToQuit) {
  MenuBarWorld world;
  auto controller = world.makeController();
  world.clickStatusItem();
  ASSERT_TRUE(world.p.desktop.statusBar.chooseMenuItem("Preferences"));
  ASSERT_TRUE(controller->settingsWindow());
  EXPECT_TRUE(controller->settingsWindow()->isVisible());
  world.clickStatusItem();
  ASSERT_TRUE(world.p.desktop.statusBar.chooseMenuItem("Quit Brellow"));
  // The simulation just counts the request, so the test process goes on and can check that there
  // was one.
  EXPECT_EQ(world.p.desktop.statusBar.terminateRequests(), 1);
}

TEST(MenuBarController, VisibilityFollowsShowInMenuBarFromTheStartAndOnEveryChange) {
  MenuBarWorld world;
  // Set before the controller exists, so the first checks cover the starting value and the later
  // ones the changes.
  world.settings.setShowInMenuBar(false);
  auto controller = world.makeController();
  EXPECT_FALSE(world.item().visible);
  // A hidden item takes no room: its frame is empty, which leaves clickStatusItem() no spot to aim
  // at until it is visible again.
  EXPECT_TRUE(world.item().frame.isEmpty());
  world.settings.setShowInMenuBar(true);
  EXPECT_TRUE(world.item().visible);
  EXPECT_EQ(world.item().frame.height(), kMenuBarHeight);
  world.settings.setShowInMenuBar(false);
  EXPECT_FALSE(world.item().visible);
}

struct ImageCase {
  std::vector<std::string> bundleImages;
  StatusItemImage::Source source;
  std::string name;
  // Empty when no size is set on the image; menu_small is given 18 by 18 although the bundle image
  // is 36 by 36.
  std::optional<Size> size;
  bool isTemplate;
  std::string description;
};

TEST(MenuBarController, TheStatusItemImageFallsBackFromMenuSmallToMenuBarIconToASymbol) {
  const ImageCase cases[] = {
      {{"menu_small", "MenuBarIcon"},
       StatusItemImage::Source::applicationImage,
       "menu_small",
       Size{18, 18},
       true,
       "Brellow"},  // what a screen reader names the item, whichever image it shows
      {{"MenuBarIcon"},
       StatusItemImage::Source::applicationImage,
       "MenuBarIcon",
       std::nullopt,
       true,
       "Brellow"},
      {{"AppIcon"},
       StatusItemImage::Source::systemSymbol,
       "square.3.layers.3d.down.right",
       std::nullopt,
       false,
       "Brellow"},
  };
  for (const auto& c : cases) {
    MenuBarWorld world;
    for (const std::string& name : c.bundleImages)
      world.p.desktop.currentApplication.setImage(name, std::make_shared<Image>(36, 36));
    auto controller = world.makeController();
    const StatusItemImage& image = world.item().image;
    EXPECT_EQ(image.source, c.source) << c.name;
    EXPECT_EQ(image.name, c.name);
    EXPECT_EQ(image.size, c.size) << c.name;
    EXPECT_EQ(image.isTemplate, c.isTemplate) << c.name;
    EXPECT_EQ(image.accessibilityDescription, c.description);
    EXPECT_EQ(image.image != nullptr, c.source == StatusItemImage::Source::applicationImage);
  }
}

struct PlacementCase {
  Size screen;
  DockEdge dock;
  ScreenPoint origin;  // 160 right and 100 down of centred on the visible area, kept inside it
};

TEST(MenuBarController, TheWindowIsMadeOnceAndPlacedByTheRuleAtEveryShow) {
  // The menu bar is 25 points deep, a bottom or left Dock 64; the window is 700 × 480.
  const PlacementCase cases[] = {
      {{1440, 900}, DockEdge::bottom, {530, 129.5}},
      {{1440, 900}, DockEdge::left, {562, 97.5}},
      // The rule alone would put the bottom 64.5 points under the Dock (y -0.5).
      {{1024, 640}, DockEdge::bottom, {322, 64}},
      // ... and 30 points beyond the right edge (x 354), 32.5 below the screen (y -32.5).
      {{1024, 640}, DockEdge::left, {324, 0}},
      // A visible area lower than the window: its top (the title bar) at the area's top.
      {{640, 480}, DockEdge::bottom, {0, 455 - 480}},
  };
  for (const auto& c : cases) {
    SimSessionConfig session;
    session.screens = {SimScreenSpec{c.screen, 2}};
    session.dockEdge = c.dock;
    MenuBarWorld world(session);
    auto controller = world.makeController();
    EXPECT_FALSE(controller->settingsWindow());  // not before the first show
    controller->showSettingsWindow();
    FloatingWindow* window = controller->settingsWindow();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->frame(), ScreenRect(c.origin, kSettingsWindowSize));
    EXPECT_EQ(window->level(), kNormalWindowLevel);
    EXPECT_TRUE(window->isVisible());

    // Dragged away and closed: shown again at the rule's place, in the same window.
    window->setFrame(ScreenRect(10, 10, 700, 480));
    controller->settingsContent()->perform(SettingsAction::of(SettingsAction::Kind::closeWindow));
    EXPECT_FALSE(window->isVisible());
    controller->showSettingsWindow();
    EXPECT_EQ(controller->settingsWindow(), window);
    EXPECT_EQ(window->frame(), ScreenRect(c.origin, kSettingsWindowSize));
    EXPECT_EQ(world.p.desktop.floatingWindows.windows().size(), 1u);
    // Every show brings the application forward, ignoring the others.
    EXPECT_EQ(world.p.desktop.currentApplication.activations(), (std::vector<bool>{true, true}));
  }
}

// The settings window is the one the user types in: every show makes it the key window, so
// the keyboard goes to it once Brellow is in front, and never to the preview bar.
TEST(MenuBarController, TheSettingsWindowTakesTheKeyboardAtEveryShow) {
  MenuBarWorld world;
  auto controller = world.makeController();
  SimDesktop& desktop = world.p.desktop;
  controller->showSettingsWindow();
  world.p.dispatch.advance(1);  // the activation's lags
  FloatingWindow* window = controller->settingsWindow();
  ASSERT_TRUE(window);
  EXPECT_TRUE(window->isKeyWindow());
  ASSERT_TRUE(desktop.keyboardWindow());
  EXPECT_EQ(desktop.keyboardWindow()->frame, window->frame());

  // Another application in front takes the keyboard; the window stays Brellow's key window.
  world.driver.run(parseScenarioScript("switch com.apple.Safari\nwait 1\n", "t").commands.value(),
                   world.p.output);
  EXPECT_FALSE(desktop.keyboardWindow());
  EXPECT_TRUE(window->isKeyWindow());

  // Closed, it gives the keyboard up; shown again, it takes it back.
  controller->settingsContent()->perform(SettingsAction::of(SettingsAction::Kind::closeWindow));
  EXPECT_FALSE(window->isKeyWindow());
  controller->showSettingsWindow();
  world.p.dispatch.advance(1);
  EXPECT_TRUE(window->isKeyWindow());
  ASSERT_TRUE(desktop.keyboardWindow());
  EXPECT_EQ(desktop.keyboardWindow()->frame, window->frame());
}

TEST(MenuBarController, WithoutAMainScreenTheWindowIsCentredThePlatformsWay) {
  MenuBarWorld world;
  // The controller finds no main screen; the window system centres on its own.
  MenuBarController controller(MenuBarController::Dependencies{
      .notifications = world.p.notifications,
      .statusBar = world.p.desktop.statusBar,
      .floatingWindows = world.p.desktop.floatingWindows,
      .screens = UnavailablePlatformServices::instance(),
      .application = world.p.desktop.currentApplication,
      .settings = world.settings,
      .window = {
          .settings = world.settings,
          .accessibilityEnabled = world.services.accessibilityManager().isAccessibilityEnabled(),
          .promptForAccessibility = {},
          .captureManager = world.services.screenCaptureManager(),
          .cacheManager = world.services.cacheManager(),
          .updateChecker = world.services.updateChecker(),
          .dialogs = world.p.desktop.dialogs,
          .workspace = world.p.desktop.workspace,
          .application = world.p.desktop.currentApplication,
          .userDefaults = world.p.defaults,
          .log = world.services.debugLogger(),
          .textMetrics = EstimatedTextMetrics::instance(),
          .hoverPreview = nullptr,
          .productWebPage = {}}});
  controller.showSettingsWindow();
  // Centred across the visible area (0, 64, 1440 × 811), a third of the 331 points of room
  // above the window and two thirds below.
  const ScreenRect frame = controller.settingsWindow()->frame();
  EXPECT_EQ(frame.origin.x, 370);
  EXPECT_DOUBLE_EQ(frame.origin.y, 64 + 331.0 * 2 / 3);
  EXPECT_EQ(frame.size, kSettingsWindowSize);
}

TEST(MenuBarController, TheSelectedTabSurvivesClosingAndShowingAgain) {
  MenuBarWorld world;
  auto controller = world.makeController();
  controller->showSettingsWindow();
  controller->settingsContent()->perform(SettingsAction::selecting(SettingsTab::blacklist));
  controller->settingsContent()->perform(SettingsAction::of(SettingsAction::Kind::closeWindow));
  controller->showSettingsWindow();
  // Asked of the controller again after the second show, so a content object made anew on the
  // default tab would be noticed too.
  EXPECT_EQ(controller->settingsContent()->viewState().selectedTab, SettingsTab::blacklist);
}

}  // namespace
}  // namespace brellow
