#pragma once

// The application delegate: the start-up and shut-down order, the crash handlers, Dock click
// monitoring and the preview controller following the Accessibility permission, and the
// 30-second health check that rebuilds an event tap the system has disabled.

#include <memory>

#include "app/app_components.h"
#include "app/crash_handlers.h"
#include "base/notification_center.h"
#include "base/repeating_timer.h"

namespace brellow {

class SharedServices;

inline constexpr const char* kAppVersionLine = "🚀 Brellow Version: CRASH_FIX_V3";
inline constexpr const char* kHasLaunchedBeforeKey = "hasLaunchedBefore";
inline constexpr double kHealthCheckInterval = 30.0;

class AppDelegate {
 public:
  AppDelegate(SharedServices& services, AppComponents components);
  ~AppDelegate();
  AppDelegate(const AppDelegate&) = delete;
  AppDelegate& operator=(const AppDelegate&) = delete;

  void applicationDidFinishLaunching();
  void applicationWillTerminate();
  // Launching the running application again shows the settings window; always handled.
  bool applicationShouldHandleReopen(bool hasVisibleWindows);
  void accessibilityStatusChanged();
  void startDockMonitoring();
  void startHealthCheck();
  void setupCrashHandlers();

  // What the delegate holds now.
  DockEventMonitoring* dockEventMonitor() const { return dockEventMonitor_.get(); }
  HoverPreviewSwitch* hoverPreview() const { return hoverPreview_; }
  MenuBarControlling* menuBarController() const { return menuBarController_.get(); }
  bool isHealthCheckScheduled() const { return healthCheckTimer_ != nullptr; }

 private:
  void healthCheckTick();
  void startHoverPreviewIfAbsent();
  void stopHoverPreview();

  SharedServices& services_;
  AppComponents components_;
  // First, so the crash record works until everything else is gone.
  std::unique_ptr<CrashHandlers> crashHandlers_;
  std::unique_ptr<MenuBarControlling> menuBarController_;
  std::unique_ptr<DockEventMonitoring> dockEventMonitor_;
  HoverPreviewSwitch* hoverPreview_ = nullptr;  // the hover preview, while in use
  std::unique_ptr<RepeatingTimer> healthCheckTimer_;
  NotificationToken accessibilityObserver_;
};

}  // namespace brellow
