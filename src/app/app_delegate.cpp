#include "app/app_delegate.h"

#include <nlohmann/json.hpp>

#include "app/accessibility_manager.h"
#include "app/shared_services.h"
#include "diagnostics/debug_logger.h"

namespace brellow {

AppDelegate::AppDelegate(SharedServices& services, AppComponents components)
    : services_(services), components_(std::move(components)) {}

AppDelegate::~AppDelegate() {
  if (healthCheckTimer_) healthCheckTimer_->invalidate();
}

void AppDelegate::applicationDidFinishLaunching() {
  const Platform& platform = services_.platform();
  // First, before anything of this run reaches standard output.
  platform.standardOutput.writeLine(kAppVersionLine);
  services_.start();
  setupCrashHandlers();

  if (components_.makeMenuBarController) menuBarController_ = components_.makeMenuBarController();

  // The permission monitor's first check posts its change before anyone listens, so read it
  // directly.
  AccessibilityManager& permission = services_.accessibilityManager();
  permission.start();
  if (permission.isAccessibilityEnabled().get()) {
    startDockMonitoring();
    startHoverPreviewIfAbsent();
  }

  if (!platform.userDefaults.boolForKey(kHasLaunchedBeforeKey)) {
    if (menuBarController_) menuBarController_->showSettingsWindow();
    platform.userDefaults.set(kHasLaunchedBeforeKey, true);
  }

  accessibilityObserver_ = platform.notifications.addObserver(
      kAccessibilityStatusChanged, [this](const Notification&) { accessibilityStatusChanged(); });

  startHealthCheck();
  services_.debugLogger().log("🚀 Application launched successfully");
}

void AppDelegate::applicationWillTerminate() {
  DebugLogger& log = services_.debugLogger();
  log.log("👋 Application will terminate (normal exit)");
  log.flush();
  if (healthCheckTimer_) healthCheckTimer_->invalidate();
  healthCheckTimer_.reset();
  // The monitors are stopped but kept: the process is about to exit.
  if (dockEventMonitor_) dockEventMonitor_->stop();
  if (hoverPreview_) hoverPreview_->stop();
}

bool AppDelegate::applicationShouldHandleReopen(bool /*hasVisibleWindows*/) {
  if (menuBarController_) menuBarController_->showSettingsWindow();
  return true;
}

void AppDelegate::accessibilityStatusChanged() {
  if (services_.accessibilityManager().isAccessibilityEnabled().get()) {
    startDockMonitoring();
    startHoverPreviewIfAbsent();  // a controller already in use is left alone
    return;
  }
  if (dockEventMonitor_) dockEventMonitor_->stop();
  dockEventMonitor_.reset();
  stopHoverPreview();
}

void AppDelegate::startDockMonitoring() {
  if (dockEventMonitor_ || !components_.makeDockEventMonitor) return;
  dockEventMonitor_ = components_.makeDockEventMonitor();
  dockEventMonitor_->start();
}

void AppDelegate::startHealthCheck() {
  Dispatch& dispatch = services_.platform().dispatch;
  // Owned by the delegate and invalidated with it, so a tick never finds the delegate gone.
  healthCheckTimer_ = RepeatingTimer::schedule(dispatch, dispatch.main(), kHealthCheckInterval,
                                               [this] { healthCheckTick(); });
}

void AppDelegate::setupCrashHandlers() {
  if (components_.installCrashHandlers && !crashHandlers_)
    crashHandlers_ = components_.installCrashHandlers(services_.debugLogger());
}

void AppDelegate::healthCheckTick() {
  DebugLogger& log = services_.debugLogger();
  if (dockEventMonitor_ && !dockEventMonitor_->isAlive()) {
    log.logCritical("DockEventMonitor EventTap is dead! Rebuilding...");
    dockEventMonitor_->stop();
    dockEventMonitor_.reset();
    startDockMonitoring();
  }
  if (!hoverPreview_ || !hoverPreview_->isStarted()) return;
  if (hoverPreview_->isHoverMonitorAlive()) return;
  log.logCritical("HoverEventMonitor EventTap is dead! Rebuilding...");
  stopHoverPreview();
  startHoverPreviewIfAbsent();
}

void AppDelegate::startHoverPreviewIfAbsent() {
  if (hoverPreview_ || !components_.hoverPreview) return;
  hoverPreview_ = components_.hoverPreview;
  hoverPreview_->start();
}

void AppDelegate::stopHoverPreview() {
  if (hoverPreview_) hoverPreview_->stop();
  hoverPreview_ = nullptr;
}

}  // namespace brellow
