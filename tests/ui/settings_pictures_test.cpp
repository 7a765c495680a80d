// Pictures of the settings window (every tab in both languages, the language menu, the About
// tab in the dark appearance), of the status menu open, and of each alert of the update
// check, against the references in tests/ui/pictures/.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <nlohmann/json.hpp>

#include "app/app_components.h"
#include "app/shared_services.h"
#include "menubar/menu_bar_controller.h"
#include "picture_compare.h"
#include "platform/sim/model/sim_app_icon.h"
#include "settings/settings_manager.h"
#include "sim/default_session.h"
#include "support/test_platform.h"
#include "ui/alert_painter.h"
#include "ui/content_widget.h"
#include "ui/qt_text_metrics.h"
#include "ui/settings_window_painter.h"
#include "ui/status_menu_painter.h"

namespace brellow::ui {
namespace {

// The settings window on the default session, laid out with Qt's metrics, in a state that
// shows every kind of row: the Accessibility permission missing, the status item hidden (its
// note), independent control off (the large preview dimmed), both lists filled.
struct SettingsPictures {
  // The permission, defaults, icon and managed-apps file are put in place before the services are
  // built, so whatever these read while being constructed finds them. The settings themselves are
  // then changed through the SettingsManager, and the window is opened last, on the finished
  // state.
  explicit SettingsPictures(AppLanguage language) {
    p.control.setAccessibilityTrusted(false);
    p.defaults.set("customCachePath", DefaultsValue(cacheFolder()));
    p.desktop.currentApplication.setImage("AppIcon", makeSyntheticAppIcon("com.brellow.app", 128));
    p.home.write(SettingsManager::kEdgeShelfManagedAppsFile, R"(["com.apple.Notes"])");
    // Constructed here and not in the member initializers, because the platform has to be prepared
    // first; that is why the member is an optional.
    services.emplace(p.desktop.platform(p.notifications, p.output, p.defaults, p.home.path(),
                                        p.locale, UnavailablePlatformServices::instance(),
                                        metrics));
    SettingsManager& settings = services->settings();
    settings.setLanguage(language);
    settings.setShowInMenuBar(false);
    settings.setEnableIndependentWindowControl(false);
    settings.setBlacklistedBundleIDs({"com.apple.Safari", "com.gone.App"});
    // Runs the work the setting changes have queued, so the controller starts from a settled state
    // and the pictures come out the same each run.
    p.dispatch.runUntilIdle();
    controller = makeMenuBarController(*services, {});
    controller->showSettingsWindow();
  }
  // Builds the path only; nothing here creates the folder.
  static std::string cacheFolder() {
    return (std::filesystem::temp_directory_path() / "brellow-pictures" / "Thumbnails").string();
  }

  // Paints the current content straight into an image, without a widget or a window. Each call
  // shows the state left by the actions performed so far, so a test can take several pictures of
  // one world.
  QImage picture() {
    QImage image(700, 480, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialized pixels, and the painter blends over them. Without the fill,
    // places left unpainted or half transparent would differ from run to run.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter_.paint(painter, *controller->settingsContent(), QSizeF(700, 480), 0);
    return image;
  }

  // Members are destroyed in reverse order, so the controller goes before the services, and both
  // go before the platform and the metrics they were built with. Keep this order when adding
  // members.
  QtTextMetrics metrics;
  testing::TestPlatform p{testing::defaultSessionConfig()};
  std::optional<SharedServices> services;
  std::unique_ptr<MenuBarController> controller;
  SettingsWindowPainter painter_;
};

TEST(SettingsPictures, EveryTabInBothLanguages) {
  for (AppLanguage language : allLanguages) {
    // A new world for each language, since the constructor sets the language; the tabs of one
    // language share a window.
    SettingsPictures world(language);
    const std::string suffix = language == AppLanguage::english ? "en" : "zh";
    for (SettingsTab tab : allSettingsTabs) {
      world.controller->settingsContent()->perform(SettingsAction::selecting(tab));
      // The reference's name is made of the tab's raw value and the language, so renaming a raw
      // value also means renaming its pictures. EXPECT lets the remaining tabs be compared after a
      // mismatch.
      EXPECT_TRUE(testing::matchesPicture(world.picture(),
                                          "settings_" + std::string(rawValue(tab)) + "_" + suffix));
    }
  }
}

TEST(SettingsPictures, TheLanguageMenuOpenAndTheAboutTabInTheDark) {
  SettingsPictures world(AppLanguage::english);
  SettingsWindowContent& content = *world.controller->settingsContent();
  content.perform(SettingsAction::selecting(SettingsTab::general));
  content.perform(SettingsAction::of(SettingsAction::Kind::openLanguageMenu));
  EXPECT_TRUE(testing::matchesPicture(world.picture(), "settings_language_menu_en"));
  // Nothing closes the language menu explicitly before this, so the next picture also depends on
  // what selecting a tab does to an open menu.
  content.perform(SettingsAction::selecting(SettingsTab::about));
  content.setAppearance(Appearance::dark);
  EXPECT_TRUE(testing::matchesPicture(world.picture(), "settings_about_dark_en"));
}

TEST(SettingsPictures, APersonsClickOnTheWidgetFlipsTheSwitchUnderIt) {
  SettingsPictures world(AppLanguage::english);
  std::shared_ptr<SettingsWindowContent> content = world.controller->settingsContent();
  // The switch is looked up in the scene of the selected tab, so the tab is chosen before the
  // controls are searched.
  content->perform(SettingsAction::selecting(SettingsTab::general));
  ContentWidget widget(content, world.painter_, world.p.dispatch.clock());
  // The same size as the pictures, so that the rectangles of the scene can serve as positions in
  // the widget.
  widget.resize(700, 480);
  // Found by its action and not by a fixed position, so a change of layout does not break the
  // test. It stays null if no control flips this setting, and the assertion then ends the test
  // before the pointer is used.
  const SettingsControl* launch = nullptr;
  for (const SettingsControl& c : content->scene().controls)
    if (c.action == SettingsAction::flipping(SettingsToggle::launchAtLogin)) launch = &c;
  ASSERT_TRUE(launch);
  const QPointF at(launch->rect.midX(), launch->rect.midY());
  // The last button argument is the set of buttons held after the event: the left one after a
  // press, none after the release below.
  QMouseEvent press(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, at, at, Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  // sendEvent delivers the event before it returns, so the results can be checked without running
  // an event loop.
  QApplication::sendEvent(&widget, &press);
  QApplication::sendEvent(&widget, &release);
  // The click has to reach both the stored setting and the simulated login item; checking one
  // alone would miss a broken link between them.
  EXPECT_TRUE(world.services->settings().launchAtLogin.get());
  EXPECT_TRUE(world.p.loginItems.isRegistered());
}

TEST(StatusMenuPictures, TheMenuOpenInBothLanguages) {
  // Declared outside the loop, so it outlives the services built with it in each round.
  QtTextMetrics metrics;
  for (AppLanguage language : allLanguages) {
    testing::TestPlatform p{testing::defaultSessionConfig()};
    SharedServices services(p.desktop.platform(p.notifications, p.output, p.defaults, p.home.path(),
                                               p.locale, UnavailablePlatformServices::instance(),
                                               metrics));
    // Set before the controller is made, so the menu is built in this language from the start.
    services.settings().setLanguage(language);
    auto controller = makeMenuBarController(services, {});
    const std::string suffix = language == AppLanguage::english ? "en" : "zh";
    // The pointer on the first entry.
    EXPECT_TRUE(testing::matchesPicture(
        statusMenuPicture(*controller->contextMenu(), 0, metrics, 2), "status_menu_" + suffix));
  }
}

TEST(AlertPictures, EachAlertOfTheUpdateCheck) {
  // The name is that of the reference picture, and a failing comparison is told apart by it.
  struct Case {
    std::string name;
    AlertRequest request;
  };
  // The texts are written out here and not taken from the update check, so these pictures test the
  // painting alone; new wording in the check has to be copied here by hand. Each request holds a
  // heading, a message and the button labels in order.
  const Case cases[] = {
      {"alert_new_version_en",
       {"New version found: 1.3.0",
        "Includes important performance improvements and feature updates.",
        {"Download", "Later"}}},
      {"alert_up_to_date_en",
       {"Up to Date", "Current Brellow version 1.2.0 is the latest.", {"OK"}}},
      {"alert_check_failed_en",
       {"Update Check Failed",
        "Unable to connect to server. Please check your network settings.",
        {"OK"}}},
      {"alert_parse_error_en", {"Parse Error", "Server returned an invalid data format.", {"OK"}}},
      {"alert_new_version_zh",
       {"发现新版本: 1.3.0", "包含重要的性能改进与功能更新。", {"前往下载", "稍后"}}},
  };
  QtTextMetrics metrics;
  // One icon serves all the cases, so the pictures differ in text and buttons alone.
  const ImageRef icon = makeSyntheticAppIcon("com.brellow.app", 128);
  for (const Case& c : cases)
    EXPECT_TRUE(testing::matchesPicture(alertPicture(c.request, icon, metrics, 2), c.name));
}

}  // namespace
}  // namespace brellow::ui
