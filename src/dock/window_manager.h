#pragma once

// Carries out what a recognised Dock click asks for: the frontmost application is hidden (the
// Finder has its windows minimized) and the next click brings it back; a background
// application comes forward with every window unminimized and raised. A transition lock, held
// for a moment after each change, makes some further clicks do nothing and keeps the hover
// preview quiet meanwhile. The windows themselves are acted on through WindowActions. Main
// thread only.

#include "base/async_lifetime.h"
#include "base/dispatch.h"
#include "platform/accessibility.h"
#include "platform/bundle_ids.h"
#include "platform/workspace.h"

namespace brellow {

class WindowActions;
class WindowThumbnailService;

inline constexpr double kToggleLockRelease = 0.1;
inline constexpr double kRestoreLockRelease = 0.5;

class WindowManager {
 public:
  struct Dependencies {
    Dispatch& dispatch;
    Workspace& workspace;
    Accessibility& accessibility;  // the application's element for a restore
    WindowThumbnailService& windows;
    WindowActions& windowActions;
  };
  explicit WindowManager(Dependencies deps) : deps_(deps) {}
  // A lock release it scheduled never runs after it is gone.
  ~WindowManager() { lifetime_.close(); }
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;

  void toggleWindows(const RunningApplicationRef& app);
  void ensureWindowsVisible(const RunningApplicationRef& app);

  bool isTransitioning() const { return isTransitioning_; }

 private:
  void releaseLockAfter(double seconds);

  Dependencies deps_;
  bool isTransitioning_ = false;
  AsyncLifetime lifetime_;
};

}  // namespace brellow
