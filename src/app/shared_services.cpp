#include "app/shared_services.h"

#include "app/accessibility_manager.h"
#include "diagnostics/debug_logger.h"
#include "dock/dock_event_monitor.h"
#include "dock/dock_icon_cache_manager.h"
#include "dock/dock_position_manager.h"
#include "dock/sky_light.h"
#include "dock/window_manager.h"
#include "settings/settings_manager.h"
#include "windows/cache_manager.h"
#include "windows/screen_capture_manager.h"
#include "windows/window_thumbnail_service.h"

namespace brellow {

SharedServices::SharedServices(Platform platform) : platform_(std::move(platform)) {}

// Destroyed in the reverse order of their dependencies: the logger goes last.
SharedServices::~SharedServices() {
  skyLight_.reset();
  windowManager_.reset();
  windowService_.reset();
  cacheManager_.reset();
  captureManager_.reset();
  dockIcons_.reset();
  dockPosition_.reset();
  accessibility_.reset();
  settings_.reset();
  logger_.reset();
}

DebugLogger& SharedServices::debugLogger() {
  std::call_once(loggerOnce_, [this] {
    logger_ = std::make_unique<DebugLogger>(platform_.dispatch, platform_.standardOutput,
                                            platform_.homeFolder, platform_.localeIdentifier);
    logger_->start();
  });
  return *logger_;
}

SettingsManager& SharedServices::settings() {
  if (!settings_) settings_ = std::make_unique<SettingsManager>(platform_);
  return *settings_;
}

AccessibilityManager& SharedServices::accessibilityManager() {
  if (!accessibility_) {
    accessibility_ = std::make_unique<AccessibilityManager>(
        platform_.dispatch, platform_.notifications, platform_.accessibility);
  }
  return *accessibility_;
}

}  // namespace brellow

namespace brellow {

DockPositionManager& SharedServices::dockPositionManager() {
  if (!dockPosition_) dockPosition_ = std::make_unique<DockPositionManager>(platform_.screens);
  return *dockPosition_;
}

DockIconCacheManager& SharedServices::dockIconCacheManager() {
  if (!dockIcons_) {
    dockIcons_ = std::make_unique<DockIconCacheManager>(DockIconCacheManager::Dependencies{
        platform_.dispatch, platform_.workspace, platform_.accessibility, settings()});
  }
  return *dockIcons_;
}

WindowThumbnailService& SharedServices::windowThumbnailService() {
  if (!windowService_) {
    windowService_ = std::make_unique<WindowThumbnailService>(WindowThumbnailService::Dependencies{
        platform_.workspace, platform_.accessibility, platform_.windowServer, settings(),
        debugLogger(), platform_.dispatch, screenCaptureManager(), cacheManager()});
  }
  return *windowService_;
}

WindowManager& SharedServices::windowManager() {
  if (!windowManager_) {
    windowManager_ = std::make_unique<WindowManager>(WindowManager::Dependencies{
        platform_.dispatch, platform_.notifications, platform_.workspace, platform_.accessibility,
        windowThumbnailService()});
  }
  return *windowManager_;
}

SkyLight& SharedServices::skyLight() {
  if (!skyLight_)
    skyLight_ = std::make_unique<SkyLight>(platform_.dynamicLibraries, platform_.standardOutput);
  return *skyLight_;
}

std::unique_ptr<DockEventMonitor> SharedServices::makeDockEventMonitor() {
  return std::make_unique<DockEventMonitor>(DockEventMonitor::Dependencies{
      platform_.dispatch, platform_.notifications, platform_.eventTaps, platform_.workspace,
      platform_.windowServer, debugLogger(), dockIconCacheManager(), dockPositionManager(),
      windowManager()});
}

}  // namespace brellow

namespace brellow {

ScreenCaptureManager& SharedServices::screenCaptureManager() {
  if (!captureManager_) {
    captureManager_ = std::make_unique<ScreenCaptureManager>(
        platform_.dispatch, platform_.windowServer, platform_.screens, platform_.workspace,
        debugLogger());
  }
  return *captureManager_;
}

CacheManager& SharedServices::cacheManager() {
  if (!cacheManager_) {
    cacheManager_ = std::make_unique<CacheManager>(platform_.dispatch, platform_.userDefaults,
                                                   debugLogger(), platform_.homeFolder);
  }
  return *cacheManager_;
}

}  // namespace brellow
