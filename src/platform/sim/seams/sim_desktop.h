#pragma once

// A whole simulated desktop on one dispatch: the session (the model) and every seam over it.
// Hosts and tests build one, then take a Platform from it:
//
//   VirtualDispatch dispatch;
//   SimDesktop desktop(dispatch, loadSessionFile("sessions/default.json").config);
//   Platform platform = desktop.platform(notifications, output, defaults, home, "en_US");
//
// platform() also makes `home` the session's home folder (the Downloads folder lives there).
// The desktop must outlive everything that uses its seams.

#include <filesystem>
#include <string>

#include "base/dispatch.h"
#include "base/notification_center.h"
#include "platform/platform.h"
#include "platform/sim/model/sim_session.h"
#include "platform/sim/seams/sim_accessibility.h"
#include "platform/sim/seams/sim_current_application.h"
#include "platform/sim/seams/sim_dialogs.h"
#include "platform/sim/seams/sim_distributed_notifications.h"
#include "platform/sim/seams/sim_dynamic_libraries.h"
#include "platform/sim/seams/sim_event_monitors.h"
#include "platform/sim/seams/sim_event_taps.h"
#include "platform/sim/seams/sim_floating_windows.h"
#include "platform/sim/seams/sim_login_items.h"
#include "platform/sim/seams/sim_process_manager.h"
#include "platform/sim/seams/sim_screens.h"
#include "platform/sim/seams/sim_status_bar.h"
#include "platform/sim/seams/sim_window_server.h"
#include "platform/sim/seams/sim_workspace.h"

namespace brellow {

struct SimDesktop {
  explicit SimDesktop(Dispatch& dispatch, const SimSessionConfig& config = SimSessionConfig{})
      : dispatch(dispatch), session(config) {
    session.attachDispatch(dispatch);  // the session's clock, costs and lags
    loginItems.setNeedsApproval(config.faults.loginItemNeedsApproval);
    // This application's activation decides whether its distributed notifications are held.
    distributed.setSuspensionProbe([this] { return session.notificationsSuspended(); });
    currentApplication.setActivationHandler([this] {
      const auto self =
          currentApplication.infoDictionaryString(SimCurrentApplication::bundleIdentifierKey);
      if (self && session.activationDeclined(*self)) return;
      session.selfActivated();
      // Either option takes the front: the user asked for the window or the alert.
      session.activateSelf();
      distributed.applicationBecameActive();
    });
    // This application's visible floating windows, as the window server lists them.
    session.setOwnWindowsSource([this] {
      const auto main = screens.mainScreen();
      const double height = main ? main->frame.height() : 0;
      std::vector<SimOwnWindow> own;
      for (const auto& w : floatingWindows.windows()) {
        if (!w.visible) continue;
        own.push_back(
            {w.id,
             GlobalRect(w.frame.minX(), height - w.frame.maxY(), w.frame.width(), w.frame.height()),
             w.level, w.alpha});
      }
      return own;
    });
  }
  ~SimDesktop() { session.setOwnWindowsSource(nullptr); }

  // The window the keyboard goes to: this application's key window while the application is
  // the frontmost one; nothing while another application is (it takes the keyboard then).
  std::optional<SimFloatingWindowSnapshot> keyboardWindow() const {
    const auto self = session.selfPid();
    if (!self || session.frontmostPid() != self) return std::nullopt;
    for (const auto& w : floatingWindows.windows())
      if (w.key && w.visible) return w;
    return std::nullopt;
  }
  SimDesktop(const SimDesktop&) = delete;
  SimDesktop& operator=(const SimDesktop&) = delete;

  // `webTransfer` is the host's HTTP client; the session has no network of its own.
  // `textMetrics` those of the toolkit that draws the application's windows, if any.
  Platform platform(NotificationCenter& notifications, StandardOutput& output,
                    UserDefaults& defaults, const std::filesystem::path& home,
                    const std::string& locale,
                    WebTransfer& webTransfer = UnavailablePlatformServices::instance(),
                    TextMetrics& textMetrics = EstimatedTextMetrics::instance()) {
    session.setHomeFolder(home.string());
    return Platform{.dispatch = dispatch,
                    .notifications = notifications,
                    .standardOutput = output,
                    .userDefaults = defaults,
                    .loginItems = loginItems,
                    .distributedNotifications = distributed,
                    .accessibility = accessibility,
                    .homeFolder = home,
                    .localeIdentifier = locale,
                    .eventTaps = eventTaps,
                    .windowServer = windowServer,
                    .workspace = workspace,
                    .screens = screens,
                    .dynamicLibraries = dynamicLibraries,
                    .processManager = processManager,
                    .floatingWindows = floatingWindows,
                    .eventMonitors = eventMonitors,
                    .dialogs = dialogs,
                    .currentApplication = currentApplication,
                    .webTransfer = webTransfer,
                    .statusBar = statusBar,
                    .textMetrics = textMetrics};
  }

  Dispatch& dispatch;
  SimSession session;
  SimAccessibility accessibility{session};
  SimEventTaps eventTaps{session, dispatch};
  SimWindowServer windowServer{session};
  SimWorkspace workspace{session};
  SimScreens screens{session};
  SimDynamicLibraries dynamicLibraries{session};
  SimProcessManager processManager{session};
  SimFloatingWindows floatingWindows{dispatch, &screens};
  SimEventMonitors eventMonitors;
  SimDialogs dialogs{[this] { return dispatch.isMainThread(); }};
  SimCurrentApplication currentApplication;
  SimLoginItems loginItems;
  SimDistributedNotifications distributed{dispatch};
  SimStatusBar statusBar{session};
};

}  // namespace brellow
