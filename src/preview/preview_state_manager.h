#pragma once

// The single authority on what the window preview is doing (PreviewState): it takes the user's
// actions (a recognised hover on a Dock icon, the pointer entering or leaving a thumbnail, a
// click on a thumbnail, a request to hide), decides the next state, and tells the screen what
// to show: its delegate, the preview bar controller, the bar; its peek delegate, the large
// preview, the image of the peeked window. It owns the set of windows drawn as active (the bar
// model hands it to the views) and what the thumbnail-click decision remembers. The window
// reads and actions themselves are WindowActions'.
//
// Main thread only. The peek timer (0.1 s) and the focus hand-back (0.05 s) run on the main
// queue and find the manager gone without effect.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "base/dispatch.h"
#include "base/geometry.h"
#include "base/observable.h"
#include "preview/preview_state.h"
#include "windows/window_info.h"

namespace brellow {

class DebugLogger;
class PreviewStateManager;
class WindowActions;

using WindowIdSet = std::set<std::uint32_t>;

// The preview bar controller, as the manager drives the bar.
class PreviewStateManagerDelegate {
 public:
  virtual ~PreviewStateManagerDelegate() = default;
  // The bar is shown (or shown again) for the application, beside the anchor (global point).
  virtual void showPreviewBar(PreviewStateManager& manager, const std::string& bundleId,
                              GlobalPoint anchor) = 0;
  virtual void hidePreviewBar(PreviewStateManager& manager) = 0;
};

// The large preview, as the manager drives it.
class PreviewPeekDelegate {
 public:
  virtual ~PreviewPeekDelegate() = default;
  // The large preview of the window is shown.
  virtual void peekWindow(std::uint32_t windowId) = 0;
  // The large preview is hidden, after a short grace period when `graceful`.
  virtual void unpeekWindow(bool graceful) = 0;
  // A window was activated from the bar: the large preview fades out over it, and `faded`
  // runs once it is gone (not at all when there is no large preview window).
  virtual void performSeamlessExit(std::function<void()> faded) = 0;
};

class PreviewStateManager {
 public:
  struct Dependencies {
    Dispatch& dispatch;
    WindowActions& windowActions;
    DebugLogger& log;
  };

  // How long the pointer must rest on a thumbnail before a peek starts.
  static constexpr double peekDelay = 0.1;
  // How long after a peek starts the focus goes back to the application in front before it.
  static constexpr double focusHandBackDelay = 0.05;

  explicit PreviewStateManager(Dependencies deps);
  ~PreviewStateManager();
  PreviewStateManager(const PreviewStateManager&) = delete;
  PreviewStateManager& operator=(const PreviewStateManager&) = delete;

  // The delegates, or nullptr; each must outlive the manager or be cleared first.
  void setDelegate(PreviewStateManagerDelegate* delegate);
  void setPeekDelegate(PreviewPeekDelegate* delegate);

  void showPreview(const std::string& bundleId, GlobalPoint anchor);
  void hidePreview();
  void hoverOnThumbnail(std::uint32_t windowId);
  void exitThumbnail();
  // True when the window was minimized (or its application hidden), false when activated.
  bool clickThumbnail(const WindowInfo& window);
  void syncFocusState(const std::string& bundleId);

  const PreviewState& currentState() const;
  const std::optional<std::string>& currentAppBundleId() const;
  // The windows drawn as active. The observable notifies only on a change to another set:
  // the bar's views redraw from it.
  const WindowIdSet& activeWindowIds() const;
  const Observable<WindowIdSet>& activeWindows() const;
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

  // Deferred work holds this weakly; it lives exactly as long as the manager.
  std::shared_ptr<State> state_;
};

}  // namespace brellow
