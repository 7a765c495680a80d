#pragma once

// The application's permanent presence on screen: a status item in the menu bar with a
// two-entry menu ("Preferences", "Quit Brellow"), and the settings window, which it owns.
//
//  - The status item is square; its image is the bundle's "menu_small" at 18 × 18 as a
//    template, else its "MenuBarIcon" as a template at its own size, else the system symbol
//    "square.3.layers.3d.down.right" described as "Brellow". It shows while showInMenuBar is
//    on ("menuBarIconVisibilityChanged").
//  - Its button acts on the release of either mouse button: the menu is attached, the button
//    clicked (the menu pops up below the item) and the menu detached again, so the next click
//    takes the same road. The menu is built anew in the current language on "languageChanged".
//  - The settings window is made on the first showSettingsWindow and kept: closing only hides
//    it. Every show activates the application, places the window 160 points right of and 100
//    points below the centre of the main screen's visible area, kept inside that area (centred
//    the platform's way when there is no main screen), and makes it the key window in front.
//
// Main thread only.

#include <memory>
#include <string>

#include "base/notification_center.h"
#include "platform/current_application.h"
#include "platform/floating_windows.h"
#include "platform/screens.h"
#include "platform/status_bar.h"
#include "settings_window/settings_window_content.h"

namespace brellow {

class SettingsManager;

class MenuBarController {
 public:
  // The window as created, before its content sizes it.
  static constexpr ScreenRect kInitialContentRect{0, 0, 320, 460};
  // Where the window sits relative to the centre of the visible area.
  static constexpr double kOffsetRight = 160;
  static constexpr double kOffsetDown = 100;
  static constexpr Size kMenuSmallImageSize{18, 18};

  // All references must outlive the controller.
  struct Dependencies {
    NotificationCenter& notifications;
    StatusBar& statusBar;
    FloatingWindows& floatingWindows;
    Screens& screens;
    CurrentApplication& application;
    SettingsManager& settings;
    SettingsWindowContent::Dependencies window;  // what the settings window uses
  };

  // The product's web page: scheme and host from the build, then "/brellow/".
  static std::string defaultProductWebPage();
  // The status item's image by the fallbacks above.
  static StatusItemImage statusItemImage(const CurrentApplication& application);

  explicit MenuBarController(Dependencies dependencies);
  ~MenuBarController();
  MenuBarController(const MenuBarController&) = delete;
  MenuBarController& operator=(const MenuBarController&) = delete;

  void setupStatusItem();
  void setupMenu();
  void handleStatusItemClick();
  void showSettingsWindow();
  void updateStatusItemVisibility();

  // What it holds now (nothing before the first show / without a menu bar).
  StatusItem* statusItem() const { return statusItem_.get(); }
  FloatingWindow* settingsWindow() const { return settingsWindow_.get(); }
  const std::shared_ptr<SettingsWindowContent>& settingsContent() const { return content_; }
  const MenuRef& contextMenu() const { return contextMenu_; }

 private:
  struct Alive {};
  // The window's frame for the placement rule, or nothing when there is no main screen.
  std::optional<ScreenRect> placement(Size windowSize);

  Dependencies d_;
  std::unique_ptr<StatusItem> statusItem_;
  std::unique_ptr<FloatingWindow> settingsWindow_;
  std::shared_ptr<SettingsWindowContent> content_;
  MenuRef contextMenu_;
  // Menu entries may outlive the controller (an open menu keeps them): they hold this weakly.
  std::shared_ptr<Alive> alive_ = std::make_shared<Alive>();
  NotificationToken visibilityObserver_;
  NotificationToken languageObserver_;
};

}  // namespace brellow
