// What a screen reader gets through Qt's accessibility: the widgets that show this
// application's views, asked for their interfaces as an assistive application asks, read back
// element by element (role, name, value, description, states, rectangle on screen, parent and
// index) against the tree the views' Qt-free half computed, and pressed through the action
// interface.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QWidget>

#include "accessible_reading.h"
#include "app/app_components.h"
#include "app/shared_services.h"
#include "base/virtual_dispatch.h"
#include "menubar/menu_bar_controller.h"
#include "menubar/status_menu_layout.h"
#include "platform/sim/model/sim_window_image.h"
#include "preview/large_preview_content.h"
#include "preview/preview_bar_on_screen.h"
#include "preview/preview_world.h"
#include "settings/settings_manager.h"
#include "sim/default_session.h"
#include "support/test_platform.h"
#include "ui/accessible_tree.h"
#include "ui/content_widget.h"
#include "ui/large_preview_painter.h"
#include "ui/preview_bar_painter.h"
#include "ui/qt_text_metrics.h"
#include "ui/settings_window_painter.h"
#include "update/update_checker.h"
#include "views/alert_layout.h"

namespace brellow::ui {
namespace {

using testing::named;

// toStdString() gives UTF-8, so the result compares directly with the views' strings and with the
// Chinese literals in these tests.
std::string text(QAccessibleInterface* iface, QAccessible::Text which) {
  return iface->text(which).toStdString();
}

// The element's rectangle on screen, for a widget whose top-left corner is at `origin`.
QRect onScreen(const ViewRect& r, QPoint origin) {
  // toAlignedRect() gives the smallest whole-pixel rectangle that contains the exact one, so both
  // edges move outwards. With origin.x() 40, minX 10.5 and width 20, the exact span 50.5 to 70.5
  // becomes 50 to 71, a width of 21.
  return QRectF(origin.x() + r.minX(), origin.y() + r.minY(), r.width(), r.height())
      .toAlignedRect();
}

// Reads `iface` and everything under it and compares it with `expected`.
void expectReads(QAccessibleInterface* iface, const AccessibleElement& expected, QPoint origin) {
  // The traces nest with the recursion, so a failure deep in the tree lists the ids of the
  // elements above it as well.
  SCOPED_TRACE(expected.id);
  // A failed ASSERT leaves only this call. The caller goes on with the next sibling, so tests that
  // need the pointer afterwards assert it themselves.
  ASSERT_TRUE(iface);
  EXPECT_TRUE(iface->isValid());
  EXPECT_EQ(text(iface, QAccessible::Name), expected.name);
  EXPECT_EQ(text(iface, QAccessible::Value), expected.value);
  EXPECT_EQ(text(iface, QAccessible::Description), expected.description);
  // The same origin is passed down at every level, because an element's rectangle is relative to
  // the widget and not to its parent element.
  EXPECT_EQ(iface->rect(), onScreen(expected.rect, origin));
  const QAccessible::State state = iface->state();
  EXPECT_EQ(bool(state.disabled), !expected.isEnabled);
  EXPECT_EQ(bool(state.selected), expected.isSelected);
  EXPECT_EQ(bool(state.hotTracked), expected.isHighlighted);
  // isChecked has three cases: unset is not checkable, false is checkable and unchecked, true is
  // checkable and checked. The two flags together tell them apart.
  EXPECT_EQ(bool(state.checkable), expected.isChecked.has_value());
  EXPECT_EQ(bool(state.checked), expected.isChecked.value_or(false));
  EXPECT_EQ(bool(state.offscreen), expected.isOffscreen);
  QAccessibleActionInterface* actions = iface->actionInterface();
  ASSERT_TRUE(actions);
  // Actions are expected only when the element is both pressable and enabled; a pressable but
  // dimmed element must offer none.
  EXPECT_EQ(actions->actionNames().isEmpty(), !(expected.isPressable && expected.isEnabled));
  // Must stop here on a mismatch: the loop below indexes expected.children by the interface's own
  // count.
  ASSERT_EQ(iface->childCount(), static_cast<int>(expected.children.size()));
  for (int i = 0; i < iface->childCount(); ++i) {
    QAccessibleInterface* child = iface->child(i);
    ASSERT_TRUE(child);
    // Compares pointers, so the parent has to be the very interface the child was reached through
    // and not an equal one made anew.
    EXPECT_EQ(child->parent(), iface);
    EXPECT_EQ(iface->indexOfChild(child), i);
    EXPECT_EQ(iface->child(i), child);  // the same interface every time it is asked for
    expectReads(child, expected.children[static_cast<std::size_t>(i)], origin);
  }
}

// The settings window as the application shows it, in a widget of its own.
struct SettingsOnScreen {
  // The order matters: permission and settings are in place before the controller is made, and the
  // widget comes last because it takes the content of the window just shown.
  explicit SettingsOnScreen(AppLanguage language) {
    p.control.setAccessibilityTrusted(false);
    services.emplace(p.desktop.platform(p.notifications, p.output, p.defaults, p.home.path(),
                                        p.locale, UnavailablePlatformServices::instance(),
                                        metrics));
    services->settings().setLanguage(language);
    services->settings().setEnableIndependentWindowControl(false);
    // Work queued on the virtual dispatch runs only when a test drives it, so whatever the setting
    // changes queued is finished here, before the window is built.
    p.dispatch.runUntilIdle();
    controller = makeMenuBarController(*services, {});
    controller->showSettingsWindow();
    widget.emplace(controller->settingsContent(), painter, p.dispatch.clock());
    // The same size as in tree(). The rectangles are compared exactly, so a change to one needs
    // the same change in the other.
    widget->resize(700, 480);
    // Away from the screen's corner, so that a rectangle left in widget coordinates would differ
    // from the expected one.
    widget->move(40, 30);
    widget->show();
  }
  AccessibleElement tree() { return controller->settingsContent()->accessibility({700, 480}, 0); }
  // Qt keeps one interface per widget and owns it; callers must not delete it.
  QAccessibleInterface* iface() { return QAccessible::queryAccessibleInterface(&*widget); }
  // Asks the widget instead of assuming (40, 30), since a window frame may shift the content from
  // where move() put the window.
  QPoint origin() { return widget->mapToGlobal(QPoint(0, 0)); }

  // Members go in reverse order: the widget before the painter and controller it was built from,
  // then the services, and only then the platform and metrics they were given.
  QtTextMetrics metrics;
  testing::TestPlatform p{testing::defaultSessionConfig()};
  std::optional<SharedServices> services;
  std::unique_ptr<MenuBarController> controller;
  SettingsWindowPainter painter;
  std::optional<ContentWidget> widget;
};

TEST(QtAccessibility, EveryTabOfTheSettingsWindowReadsBackAsTheViewSaysInBothLanguages) {
  for (AppLanguage language : allLanguages) {
    SCOPED_TRACE(std::string(rawValue(language)));
    SettingsOnScreen world(language);
    // Fetched once and kept through all the tab changes, so the test also shows that a living
    // interface follows the content as it changes.
    QAccessibleInterface* window = world.iface();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->role(), QAccessible::Window);
    EXPECT_EQ(text(window, QAccessible::Name), "Brellow");
    EXPECT_EQ(window->rect(), QRect(world.origin(), QSize(700, 480)));
    for (SettingsTab tab : allSettingsTabs) {
      SCOPED_TRACE(std::string(rawValue(tab)));
      // The tab is changed on the content itself and the expected tree is computed afterwards, so
      // both sides describe the newly selected tab.
      world.controller->settingsContent()->perform(SettingsAction::selecting(tab));
      const AccessibleElement tree = world.tree();
      ASSERT_EQ(window->childCount(), static_cast<int>(tree.children.size()));
      for (int i = 0; i < window->childCount(); ++i) {
        EXPECT_EQ(window->child(i)->parent(), window);
        expectReads(window->child(i), tree.children[static_cast<std::size_t>(i)], world.origin());
      }
    }
    // The close button first, in the interface language; found where it is drawn.
    QAccessibleInterface* close = window->child(0);
    EXPECT_EQ(close->role(), QAccessible::Button);
    EXPECT_EQ(text(close, QAccessible::Name), language == AppLanguage::english ? "Close" : "关闭");
    // childAt() takes screen coordinates, as rect() returns them, so the middle needs no
    // conversion.
    const QPoint middle = close->rect().center();
    EXPECT_EQ(window->childAt(middle.x(), middle.y()), close);
  }
}

TEST(QtAccessibility, ASwitchIsACheckBoxThatTogglesThroughItsAction) {
  SettingsOnScreen world(AppLanguage::english);
  world.controller->settingsContent()->perform(SettingsAction::selecting(SettingsTab::general));
  QAccessibleInterface* launch = named(world.iface(), "Launch at Login");
  ASSERT_TRUE(launch);
  EXPECT_EQ(launch->role(), QAccessible::CheckBox);
  EXPECT_EQ(text(launch, QAccessible::Value), "Off");
  EXPECT_FALSE(launch->state().checked);
  // The whole list is compared: a switch offers toggle and no separate press action.
  EXPECT_EQ(launch->actionInterface()->actionNames(),
            QStringList{QAccessibleActionInterface::toggleAction()});
  launch->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
  // The dispatch is not run between the action and these checks, so both the setting and the login
  // item must change within doAction() itself.
  EXPECT_TRUE(world.services->settings().launchAtLogin.get());
  EXPECT_TRUE(world.p.loginItems.isRegistered());
  // The same interface reads the new state.
  EXPECT_EQ(text(launch, QAccessible::Value), "On");
  EXPECT_TRUE(launch->state().checked);
  // An action it does not have does nothing.
  launch->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
  EXPECT_TRUE(world.services->settings().launchAtLogin.get());

  // The picker is a combo box; its menu's entries are menu items.
  QAccessibleInterface* picker = named(world.iface(), "Language");
  ASSERT_TRUE(picker);
  EXPECT_EQ(picker->role(), QAccessible::ComboBox);
  EXPECT_EQ(text(picker, QAccessible::Value), "English");
  EXPECT_TRUE(picker->state().hasPopup);
  // The entries are looked up only after the menu has been opened through the picker's own action,
  // the way an assistive application reaches them.
  picker->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
  QAccessibleInterface* chinese = named(world.iface(), "简体中文");
  ASSERT_TRUE(chinese);
  EXPECT_EQ(chinese->role(), QAccessible::MenuItem);
  EXPECT_EQ(chinese->parent()->role(), QAccessible::PopupMenu);
  chinese->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(world.services->settings().language.get(), AppLanguage::simplifiedChinese);
  // Finding the switch by its Chinese name shows that the open window changed language at once.
  // Lookups from here on need Chinese names.
  EXPECT_TRUE(named(world.iface(), "开机自动启动"));

  // A dimmed switch offers nothing to press.
  world.controller->settingsContent()->perform(
      SettingsAction::selecting(SettingsTab::smallWindowPreview));
  QAccessibleInterface* original = named(world.iface(), "原位预览");
  ASSERT_TRUE(original);
  EXPECT_TRUE(original->state().disabled);
  EXPECT_TRUE(original->actionInterface()->actionNames().isEmpty());
}

TEST(QtAccessibility, TheBarsCardsAreListItemsWithTheirCloseButtonsAndPressAsClicks) {
  for (AppLanguage language : allLanguages) {
    SCOPED_TRACE(std::string(rawValue(language)));
    testing::PreviewWorld world(testing::previewSessionConfig(true));
    world.services.settings().setLanguage(language);
    PreviewBarController& controller = world.services.previewBarController();
    controller.stateManager().showPreview("com.apple.Safari", {400, 870});
    // showPreview() alone is not enough: the virtual clock has to move before the bar's content is
    // asked for.
    world.p.dispatch.advance(0.1);
    const auto content = barContentOnScreen(controller);
    ASSERT_TRUE(content);
    PreviewBarPainter painter;
    ContentWidget widget(content, painter, world.p.dispatch.clock());
    const Size size = controller.barWindow()->frame().size;
    widget.resize(static_cast<int>(size.width), static_cast<int>(size.height));
    widget.show();
    const QPoint origin = widget.mapToGlobal(QPoint(0, 0));

    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(&widget);
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->role(), QAccessible::List);
    // Computed for the bar window's size and the clock's present time. The clock stands still
    // until the next advance(), so the widget's reading and this tree belong to the same moment.
    const AccessibleElement tree = content->accessibility(size, world.p.dispatch.clock().now());
    EXPECT_EQ(text(bar, QAccessible::Name), tree.name);
    // Guards the fixed indices below, both into the interfaces and into tree.children.
    ASSERT_EQ(bar->childCount(), 3);
    for (int i = 0; i < 3; ++i)
      expectReads(bar->child(i), tree.children[static_cast<std::size_t>(i)], origin);

    QAccessibleInterface* weather = named(bar, "Weather Forecast");
    ASSERT_TRUE(weather);
    EXPECT_EQ(weather->role(), QAccessible::ListItem);
    EXPECT_EQ(text(weather, QAccessible::Description), "Safari");
    QAccessibleInterface* close = weather->child(0);
    EXPECT_EQ(close->role(), QAccessible::Button);
    EXPECT_EQ(text(close, QAccessible::Name), language == AppLanguage::english ? "Close" : "关闭");
    EXPECT_EQ(weather->child(1)->role(), QAccessible::Indicator);

    // Pressed: the window closes, its card leaves the list and its interfaces go invalid.
    const std::uint32_t number = world.number("com.apple.Safari", "Weather Forecast");
    // The window's number is taken before the press, while the window can still be found by its
    // title.
    close->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    world.p.dispatch.advance(1);
    EXPECT_FALSE(world.p.session.window(number));
    EXPECT_EQ(bar->childCount(), 2);
    EXPECT_FALSE(named(bar, "Weather Forecast"));
    // These pointers were obtained before the card left. An assistive application may hold on to
    // such interfaces too, so they must still answer isValid(), with false.
    EXPECT_FALSE(weather->isValid());
    EXPECT_FALSE(close->isValid());
  }
}

TEST(QtAccessibility, TheLargePreviewIsOneImage) {
  VirtualDispatch dispatch;
  Observable<AppLanguage> language{AppLanguage::simplifiedChinese};
  // The content is given the address of `language`, which is declared first and therefore outlives
  // both the content and the widget.
  auto content = std::make_shared<LargePreviewContent>(
      makeSyntheticWindowImage({.title = "Large preview", .variant = 7}, {300, 200}, 2.0),
      LargePreviewAlignment::topRight, &language);
  LargePreviewPainter painter;
  ContentWidget widget(content, painter, dispatch.clock());
  // The widget is never shown: its role, name and children can be read without that.
  widget.resize(380, 200);
  QAccessibleInterface* image = QAccessible::queryAccessibleInterface(&widget);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->role(), QAccessible::Graphic);
  EXPECT_EQ(text(image, QAccessible::Name), "窗口大图预览");
  EXPECT_EQ(image->childCount(), 0);
}

// A widget that paints a scene and reads it: the status menu or an alert, as a desktop that
// draws them shows them.
class SceneWidget final : public QWidget, public AccessibleTreeSource {
 public:
  // The trees are installed before anyone asks for this widget's interface. Qt caches the first
  // interface it makes for an object, so installing them later could leave the plain one in place.
  explicit SceneWidget(Scene scene) : scene_(std::move(scene)) {
    installAccessibleTrees();
    resize(static_cast<int>(scene_.size.width), static_cast<int>(scene_.size.height));
    show();
  }
  std::optional<AccessibleElement> accessibleTree() const override { return scene_.accessible; }
  // Only records the id and reports success, so a test can see which element a press reached
  // without anything being carried out.
  bool pressAccessible(std::string_view id) override {
    pressed.emplace_back(id);
    return true;
  }
  std::vector<std::string> pressed;

 private:
  Scene scene_;
};

TEST(QtAccessibility, TheStatusMenuAndAnAlertReadBackInBothLanguages) {
  const struct {
    AppLanguage language;
    std::string quit, ok;
  } cases[] = {{AppLanguage::english, "Quit Brellow", "OK"},
               {AppLanguage::simplifiedChinese, "退出 Brellow", "确定"}};
  QtTextMetrics metrics;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(rawValue(c.language)));
    testing::TestPlatform p{testing::defaultSessionConfig()};
    SharedServices services(p.desktop.platform(p.notifications, p.output, p.defaults, p.home.path(),
                                               p.locale, UnavailablePlatformServices::instance(),
                                               metrics));
    services.settings().setLanguage(c.language);
    auto controller = makeMenuBarController(services, {});

    const Scene menuScene = layoutStatusMenu(*controller->contextMenu(), 0, metrics).scene;
    SceneWidget menu(menuScene);
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(&menu);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->role(), QAccessible::PopupMenu);
    ASSERT_EQ(root->childCount(), 2);
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(root->child(i)->role(), QAccessible::MenuItem);
      expectReads(root->child(i), menuScene.accessible.children[static_cast<std::size_t>(i)],
                  menu.mapToGlobal(QPoint(0, 0)));
    }
    // expectReads() only compares with the computed tree; this pins the value itself, so the first
    // entry must really read as highlighted.
    EXPECT_TRUE(root->child(0)->state().hotTracked);
    EXPECT_EQ(text(root->child(1), QAccessible::Name), c.quit);
    root->child(1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // The second child carries the id "item.2", so an id's number is not the child's index and
    // neither can be derived from the other.
    EXPECT_EQ(menu.pressed, std::vector<std::string>{"item.2"});

    // The update check's answer when the version is the latest.
    services.updateChecker().checkForUpdates(true);  // nothing listens: it fails
    p.dispatch.runUntilIdle();
    // Stops the test before back() would be called on an empty list.
    ASSERT_FALSE(p.desktop.dialogs.alerts().empty());
    // A copy, so the request stays as it is whatever happens to the list of alerts later.
    const AlertRequest request = p.desktop.dialogs.alerts().back();
    const Scene alertScene = layoutAlert(request, nullptr, metrics).scene;
    SceneWidget alert(alertScene);
    QAccessibleInterface* panel = QAccessible::queryAccessibleInterface(&alert);
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->role(), QAccessible::AlertMessage);
    EXPECT_EQ(text(panel, QAccessible::Name), request.title);
    EXPECT_EQ(text(panel, QAccessible::Description), request.message);
    ASSERT_EQ(panel->childCount(), static_cast<int>(alertScene.accessible.children.size()));
    for (int i = 0; i < panel->childCount(); ++i)
      expectReads(panel->child(i), alertScene.accessible.children[static_cast<std::size_t>(i)],
                  alert.mapToGlobal(QPoint(0, 0)));
    // Found by its label in the interface language, so the lookup also checks the button's
    // translation.
    QAccessibleInterface* ok = named(panel, c.ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->role(), QAccessible::Button);
  }
}

TEST(QtAccessibility, OtherWidgetsKeepQtsOwnInterfaces) {
  // Installed here too, so the test means something when run alone: without the trees in place, a
  // plain widget would keep Qt's interface anyway.
  installAccessibleTrees();
  QWidget plain;
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&plain);
  ASSERT_TRUE(iface);
  // Client is the role Qt itself gives a bare QWidget, which shows that the installed trees left
  // this widget alone.
  EXPECT_EQ(iface->role(), QAccessible::Client);
  EXPECT_EQ(iface->childCount(), 0);
}

}  // namespace
}  // namespace brellow::ui
