#pragma once

// Everything the application logic is given by its host: the dispatch, the notification
// center and one seam per platform service. The simulated session and the tests build one;
// a macOS adapter would build another.

#include <filesystem>
#include <string>

#include "base/dispatch.h"
#include "base/notification_center.h"
#include "platform/accessibility.h"
#include "platform/distributed_notifications.h"
#include "platform/login_items.h"
#include "platform/standard_output.h"
#include "platform/user_defaults.h"

namespace brellow {

struct Platform {
  Dispatch& dispatch;
  NotificationCenter& notifications;  // the default center of this process
  StandardOutput& standardOutput;
  UserDefaults& userDefaults;  // the application's standard domain
  LoginItemService& loginItems;
  DistributedNotificationCenter& distributedNotifications;
  Accessibility& accessibility;
  std::filesystem::path homeFolder;  // the current user's home
  std::string localeIdentifier;      // e.g. "en_US", "zh_Hans_CN"
};

}  // namespace brellow
