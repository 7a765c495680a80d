#pragma once

// Everything the application logic is given by its host: the dispatch, the notification
// center and one seam per platform service. The simulated session and the tests build one;
// a macOS adapter would build another.

#include <filesystem>
#include <string>

#include "base/dispatch.h"
#include "base/notification_center.h"
#include "platform/accessibility.h"
#include "platform/current_application.h"
#include "platform/dialogs.h"
#include "platform/distributed_notifications.h"
#include "platform/dynamic_libraries.h"
#include "platform/estimated_text_metrics.h"
#include "platform/event_monitors.h"
#include "platform/event_taps.h"
#include "platform/floating_windows.h"
#include "platform/login_items.h"
#include "platform/process_manager.h"
#include "platform/screens.h"
#include "platform/standard_output.h"
#include "platform/status_bar.h"
#include "platform/text_metrics.h"
#include "platform/unavailable_services.h"
#include "platform/user_defaults.h"
#include "platform/web_transfer.h"
#include "platform/window_server.h"
#include "platform/workspace.h"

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

  // The desktop. A host that leaves these out has none: they answer "nothing" (see
  // unavailable_services.h); the simulated session (SimDesktop::platform) gives them all.
  EventTaps& eventTaps = UnavailablePlatformServices::instance();
  WindowServer& windowServer = UnavailablePlatformServices::instance();
  Workspace& workspace = UnavailablePlatformServices::instance();
  Screens& screens = UnavailablePlatformServices::instance();
  DynamicLibraries& dynamicLibraries = UnavailablePlatformServices::instance();
  ProcessManager& processManager = UnavailablePlatformServices::instance();
  FloatingWindows& floatingWindows = UnavailablePlatformServices::instance();
  EventMonitors& eventMonitors = UnavailablePlatformServices::instance();
  Dialogs& dialogs = UnavailablePlatformServices::instance();
  // This application's own bundle and activation.
  CurrentApplication& currentApplication = UnavailablePlatformServices::instance();
  // The shared web transfer service (absent: no network).
  WebTransfer& webTransfer = UnavailablePlatformServices::instance();
  // The menu bar's status items (absent: no menu bar, no status item).
  StatusBar& statusBar = UnavailablePlatformServices::instance();
  // Text measurement of the toolkit that draws this application's windows (absent: an
  // estimate, for hosts that draw nothing).
  TextMetrics& textMetrics = EstimatedTextMetrics::instance();
};

}  // namespace brellow
