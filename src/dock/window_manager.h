#pragma once

// Carries out what a recognised Dock click asks for: the frontmost application is hidden (the
// Finder has its windows minimized) and the next click brings it back; a background
// application comes forward with every window unminimized and raised. A transition lock, held
// for a moment after each change, makes some further clicks do nothing and keeps the hover
// preview quiet meanwhile. Also closes single windows for the preview bar. Main thread only.

#include <memory>
#include <vector>

#include "base/async_lifetime.h"
#include "base/dispatch.h"
#include "base/notification_center.h"
#include "platform/accessibility.h"
#include "platform/bundle_ids.h"
#include "platform/workspace.h"
#include "windows/window_info.h"

namespace brellow {

class WindowThumbnailService;

inline constexpr const char* kWindowDidClose = "WindowDidClose";
inline constexpr double kToggleLockRelease = 0.1;
inline constexpr double kRestoreLockRelease = 0.5;

class WindowManager {
 public:
  struct Dependencies {
    Dispatch& dispatch;
    NotificationCenter& notifications;
    Workspace& workspace;
    Accessibility& accessibility;
    WindowThumbnailService& windows;
  };
  explicit WindowManager(Dependencies deps) : deps_(deps) {}
  // Work it queued and that has not started yet never runs; work running on a global queue
  // is waited for.
  ~WindowManager() { lifetime_.close(); }
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;

  void toggleWindows(const RunningApplicationRef& app);
  void ensureWindowsVisible(const RunningApplicationRef& app);
  void restoreAllWindows(const std::vector<WindowInfo>& windows, const RunningApplicationRef& app);
  void restoreAllWindows(const AXUIElementRef& appElement, const RunningApplicationRef& app);
  void closeWindow(const WindowInfo& window);

  bool isTransitioning() const { return isTransitioning_; }

 private:
  void releaseLockAfter(double seconds);
  // Activates the application; when the system declines, unhides it.
  void activate(const RunningApplicationRef& app);

  Dependencies deps_;
  bool isTransitioning_ = false;
  AsyncLifetime lifetime_;
};

}  // namespace brellow
