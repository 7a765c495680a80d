#pragma once

// The large window preview: while the pointer rests on a thumbnail (the state manager is
// peeking), the window's full-resolution image is shown at the window's own place on screen in
// a click-through floating window (level 3, below the bar), so the user sees the window's real
// size and position without bringing it forward. Leaving the thumbnail takes the image away
// after a 0.15 s grace period (moving on to the next thumbnail does not flicker); activating
// the window from the bar fades the image out over 0.25 s while the real window comes forward.
// The setting "enableOriginalPreview" switches it.
//
// Main thread, but for the full-resolution capture, which runs on a user-interactive global
// queue and is compared with the current peek before and after, so a peek that moved on never
// shows a stale image.
//
// The state manager drives it as its peek delegate: the large preview registers itself on
// creation and leaves on destruction.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "base/async_lifetime.h"
#include "base/dispatch.h"
#include "base/image.h"
#include "platform/floating_windows.h"
#include "platform/screens.h"
#include "preview/preview_state_manager.h"

namespace brellow {

class DebugLogger;
class ScreenCaptureManager;
class SettingsManager;
class WindowThumbnailService;

enum class LargePreviewAlignment { topLeft, topRight };

class LargePreview final : public PreviewPeekDelegate {
 public:
  // Makes what the window shows: the image at its point size, aligned as given.
  using ContentFactory = std::function<std::shared_ptr<FloatingWindowContent>(
      ImageRef image, LargePreviewAlignment alignment)>;

  struct Dependencies {
    Dispatch& dispatch;
    FloatingWindows& floatingWindows;
    Screens& screens;
    ScreenCaptureManager& captureManager;
    WindowThumbnailService& windows;
    const SettingsManager& settings;  // enableOriginalPreview
    DebugLogger& log;
    PreviewStateManager& stateManager;  // the application shown; it drives the large preview
    ContentFactory makeContent;         // nothing: the window shows no content
  };

  static constexpr int windowLevel = 3;
  // On every Space, gone with the Space it was shown on, never in the window cycle.
  static constexpr WindowCollectionBehavior collectionBehavior =
      kWindowCollectionBehaviorCanJoinAllSpaces | kWindowCollectionBehaviorTransient |
      kWindowCollectionBehaviorIgnoresCycle;
  static constexpr double gracePeriod = 0.15;
  static constexpr double seamlessExitDuration = 0.25;
  static constexpr double fadeInDuration = 0.25;  // the window system's default

  explicit LargePreview(Dependencies deps);
  ~LargePreview() override;
  LargePreview(const LargePreview&) = delete;
  LargePreview& operator=(const LargePreview&) = delete;

  // ---- PreviewPeekDelegate.
  void peekWindow(std::uint32_t windowId) override;
  void unpeekWindow(bool graceful) override;
  void performSeamlessExit(std::function<void()> faded) override;

  void showLargePreview(std::uint32_t windowId, ImageRef image);

  // What is shown or being prepared (0: none), and the window once made.
  std::uint32_t currentPeekWindowId() const { return currentPeekWindowId_.load(); }
  FloatingWindow* window() const { return window_.get(); }

 private:
  // No image of the current peek can be shown: none stays up (the peek stays current).
  void withdrawImage();
  void hideNow();

  Dependencies deps_;
  std::unique_ptr<FloatingWindow> window_;
  std::atomic<std::uint32_t> currentPeekWindowId_{0};
  WorkItemRef unpeekWorkItem_;
  AsyncLifetime lifetime_;  // last: deferred work ends before the members go
};

}  // namespace brellow
