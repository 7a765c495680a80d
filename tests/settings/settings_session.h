#pragma once

// A simulated session for the settings store: virtual clock, captured standard output,
// in-memory defaults, simulated login items and distributed notifications, a fresh home folder.

#include <memory>
#include <string>
#include <vector>

#include "base/virtual_dispatch.h"
#include "platform/posix/captured_output.h"
#include "platform/posix/in_memory_user_defaults.h"
#include "platform/sim/seams/sim_accessibility.h"
#include "platform/sim/seams/sim_distributed_notifications.h"
#include "platform/sim/seams/sim_login_items.h"
#include "settings/settings_manager.h"
#include "support/temp_home.h"

namespace brellow {

struct SettingsSession {
  testing::TempHome home;
  VirtualDispatch dispatch;
  NotificationCenter notifications;
  CapturedOutput output;
  InMemoryUserDefaults memoryDefaults;
  UserDefaults* defaults = &memoryDefaults;
  SimLoginItems loginItems;
  SimDistributedNotifications distributed{dispatch};
  SimAccessibility accessibility;
  std::string locale = "en_US";

  std::vector<std::string> posted;  // every notification name, in order
  NotificationToken recorder =
      notifications.addObserver("", [this](const Notification& n) { posted.push_back(n.name); });

  Platform platform() {
    return Platform{.dispatch = dispatch,
                    .notifications = notifications,
                    .standardOutput = output,
                    .userDefaults = *defaults,
                    .loginItems = loginItems,
                    .distributedNotifications = distributed,
                    .accessibility = accessibility,
                    .homeFolder = home.path(),
                    .localeIdentifier = locale};
  }
  // Constructs the store and lets the main queue run what construction queued.
  std::unique_ptr<SettingsManager> start() {
    auto settings = std::make_unique<SettingsManager>(platform());
    dispatch.runUntilIdle();
    return settings;
  }

  std::filesystem::path companionFile() const {
    return home.path() / SettingsManager::kEdgeShelfManagedAppsFile;
  }
  void writeCompanion(std::string_view bytes) {
    home.write(SettingsManager::kEdgeShelfManagedAppsFile, bytes);
  }
  // What EdgeShelf does after rewriting its file.
  void announceCompanionChange() {
    distributed.post("com.hollet.EdgeShelf.managedAppsDidChange");
    dispatch.runUntilIdle();
  }
};

}  // namespace brellow
