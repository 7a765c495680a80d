#pragma once

// A complete platform on the virtual clock with a temporary home: what most tests run on.

#include "base/notification_center.h"
#include "base/virtual_dispatch.h"
#include "platform/platform.h"
#include "platform/sim/sim_accessibility.h"
#include "platform/sim/sim_distributed_notifications.h"
#include "platform/sim/sim_login_items.h"
#include "platform/standard_output.h"
#include "platform/user_defaults.h"
#include "support/temp_home.h"

namespace brellow::testing {

struct TestPlatform {
  VirtualDispatch dispatch;
  NotificationCenter notifications;
  CapturedOutput output;
  InMemoryUserDefaults defaults;
  SimLoginItems loginItems;
  SimDistributedNotifications distributed{dispatch};
  SimAccessibility accessibility;
  TempHome home;
  std::string locale = "en_US";

  Platform platform() {
    return Platform{dispatch, notifications, output,     defaults,   loginItems,
                    distributed, accessibility, home.path(), locale};
  }
};

}  // namespace brellow::testing
