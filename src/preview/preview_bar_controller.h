#pragma once

// The preview bar controller: puts the bar on screen beside the Dock when the hover monitor
// recognises a hover (through the state manager), holds the bar model of the moment and the
// bar's floating window, sizes and places the bar, fades it in and out, resizes it when the
// number of windows changes, and closes the preview on a click elsewhere (a global mouse
// monitor), on "HidePreviewBarForcefully" (a right press in the Dock), and 0.2 s after the
// pointer left the Dock unless it reached the bar by then. It is the delegate of the hover
// monitor and of the state manager, which the composition root builds with it; the large
// preview is the state manager's own business.
//
// One per run; created with hover monitoring stopped: start() begins it when hover preview is
// switched on. It is the preview's one start/stop face (HoverPreviewSwitch). Main thread
// only; the hover monitor's background evaluation reads the bar's frame and visibility, which
// go through the monitor's lock.

#include <functional>
#include <memory>
#include <string>

#include "base/async_lifetime.h"
#include "base/dispatch.h"
#include "base/notification_center.h"
#include "base/subscription.h"
#include "platform/event_monitors.h"
#include "platform/floating_windows.h"
#include "platform/screens.h"
#include "preview/hover_event_monitor.h"
#include "preview/preview_bar_layout.h"
#include "preview/preview_state_manager.h"
#include "settings/hover_preview_switch.h"

namespace brellow {

class DebugLogger;
class DockPositionManager;
class LiveThumbnails;
class PreviewBarViewModel;
class ScreenCaptureManager;
class SettingsManager;

class PreviewBarController final : public HoverPreviewSwitch,
                                   public HoverEventMonitorDelegate,
                                   public PreviewStateManagerDelegate {
 public:
  // Makes the bar model for a new application (not yet loaded).
  using ViewModelFactory = std::function<std::shared_ptr<PreviewBarViewModel>()>;
  // Makes what the bar window shows: the bar view over a model.
  using BarContentFactory = std::function<std::shared_ptr<FloatingWindowContent>(
      std::shared_ptr<PreviewBarViewModel> model)>;

  struct Dependencies {
    Dispatch& dispatch;
    NotificationCenter& notifications;  // "HidePreviewBarForcefully"
    EventMonitors& eventMonitors;       // presses elsewhere
    FloatingWindows& floatingWindows;   // the bar window
    Screens& screens;
    ScreenCaptureManager& captureManager;  // the screen-recording permission
    const SettingsManager& settings;       // hoverPreviewEnabled
    const DockPositionManager& dockPosition;
    HoverEventMonitor& hoverMonitor;
    PreviewStateManager& stateManager;
    LiveThumbnails& liveThumbnails;  // told when the bar comes on screen and leaves it
    DebugLogger& log;
    ViewModelFactory makeViewModel;
    BarContentFactory makeBarContent;  // nothing: the bar shows no content
  };

  // The bar's fade-in and fade-out, the resize, and the exit check's delay.
  static constexpr double fadeInDuration = 0.08;
  // The bar is on every Space and stays put while Mission Control moves windows aside.
  static constexpr WindowCollectionBehavior barCollectionBehavior =
      kWindowCollectionBehaviorCanJoinAllSpaces | kWindowCollectionBehaviorStationary;
  static constexpr double fadeOutDuration = 0.1;
  static constexpr double resizeDuration = 0.2;
  static constexpr double exitCheckDelay = 0.2;
  // Left and right presses anywhere, for closing the bar on a click elsewhere.
  static constexpr CGEventMask kOutsideClickMask =
      eventMaskBit(CGEventType::leftMouseDown) | eventMaskBit(CGEventType::rightMouseDown);

  // Becomes the delegate of the hover monitor and the state manager until it is gone.
  explicit PreviewBarController(Dependencies deps);
  ~PreviewBarController() override;
  PreviewBarController(const PreviewBarController&) = delete;
  PreviewBarController& operator=(const PreviewBarController&) = delete;

  // ---- HoverPreviewSwitch.
  // Starts hover monitoring unless hover preview is switched off (then it logs and declines).
  void start() override;
  // When started: stops the hover monitor, hides the preview, clears the started flag.
  void stop() override;
  bool isStarted() const override { return isStarted_; }
  bool isHoverMonitorAlive() const override;

  void showPreviewBar(const std::string& bundleId, GlobalPoint anchor);
  void hidePreviewBar();

  // What is on screen, for scripts and tests.
  HoverEventMonitor& hoverMonitor() const { return deps_.hoverMonitor; }
  PreviewStateManager& stateManager() const { return deps_.stateManager; }
  const std::shared_ptr<PreviewBarViewModel>& viewModel() const { return viewModel_; }
  FloatingWindow* barWindow() const { return barWindow_.get(); }

  // ---- HoverEventMonitorDelegate.
  void hoverEventMonitorDidHoverIcon(HoverEventMonitor& monitor, const std::string& bundleId,
                                     GlobalPoint anchor) override;
  void hoverEventMonitorDidExitDock(HoverEventMonitor& monitor) override;

  // ---- PreviewStateManagerDelegate.
  void showPreviewBar(PreviewStateManager& manager, const std::string& bundleId,
                      GlobalPoint anchor) override;
  void hidePreviewBar(PreviewStateManager& manager) override;

 private:
  void handleOutsidePress(const CGEvent& event);
  void resizeForWindowCount(int count, GlobalPoint anchor);
  // Places the bar for `count` windows beside `anchor`; the frame in screen coordinates.
  ScreenRect barFrameFor(int count, GlobalPoint anchor) const;
  // Tells the hover monitor where the bar is (global coordinates).
  void publishBarFrame(const ScreenRect& frame);

  Dependencies deps_;
  const PreviewBarLayout layout_;
  std::unique_ptr<FloatingWindow> barWindow_;
  std::shared_ptr<PreviewBarViewModel> viewModel_;
  Subscription windowCountSubscription_;
  bool isStarted_ = false;
  NotificationToken hideForcefullyObserver_;
  Subscription outsidePressMonitor_;
  AsyncLifetime lifetime_;  // last: deferred steps end before the members go
};

}  // namespace brellow
