#pragma once

// The process's single shared services, each created on first use and kept for the whole run:
// the logger, the settings store and the accessibility monitor (later: the Dock icon map, the
// window services, the caches). Services get what they need from here by constructor, so a
// test builds its own SharedServices on a virtual platform and nothing is global.

#include <memory>
#include <mutex>

#include "platform/platform.h"

namespace brellow {

class AccessibilityManager;
class CacheManager;
class DebugLogger;
class DockEventMonitor;
class DockIconCacheManager;
class DockPositionManager;
class ScreenCaptureManager;
class SettingsManager;
class SkyLight;
class WindowManager;
class WindowThumbnailService;

class SharedServices {
 public:
  explicit SharedServices(Platform platform);
  ~SharedServices();
  SharedServices(const SharedServices&) = delete;
  SharedServices& operator=(const SharedServices&) = delete;

  const Platform& platform() const { return platform_; }
  // Any thread.
  DebugLogger& debugLogger();
  // Main thread.
  SettingsManager& settings();
  // Main thread: first use checks the permission and starts the one-second poll.
  AccessibilityManager& accessibilityManager();

  // Dock click toggling. Main thread (the icon map and the Dock position are then read from
  // any thread).
  DockPositionManager& dockPositionManager();
  DockIconCacheManager& dockIconCacheManager();
  WindowThumbnailService& windowThumbnailService();
  WindowManager& windowManager();
  SkyLight& skyLight();
  // A new Dock event monitor (the application delegate owns it).
  std::unique_ptr<DockEventMonitor> makeDockEventMonitor();

  // Window capture and the thumbnail disk cache. Main thread (captureWindow of the capture
  // manager and saveThumbnail of the cache are then usable from any thread). The cache's
  // first use queues its once-per-run cleanup.
  ScreenCaptureManager& screenCaptureManager();
  CacheManager& cacheManager();

 private:
  Platform platform_;
  std::once_flag loggerOnce_;
  std::unique_ptr<DebugLogger> logger_;
  std::unique_ptr<SettingsManager> settings_;
  std::unique_ptr<AccessibilityManager> accessibility_;
  std::unique_ptr<DockPositionManager> dockPosition_;
  std::unique_ptr<DockIconCacheManager> dockIcons_;
  std::unique_ptr<ScreenCaptureManager> captureManager_;
  std::unique_ptr<CacheManager> cacheManager_;
  std::unique_ptr<WindowThumbnailService> windowService_;
  std::unique_ptr<WindowManager> windowManager_;
  std::unique_ptr<SkyLight> skyLight_;
};

}  // namespace brellow
