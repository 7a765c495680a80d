#pragma once

// A complete platform on the virtual clock with a temporary home: what most tests run on.
// The desktop is a simulated session: the minimal one (the Dock and the Finder, no
// permissions) unless a test passes its own; `control` turns its switches and reads what it
// was asked.

#include "base/notification_center.h"
#include "base/virtual_dispatch.h"
#include "platform/platform.h"
#include "platform/posix/captured_output.h"
#include "platform/posix/in_memory_user_defaults.h"
#include "platform/sim/control/sim_session_control.h"
#include "platform/sim/seams/sim_desktop.h"
#include "platform/standard_output.h"
#include "support/temp_home.h"

namespace brellow::testing {

struct TestPlatform {
  TestPlatform() = default;
  explicit TestPlatform(const SimSessionConfig& session) : desktop(dispatch, session) {}

  VirtualDispatch dispatch;
  NotificationCenter notifications;
  CapturedOutput output;
  InMemoryUserDefaults defaults;
  SimDesktop desktop{dispatch};
  SimSession& session = desktop.session;
  SimSessionControl control{desktop.session};  // faults, permissions, rules, inspection
  SimLoginItems& loginItems = desktop.loginItems;
  SimDistributedNotifications& distributed = desktop.distributed;
  SimAccessibility& accessibility = desktop.accessibility;
  TempHome home;
  std::string locale = "en_US";

  Platform platform() {
    return desktop.platform(notifications, output, defaults, home.path(), locale);
  }
};

}  // namespace brellow::testing
