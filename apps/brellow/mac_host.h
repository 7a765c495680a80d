#pragma once

// Everything a run on a Mac gives the logic: the adapter's seams (src/platform/mac), Qt's for
// what Qt does well (ui/qt_host), the portable ones (the libcurl web transfer, standard
// output, dlopen), filled into a Platform by field name as the simulated session fills its
// own. Members are declared in dependency order, so they are destroyed in the reverse order.

#include <filesystem>
#include <functional>
#include <string>

#include "base/notification_center.h"
#include "platform/curl/curl_web_transfer.h"
#include "platform/mac/mac_accessibility.h"
#include "platform/mac/mac_current_application.h"
#include "platform/mac/mac_distributed_notifications.h"
#include "platform/mac/mac_event_monitors.h"
#include "platform/mac/mac_event_taps.h"
#include "platform/mac/mac_login_items.h"
#include "platform/mac/mac_process_manager.h"
#include "platform/mac/mac_user_defaults.h"
#include "platform/mac/mac_window_server.h"
#include "platform/mac/mac_workspace.h"
#include "platform/platform.h"
#include "platform/posix/process_standard_output.h"
#include "platform/posix/system_dynamic_libraries.h"
#include "platform/standard_output.h"
#include "ui/content_painter.h"
#include "ui/qt_host/qt_dialogs.h"
#include "ui/qt_host/qt_floating_windows.h"
#include "ui/qt_host/qt_screens.h"
#include "ui/qt_host/qt_status_bar.h"
#include "ui/qt_text_metrics.h"

namespace brellow::mac {

struct MacHost {
  // `terminate` runs when the status menu's "Quit Brellow" is chosen.
  MacHost(Dispatch& dispatch, std::function<void()> terminate);

  Platform platform();

  Dispatch& dispatch;
  NotificationCenter notifications;
  ProcessStandardOutput output;
  MacUserDefaults userDefaults;
  MacLoginItems loginItems;
  MacDistributedNotifications distributedNotifications{dispatch};
  MacAccessibility accessibility;
  MacEventTaps eventTaps;
  MacWindowServer windowServer;
  MacWorkspace workspace{output};
  ui::QtScreens screens;
  SystemDynamicLibraries dynamicLibraries;
  MacProcessManager processManager;
  ui::ContentPainters painters;
  ui::QtFloatingWindows floatingWindows;
  MacEventMonitors eventMonitors;
  ui::QtDialogs dialogs;
  MacCurrentApplication currentApplication;
  CurlWebTransfer webTransfer;
  ui::QtStatusBar statusBar;
  ui::QtTextMetrics textMetrics;
};

// The private entries the adapter resolved, as the diagnosis lists them.
std::vector<PrivateEntry> adapterPrivateEntries();

}  // namespace brellow::mac
