#include "app/app_components.h"

#include "app/accessibility_manager.h"
#include "app/crash_handlers.h"
#include "app/shared_services.h"
#include "diagnostics/debug_logger.h"
#include "dock/dock_event_monitor.h"
#include "menubar/menu_bar_controller.h"
#include "preview/preview_bar_controller.h"
#include "settings/settings_manager.h"

namespace brellow {

namespace {

// Dock click monitoring as the delegate sees it. The monitor itself knows nothing of the
// delegate: the adapter lives here, above both.
class DockEventMonitorComponent final : public DockEventMonitoring {
 public:
  explicit DockEventMonitorComponent(std::unique_ptr<DockEventMonitor> monitor)
      : monitor_(std::move(monitor)) {}
  void start() override { monitor_->start(); }
  void stop() override { monitor_->stop(); }
  bool isAlive() const override { return monitor_->isAlive(); }

 private:
  // Sole owner: when the delegate drops the adapter to rebuild a dead tap, the monitor is
  // destroyed with it.
  std::unique_ptr<DockEventMonitor> monitor_;
};

// The menu-bar item as the delegate sees it.
class MenuBarComponent final : public MenuBarControlling {
 public:
  explicit MenuBarComponent(std::unique_ptr<MenuBarController> controller)
      : controller_(std::move(controller)) {}
  void showSettingsWindow() override { controller_->showSettingsWindow(); }

 private:
  std::unique_ptr<MenuBarController> controller_;
};

}  // namespace

std::unique_ptr<MenuBarController> makeMenuBarController(SharedServices& services,
                                                         HoverPreviewSwitch* hoverPreview) {
  const Platform& platform = services.platform();
  Accessibility& accessibility = platform.accessibility;
  return std::make_unique<MenuBarController>(MenuBarController::Dependencies{
      .notifications = platform.notifications,
      .statusBar = platform.statusBar,
      .floatingWindows = platform.floatingWindows,
      .screens = platform.screens,
      .application = platform.currentApplication,
      .settings = services.settings(),
      .window = {.settings = services.settings(),
                 .accessibilityEnabled = services.accessibilityManager().isAccessibilityEnabled(),
                 .promptForAccessibility =
                     [&accessibility] { accessibility.isProcessTrustedWithPrompt(); },
                 .captureManager = services.screenCaptureManager(),
                 .cacheManager = services.cacheManager(),
                 .updateChecker = services.updateChecker(),
                 .dialogs = platform.dialogs,
                 .workspace = platform.workspace,
                 .application = platform.currentApplication,
                 .userDefaults = platform.userDefaults,
                 .log = services.debugLogger(),
                 .textMetrics = platform.textMetrics,
                 .hoverPreview = hoverPreview,
                 .productWebPage = MenuBarController::defaultProductWebPage()}});
}

AppComponents standardAppComponents(SharedServices& services) {
  AppComponents components;
  components.makeDockEventMonitor = [&services]() -> std::unique_ptr<DockEventMonitoring> {
    return std::make_unique<DockEventMonitorComponent>(services.makeDockEventMonitor());
  };
  components.hoverPreview = &services.previewBarController();
  components.makeMenuBarController = [&services]() -> std::unique_ptr<MenuBarControlling> {
    return std::make_unique<MenuBarComponent>(
        makeMenuBarController(services, &services.previewBarController()));
  };
  components.installCrashHandlers = [](DebugLogger& logger) {
    return std::make_unique<CrashHandlers>(logger);
  };
  return components;
}

}  // namespace brellow
