#pragma once

// The single authority on what the window preview is doing (PreviewState): it takes the user's
// actions (a recognised hover on a Dock icon, the pointer entering or leaving a thumbnail, a
// click on a thumbnail, a request to hide), decides the next state, activates or minimizes
// single windows for thumbnail clicks, keeps the set of windows shown as active, and tells
// its delegate, the preview bar controller, what to put on screen.
//
// Main thread only. The peek timer (0.1 s) and the focus hand-back (0.05 s) run on the main
// queue and find the manager gone without effect.

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "base/dispatch.h"
#include "base/geometry.h"
#include "platform/accessibility.h"
#include "platform/current_application.h"
#include "platform/process_manager.h"
#include "platform/window_server.h"
#include "platform/workspace.h"
#include "preview/preview_state.h"
#include "windows/window_info.h"

namespace brellow {

class DebugLogger;
class PreviewStateManager;
class SkyLight;
class WindowThumbnailService;

using WindowIdSet = std::set<std::uint32_t>;

class PreviewStateManagerDelegate {
 public:
  virtual ~PreviewStateManagerDelegate() = default;
  // The bar is shown (or shown again) for the application, beside the anchor (global point).
  virtual void showPreviewBar(PreviewStateManager& manager, const std::string& bundleId,
                              GlobalPoint anchor) = 0;
  virtual void hidePreviewBar(PreviewStateManager& manager) = 0;
  // The set of windows drawn as active changed to `windowIds`.
  virtual void didUpdateActiveWindows(PreviewStateManager& manager,
                                      const WindowIdSet& windowIds) = 0;
  // The large preview of the window is shown.
  virtual void peekWindow(PreviewStateManager& manager, std::uint32_t windowId) = 0;
  // The large preview is hidden, after a short grace period when `graceful`.
  virtual void unpeekWindow(PreviewStateManager& manager, bool graceful) = 0;
  // A window was activated from the bar: the large preview fades out over it.
  virtual void performSeamlessExit(PreviewStateManager& manager) = 0;
};

class PreviewStateManager {
 public:
  struct Dependencies {
    Dispatch& dispatch;
    Workspace& workspace;
    Accessibility& accessibility;
    WindowServer& windowServer;
    ProcessManager& processManager;
    SkyLight& skyLight;
    WindowThumbnailService& windows;
    CurrentApplication& application;  // this application's own bundle identifier
    DebugLogger& log;
  };

  // How long the pointer must rest on a thumbnail before a peek starts.
  static constexpr double peekDelay = 0.1;
  // How long after a peek starts the focus goes back to the application in front before it.
  static constexpr double focusHandBackDelay = 0.05;
  // The window-server focusing mode used to bring a window's process forward.
  static constexpr std::uint32_t frontProcessMode = 0x200;

  explicit PreviewStateManager(Dependencies deps);
  ~PreviewStateManager();
  PreviewStateManager(const PreviewStateManager&) = delete;
  PreviewStateManager& operator=(const PreviewStateManager&) = delete;

  // The delegate, or nullptr; it must outlive the manager or be cleared first.
  void setDelegate(PreviewStateManagerDelegate* delegate);

  void showPreview(const std::string& bundleId, GlobalPoint anchor);
  void hidePreview();
  void hoverOnThumbnail(std::uint32_t windowId);
  void exitThumbnail();
  // True when the window was minimized (or its application hidden), false when activated.
  bool clickThumbnail(const WindowInfo& window);
  void syncFocusState(const std::string& bundleId);

  const PreviewState& currentState() const;
  const std::optional<std::string>& currentAppBundleId() const;
  const WindowIdSet& activeWindowIds() const;
  // A change to a different set tells the delegate.
  void setActiveWindowIds(WindowIdSet windowIds);
  std::optional<std::uint32_t> lastActivatedWindowId() const;
  std::optional<std::uint32_t> lastFocusedWindowId() const;

  struct State;

 private:
  void setState(PreviewState state);
  // Ends a peek in progress: the large preview goes (gracefully) and the application that was
  // in front when it began comes back. False when there was no peek.
  bool endPeek();
  void cancelPeekTimer();
  void startPeekTimer(std::uint32_t windowId);
  void startPeek(std::uint32_t windowId);
  void peekWindow(std::uint32_t windowId);
  // Whether the click on the window means "put it away" (before the hidden-application rule).
  bool windowIsInFront(const WindowInfo& window);
  // Whether `pid` owns the front-most ordinary window on screen (false when unknown).
  bool leadsTheNormalWindows(pid_t pid);
  // False when the window's application quit before the window could be put in place.
  bool activateWindow(const WindowInfo& window);
  bool minimizeWindow(const WindowInfo& window);

  // Deferred work holds this weakly; it lives exactly as long as the manager.
  std::shared_ptr<State> state_;
};

}  // namespace brellow
