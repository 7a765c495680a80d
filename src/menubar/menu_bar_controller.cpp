#include "menubar/menu_bar_controller.h"

#include <algorithm>

#include "settings/settings_manager.h"

namespace brellow {

std::string MenuBarController::defaultProductWebPage() {
  return std::string(BRELLOW_WEBSITE_SERVER) + "/brellow/";
}

// Every image is described as "Brellow", so a screen reader names the item whichever it is.
StatusItemImage MenuBarController::statusItemImage(const CurrentApplication& application) {
  if (auto image = application.imageNamed("menu_small"))
    return {StatusItemImage::Source::applicationImage,
            "menu_small",
            std::move(image),
            kMenuSmallImageSize,
            true,
            "Brellow"};
  if (auto image = application.imageNamed("MenuBarIcon"))
    return {StatusItemImage::Source::applicationImage,
            "MenuBarIcon",
            std::move(image),
            std::nullopt,
            true,
            "Brellow"};
  return {StatusItemImage::Source::systemSymbol,
          "square.3.layers.3d.down.right",
          nullptr,
          std::nullopt,
          false,
          "Brellow"};
}

// The item and menu are set up from the current settings first; the observers then only handle
// later changes.
MenuBarController::MenuBarController(Dependencies dependencies) : d_(std::move(dependencies)) {
  statusItem_ = d_.statusBar.statusItem(kSquareStatusItemLength);
  setupStatusItem();
  setupMenu();
  visibilityObserver_ =
      d_.notifications.addObserver(std::string(SettingsManager::kMenuBarIconVisibilityChanged),
                                   [this](const Notification&) { updateStatusItemVisibility(); });
  languageObserver_ = d_.notifications.addObserver(std::string(SettingsManager::kLanguageChanged),
                                                   [this](const Notification&) { setupMenu(); });
}

MenuBarController::~MenuBarController() {
  // The window lets go of its content before the content's services can go.
  if (settingsWindow_) settingsWindow_->setContent(nullptr);
}

void MenuBarController::setupStatusItem() {
  // The status bar may give no item; the controller then still builds its menu, and clicks and
  // visibility changes do nothing.
  if (!statusItem_) return;
  statusItem_->setImage(statusItemImage(d_.application));
  statusItem_->setAction([this] { handleStatusItemClick(); },
                         kStatusItemLeftMouseUp | kStatusItemRightMouseUp);
  statusItem_->setVisible(d_.settings.showInMenuBar.get());
}

void MenuBarController::setupMenu() {
  auto menu = std::make_shared<Menu>();
  // The menu is shared and may outlive this controller. The action holds a weak token and checks
  // it before touching `this`.
  std::weak_ptr<Alive> alive = alive_;
  menu->items.push_back({.title = d_.settings.t("偏好设置", "Preferences"),
                         .symbolName = "gearshape",
                         .action = [this, alive] {
                           if (!alive.expired()) showSettingsWindow();
                         }});
  menu->items.push_back(MenuItem::separator());
  menu->items.push_back({.title = d_.settings.t("退出 Brellow", "Quit Brellow"),
                         .symbolName = "xmark.circle",
                         .standardAction = MenuItem::StandardAction::terminate});
  // Titles are fixed when the menu is built, so a language change needs a whole new menu. A menu
  // already open keeps its own items.
  contextMenu_ = std::move(menu);
}

void MenuBarController::handleStatusItemClick() {
  if (!contextMenu_ || !statusItem_) return;
  // With a menu attached, the simulated click opens it instead of calling the action again.
  statusItem_->setMenu(contextMenu_);
  statusItem_->performClick();
  // Detached again, so the next click comes through this handler (and gets the newest menu).
  statusItem_->setMenu(nullptr);
}

std::optional<ScreenRect> MenuBarController::placement(Size size) {
  const auto main = d_.screens.mainScreen();
  if (!main) return std::nullopt;
  const ScreenRect& visible = main->visibleFrame;
  const double x = visible.minX() + (visible.width() - size.width) * 0.5 + kOffsetRight;
  const double y = visible.minY() + (visible.height() - size.height) * 0.5 - kOffsetDown;
  // Kept inside the visible area, so no part lies under the Dock or off the screen on a small
  // screen; a window larger than the area keeps its top left corner (and the title bar) in it.
  return ScreenRect(std::max(visible.minX(), std::min(x, visible.maxX() - size.width)),
                    std::min(visible.maxY() - size.height, std::max(y, visible.minY())), size.width,
                    size.height);
}

void MenuBarController::showSettingsWindow() {
  d_.application.activate(true);
  if (!settingsWindow_) {
    settingsWindow_ = d_.floatingWindows.createWindow(kInitialContentRect);
    if (!settingsWindow_) return;  // a host without windows
    content_ = std::make_shared<SettingsWindowContent>(d_.window);
    settingsWindow_->setLevel(kNormalWindowLevel);
    settingsWindow_->setContent(content_);
    // The content sizes the window to itself.
    const ScreenRect initial = settingsWindow_->frame();
    settingsWindow_->setFrame(ScreenRect(initial.origin, kSettingsWindowSize));
  }
  content_->refresh();
  // At every show, so a window the user moved comes back to its place.
  if (auto frame = placement(settingsWindow_->frame().size)) {
    settingsWindow_->setFrame(*frame);
  } else {
    settingsWindow_->center();
  }
  // The window the user works in takes the keyboard (Tab, Space, Command-W); in front
  // whichever application is active.
  settingsWindow_->makeKeyAndOrderFront();
  settingsWindow_->orderFront();
}

void MenuBarController::updateStatusItemVisibility() {
  // Reads the setting again rather than the notification, so the item follows the value now
  // stored.
  if (statusItem_) statusItem_->setVisible(d_.settings.showInMenuBar.get());
}

}  // namespace brellow
