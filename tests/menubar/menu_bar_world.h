#pragma once

// The menu-bar item on the shared services of a simulated session (the default one unless a
// test gives its own), with a scenario driver for clicks and a recording preview switch.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/accessibility_manager.h"
#include "app/app_components.h"
#include "app/shared_services.h"
#include "menubar/menu_bar_controller.h"
#include "platform/sim/script/scenario_driver.h"
#include "settings/settings_manager.h"
#include "sim/default_session.h"
#include "support/test_platform.h"

namespace brellow::testing {

struct MenuBarWorld {
  // `before` runs before the services are made: what the user defaults and the home folder
  // hold at launch.
  explicit MenuBarWorld(const SimSessionConfig& session = defaultSessionConfig(),
                        const std::function<void(TestPlatform&)>& before = {})
      : p(session), prepared(p, before) {}

  TestPlatform p;
  struct Prepared {
    Prepared(TestPlatform& p, const std::function<void(TestPlatform&)>& before) {
      if (before) before(p);
    }
  } prepared;
  SharedServices services{p.platform()};
  SettingsManager& settings = services.settings();
  ScenarioDriver driver{p.desktop, p.dispatch};
  // The hover preview the settings window's switch starts and stops.
  struct RecordingPreviewSwitch final : HoverPreviewSwitch {
    std::vector<std::string> calls;  // "start", "stop"
    bool started = false;
    void start() override {
      calls.push_back("start");
      started = true;
    }
    void stop() override {
      calls.push_back("stop");
      started = false;
    }
    bool isStarted() const override { return started; }
    bool isHoverMonitorAlive() const override { return started; }
  } preview;
  std::unique_ptr<MenuBarController> makeController() {
    auto controller = makeMenuBarController(services, &preview);
    p.dispatch.runUntilIdle();
    return controller;
  }

  const SimStatusItemSnapshot& item() {
    items_ = p.desktop.statusBar.items();
    return items_.front();
  }
  void clickStatusItem(MouseButton button = MouseButton::left) {
    const GlobalRect frame = item().frame;
    driver.click({frame.midX(), frame.midY()}, button);
  }
  // The titles of the open menu ("-" for a separator); empty when none is open.
  std::vector<std::string> openMenuTitles() const {
    std::vector<std::string> titles;
    if (const auto open = p.desktop.statusBar.openMenu()) {
      for (const MenuItem& entry : open->menu->items)
        titles.push_back(entry.kind == MenuItem::Kind::separator ? "-" : entry.title);
    }
    return titles;
  }
  // The main screen's visible area.
  ScreenRect visibleFrame() { return p.desktop.screens.mainScreen()->visibleFrame; }

 private:
  std::vector<SimStatusItemSnapshot> items_;
};

}  // namespace brellow::testing
