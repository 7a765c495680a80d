#pragma once

// The composition root: the process's single shared services, built together in dependency
// order for one run of the application. Each is a member declared after everything it uses,
// so destruction runs in the reverse order by itself. Services get what they need through
// their constructors; a test builds its own SharedServices on a virtual platform, so nothing
// is global.
//
// Building starts no background work. start() starts what runs on its own (the logger's file,
// the Dock icon map's refresh loop, the disk cache's once-per-run cleanup); the permission poll
// starts when the delegate reads the permission at launch (AccessibilityManager::start).
//
// What the services print goes through the logger's ordered output, so it keeps its place
// among the log lines on standard output.

#include <memory>
#include <string>

#include "platform/platform.h"

namespace brellow {

class AccessibilityManager;
class CacheManager;
class DebugLogger;
class DockEventMonitor;
class DockIconCacheManager;
class DockPositionManager;
class HoverEventMonitor;
class LargePreview;
class LiveThumbnails;
class PreviewBarController;
class PreviewBarViewModel;
class PreviewStateManager;
class ScreenCaptureManager;
class SettingsManager;
class SkyLight;
class ThumbnailLoader;
class UpdateChecker;
class WindowActions;
class WindowManager;
class WindowThumbnailService;

class SharedServices {
 public:
  // `updateInfoURL`: the update manifest's address; empty for the one this build was
  // configured with.
  explicit SharedServices(Platform platform, std::string updateInfoURL = {});
  ~SharedServices();
  SharedServices(const SharedServices&) = delete;
  SharedServices& operator=(const SharedServices&) = delete;

  // Starts the services' background work; a second call does nothing. Main thread.
  void start();
  bool isStarted() const { return started_; }

  const Platform& platform() const { return platform_; }
  // Any thread.
  DebugLogger& debugLogger() { return *logger_; }
  // Main thread.
  SettingsManager& settings() { return *settings_; }
  AccessibilityManager& accessibilityManager() { return *accessibility_; }

  // Window capture and the thumbnail disk cache. Main thread (captureWindow of the capture
  // manager and saveThumbnail of the cache are then usable from any thread).
  ScreenCaptureManager& screenCaptureManager() { return *captureManager_; }
  CacheManager& cacheManager() { return *cacheManager_; }
  WindowThumbnailService& windowThumbnailService() { return *windowService_; }
  ThumbnailLoader& thumbnailLoader() { return *thumbnailLoader_; }

  // Dock click toggling. Main thread (the icon map and the Dock position are then read from
  // any thread).
  DockPositionManager& dockPositionManager() { return *dockPosition_; }
  DockIconCacheManager& dockIconCacheManager() { return *dockIcons_; }
  SkyLight& skyLight() { return *skyLight_; }
  // Acting on windows, for Dock click toggling and the preview. Main thread.
  WindowActions& windowActions() { return *windowActions_; }
  WindowManager& windowManager() { return *windowManager_; }
  // The update check. Main thread.
  UpdateChecker& updateChecker() { return *updateChecker_; }
  // The hover preview, main thread: the hover monitor, the state machine, the large preview
  // and the one preview bar controller (made with hover monitoring stopped; its start and
  // stop are the preview's).
  HoverEventMonitor& hoverEventMonitor() { return *hoverMonitor_; }
  PreviewStateManager& previewStateManager() { return *previewStateManager_; }
  LargePreview& largePreview() { return *largePreview_; }
  LiveThumbnails& liveThumbnails() { return *liveThumbnails_; }
  PreviewBarController& previewBarController() { return *previewBarController_; }
  // A new bar model (the controller makes one per shown application).
  std::shared_ptr<PreviewBarViewModel> makePreviewBarViewModel();
  // A new Dock event monitor (the application delegate owns it).
  std::unique_ptr<DockEventMonitor> makeDockEventMonitor();

 private:
  Platform platform_;
  bool started_ = false;
  // In dependency order: each uses only those above it.
  std::unique_ptr<DebugLogger> logger_;
  std::unique_ptr<SettingsManager> settings_;
  std::unique_ptr<AccessibilityManager> accessibility_;
  std::unique_ptr<ScreenCaptureManager> captureManager_;
  std::unique_ptr<CacheManager> cacheManager_;
  std::unique_ptr<WindowThumbnailService> windowService_;
  std::unique_ptr<ThumbnailLoader> thumbnailLoader_;
  std::unique_ptr<DockIconCacheManager> dockIcons_;
  std::unique_ptr<DockPositionManager> dockPosition_;  // an auto-hidden Dock by its icons
  std::unique_ptr<SkyLight> skyLight_;
  std::unique_ptr<WindowActions> windowActions_;
  std::unique_ptr<WindowManager> windowManager_;
  std::unique_ptr<UpdateChecker> updateChecker_;
  std::unique_ptr<HoverEventMonitor> hoverMonitor_;
  std::unique_ptr<PreviewStateManager> previewStateManager_;
  std::unique_ptr<LargePreview> largePreview_;
  std::unique_ptr<LiveThumbnails> liveThumbnails_;
  std::unique_ptr<PreviewBarController> previewBarController_;
};

}  // namespace brellow
