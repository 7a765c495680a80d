#pragma once

// The preview bar controller: owns the hover monitor, the preview state manager, the bar model
// of the moment, the bar's floating window and the large preview, and puts the bar on screen
// beside the Dock when a hover is recognised. It closes the bar on a click elsewhere (a global
// mouse monitor), on "HidePreviewBarForcefully" (a right press in the Dock), and 0.2 s after the
// pointer left the Dock unless it reached the bar by then.
//
// One per run (the composition root's); created with hover monitoring stopped: start() begins
// it when hover preview is switched on. Main thread only; the hover monitor's background
// evaluation reads the bar's frame and visibility, which go through the monitor's lock.

#include <cstdint>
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
#include "platform/window_server.h"
#include "preview/hover_event_monitor.h"
#include "preview/large_preview.h"
#include "preview/preview_state_manager.h"

namespace brellow {

class DebugLogger;
class DockIconCacheManager;
class DockPositionManager;
class PreviewBarViewModel;
class ScreenCaptureManager;
class SettingsManager;
class SkyLight;
class WindowManager;
class WindowThumbnailService;

class PreviewBarController final : public HoverEventMonitorDelegate,
                                   public PreviewStateManagerDelegate {
 public:
  // Makes what the bar window shows: the bar view over a model.
  using BarContentFactory = std::function<std::shared_ptr<FloatingWindowContent>(
      std::shared_ptr<PreviewBarViewModel> model)>;

  struct Dependencies {
    Dispatch& dispatch;
    NotificationCenter& notifications;
    EventTaps& eventTaps;
    EventMonitors& eventMonitors;
    FloatingWindows& floatingWindows;
    Screens& screens;
    WindowServer& windowServer;  // the screen-capture pre-flight check
    Workspace& workspace;
    Accessibility& accessibility;
    ProcessManager& processManager;
    CurrentApplication& application;
    SkyLight& skyLight;
    ScreenCaptureManager& captureManager;
    WindowThumbnailService& windows;
    WindowManager& windowManager;
    SettingsManager& settings;
    const DockPositionManager& dockPosition;
    const DockIconCacheManager& iconMap;
    DebugLogger& log;
    BarContentFactory makeBarContent;                  // nothing: the bar shows no content
    LargePreview::ContentFactory makeLargePreviewContent;  // nothing: no image is drawn
  };

  // The bar's fade-in and fade-out, the resize, and the exit check's delay.
  static constexpr double fadeInDuration = 0.08;
  // The bar is on every Space and stays put while Mission Control moves windows aside.
  static constexpr WindowCollectionBehavior barCollectionBehavior =
      kWindowCollectionBehaviorCanJoinAllSpaces | kWindowCollectionBehaviorStationary;
  static constexpr double fadeOutDuration = 0.1;
  static constexpr double resizeDuration = 0.2;
  static constexpr double exitCheckDelay = 0.2;
  static constexpr double fadeMaskWidth = 40;
  static constexpr double screenHeightWithoutScreen = 1080;
  // Left and right presses anywhere, for closing the bar on a click elsewhere.
  static constexpr CGEventMask kOutsideClickMask =
      eventMaskBit(CGEventType::leftMouseDown) | eventMaskBit(CGEventType::rightMouseDown);

  explicit PreviewBarController(Dependencies deps);
  ~PreviewBarController() override;
  PreviewBarController(const PreviewBarController&) = delete;
  PreviewBarController& operator=(const PreviewBarController&) = delete;

  // Starts hover monitoring unless hover preview is switched off (then it logs and declines).
  void start();
  // When started: stops the hover monitor, hides the bar, clears the started flag.
  void stop();
  bool isStarted() const { return isStarted_; }
  bool isHoverMonitorAlive() const;

  void showPreviewBar(const std::string& bundleId, GlobalPoint anchor);
  void hidePreviewBar();

  // What is on screen, for the delegate, scripts and tests.
  HoverEventMonitor& hoverMonitor() { return *hoverMonitor_; }
  PreviewStateManager& stateManager() { return *stateManager_; }
  const std::shared_ptr<PreviewBarViewModel>& viewModel() const { return viewModel_; }
  FloatingWindow* barWindow() const { return barWindow_.get(); }
  LargePreview& largePreview() { return *largePreview_; }

  // ---- HoverEventMonitorDelegate.
  void hoverEventMonitorDidHoverIcon(HoverEventMonitor& monitor, const std::string& bundleId,
                                     GlobalPoint anchor) override;
  void hoverEventMonitorDidExitDock(HoverEventMonitor& monitor) override;

  // ---- PreviewStateManagerDelegate.
  void showPreviewBar(PreviewStateManager& manager, const std::string& bundleId,
                      GlobalPoint anchor) override;
  void hidePreviewBar(PreviewStateManager& manager) override;
  void didUpdateActiveWindows(PreviewStateManager& manager, const WindowIdSet& windowIds) override;
  void peekWindow(PreviewStateManager& manager, std::uint32_t windowId) override;
  void unpeekWindow(PreviewStateManager& manager, bool graceful) override;
  void performSeamlessExit(PreviewStateManager& manager) override;

 private:
  void handleOutsidePress(const CGEvent& event);
  void resizeForWindowCount(int count, GlobalPoint anchor);
  // Places the bar for `count` windows beside `anchor`; the frame in screen coordinates.
  ScreenRect barFrameFor(int count, GlobalPoint anchor) const;
  // Tells the hover monitor where the bar is (global coordinates).
  void publishBarFrame(const ScreenRect& frame);
  double mainScreenHeight() const;

  Dependencies deps_;
  std::unique_ptr<HoverEventMonitor> hoverMonitor_;
  std::unique_ptr<PreviewStateManager> stateManager_;
  std::unique_ptr<FloatingWindow> barWindow_;
  std::shared_ptr<PreviewBarViewModel> viewModel_;
  Subscription windowCountSubscription_;
  bool isStarted_ = false;
  std::unique_ptr<LargePreview> largePreview_;
  NotificationToken hideForcefullyObserver_;
  Subscription outsidePressMonitor_;
  AsyncLifetime lifetime_;  // last: deferred steps end before the members go
};

}  // namespace brellow
