#include "preview/preview_bar_controller.h"

#include <algorithm>

#include "diagnostics/debug_logger.h"
#include "dock/dock_notifications.h"
#include "dock/dock_position_manager.h"
#include "preview/live_thumbnails.h"
#include "preview/preview_bar_view_model.h"
#include "settings/settings_manager.h"
#include "windows/screen_capture_manager.h"

namespace brellow {

PreviewBarController::PreviewBarController(Dependencies deps) : deps_(std::move(deps)) {
  deps_.hoverMonitor.setDelegate(this);
  deps_.stateManager.setDelegate(this);
  hideForcefullyObserver_ =
      deps_.notifications.addObserver(kHidePreviewBarForcefully, [this](const Notification&) {
        deps_.dispatch.main().async(lifetime_.guard([this] { deps_.stateManager.hidePreview(); }));
      });
  outsidePressMonitor_ = deps_.eventMonitors.addGlobalMonitor(
      kOutsideClickMask, [this](const CGEvent& event) { handleOutsidePress(event); });
}

PreviewBarController::~PreviewBarController() {
  lifetime_.close();
  outsidePressMonitor_.cancel();
  hideForcefullyObserver_.cancel();
  deps_.hoverMonitor.setDelegate(nullptr);
  deps_.hoverMonitor.stop();
  deps_.stateManager.setDelegate(nullptr);
}

// ---- Starting and stopping.

void PreviewBarController::start() {
  if (isStarted_) return;
  DebugLogger& log = deps_.log;
  if (!deps_.settings.hoverPreviewEnabled.get()) {
    log.log("⚠️ Hover preview is disabled in settings");
    return;
  }
  if (!deps_.captureManager.hasScreenCapturePermission())
    log.log("⚠️ Screen capture permission not granted");
  // A monitor whose tap could not be made still counts as started, so the health check
  // rebuilds it.
  deps_.hoverMonitor.start();
  isStarted_ = true;
  log.log("✅ Preview bar controller started");
}

void PreviewBarController::stop() {
  if (!isStarted_) return;
  deps_.hoverMonitor.stop();
  // Through the state manager, so the state does not claim a bar (or a large preview) that is
  // gone, and a peek in progress ends with it.
  deps_.stateManager.hidePreview();
  isStarted_ = false;
  deps_.log.log("🛑 Preview bar controller stopped");
}

bool PreviewBarController::isHoverMonitorAlive() const {
  return deps_.hoverMonitor.isAlive();
}

// ---- The bar.

ScreenRect PreviewBarController::barFrameFor(int count, GlobalPoint anchor) const {
  // The bar opens on the Dock's display, the one whose Dock the pointer is on.
  const DockPlacement dock = deps_.dockPosition.placement();
  const Size size = layout_.barSize(static_cast<std::size_t>(std::max(count, 0)),
                                    PreviewBarLayout::maxWidth(dock));
  return ScreenRect(
      PreviewBarLayout::origin(anchor, size, dock, primaryDisplayHeight(deps_.screens)), size);
}

void PreviewBarController::publishBarFrame(const ScreenRect& frame) {
  deps_.hoverMonitor.setPreviewBarFrame(toGlobalSpace(frame, primaryDisplayHeight(deps_.screens)));
}

void PreviewBarController::showPreviewBar(const std::string& bundleId, GlobalPoint anchor) {
  DebugLogger& log = deps_.log;
  // The state manager has synchronised the focus for this show.
  log.log("📺 Showing preview bar for " + bundleId);

  if (!deps_.captureManager.hasScreenCapturePermission()) {
    log.log("❌ Cannot show preview: no screen capture permission");
    deps_.captureManager.requestPermission();
    // A bar still up shows another application's windows.
    hidePreviewBar();
    return;
  }

  if (viewModel_ && viewModel_->currentBundleId() == bundleId) {
    log.log("📺 Reusing existing VM for " + bundleId);
    viewModel_->loadWindows(bundleId);
  } else {
    log.log("📺 Creating new VM for " + bundleId);
    if (barWindow_) barWindow_->setContent(nullptr);
    auto model = deps_.makeViewModel();
    model->loadWindows(bundleId);
    viewModel_ = model;
    if (barWindow_ && deps_.makeBarContent) barWindow_->setContent(deps_.makeBarContent(model));
    // A change of the window count resizes the bar about the anchor of this show.
    windowCountSubscription_ = model->lastWindowCount.subscribe(lifetime_.guardWithArgument(
        [this, anchor](const int& count) { resizeForWindowCount(count, anchor); }));
  }

  if (!viewModel_ || viewModel_->windows.get().empty()) {
    log.log("⚠️ No windows to preview for " + bundleId);
    hidePreviewBar();
    return;
  }

  if (!barWindow_) {
    barWindow_ =
        deps_.floatingWindows.createWindow(ScreenRect(0, 0, 400, PreviewBarLayout::barHeight));
    if (!barWindow_) return;  // a host without windows
    barWindow_->setLevel(kPopUpMenuWindowLevel);
    barWindow_->setIgnoresMouseEvents(false);
    barWindow_->setCollectionBehavior(barCollectionBehavior);
    log.log("✅ Created preview window");
    if (deps_.makeBarContent) barWindow_->setContent(deps_.makeBarContent(viewModel_));
  }

  barWindow_->setFrame(barFrameFor(static_cast<int>(viewModel_->windows.get().size()), anchor));
  publishBarFrame(barWindow_->frame());
  deps_.hoverMonitor.setPreviewBarVisible(true);

  // Every show fades in anew, also when the bar was already up for another application.
  barWindow_->orderFront();
  barWindow_->setAlpha(0);
  barWindow_->animateAlpha(1, fadeInDuration, TimingCurve::systemDefault, nullptr);
  deps_.liveThumbnails.follow(viewModel_);
}

void PreviewBarController::resizeForWindowCount(int count, GlobalPoint anchor) {
  if (count < 1 || !barWindow_) return;  // the model hides the preview at 0
  deps_.log.log("📏 Window count changed to " + std::to_string(count) + ", resizing container");
  const ScreenRect target = barFrameFor(count, anchor);
  barWindow_->animateFrame(target, resizeDuration, TimingCurve::easeInEaseOut, nullptr);
  // Publishes the target rather than the window's own frame, which may still be moving for the 0.2
  // s of the animation. Going from two windows to three, for example, the width grows from 400 to
  // 584, if the screen has room.
  publishBarFrame(target);
}

void PreviewBarController::hidePreviewBar() {
  if (!barWindow_) return;
  deps_.log.log("📺 Hiding preview bar");
  HoverEventMonitor& hover = deps_.hoverMonitor;
  hover.setPreviewBarFrame(GlobalRect());
  hover.setPreviewBarVisible(false);
  deps_.liveThumbnails.stop();
  // The model goes when the fade has ended, a main-queue task of its own: never inside the
  // call that asked for this hide, a card click's among them.
  barWindow_->animateAlpha(0, fadeOutDuration, TimingCurve::systemDefault, lifetime_.guard([this] {
    // A show that came during the fade keeps the bar and its model.
    if (deps_.hoverMonitor.isPreviewBarVisible()) return;
    barWindow_->setContent(nullptr);
    barWindow_->orderOut();
    windowCountSubscription_.cancel();
    viewModel_.reset();
  }));
}

// ---- Closing on a click elsewhere.

void PreviewBarController::handleOutsidePress(const CGEvent& event) {
  const PreviewState& state = deps_.stateManager.currentState();
  if (!state.isShowing() && !state.isPeeking()) return;
  const ScreenPoint location = toScreenSpace(event.location, primaryDisplayHeight(deps_.screens));
  if (barWindow_ && barWindow_->frame().contains(location)) return;
  // Presses in the Dock band belong to Dock click handling (a right press there hides the bar
  // through "HidePreviewBarForcefully").
  if (deps_.dockPosition.isInDockBand(event.location)) return;
  deps_.stateManager.hidePreview();
}

// ---- HoverEventMonitorDelegate.

void PreviewBarController::hoverEventMonitorDidHoverIcon(HoverEventMonitor&,
                                                         const std::string& bundleId,
                                                         GlobalPoint anchor) {
  deps_.stateManager.showPreview(bundleId, anchor);
}

void PreviewBarController::hoverEventMonitorDidExitDock(HoverEventMonitor&) {
  if (deps_.stateManager.currentState().isHidden()) return;
  // A pointer that reaches the bar within the delay keeps it open.
  deps_.dispatch.main().asyncAfter(exitCheckDelay, lifetime_.guard([this] {
    const GlobalPoint pointer =
        toGlobalSpace(deps_.screens.mouseLocation(), primaryDisplayHeight(deps_.screens));
    if (!deps_.hoverMonitor.previewBarFrame().contains(pointer)) deps_.stateManager.hidePreview();
  }));
}

// ---- PreviewStateManagerDelegate.

void PreviewBarController::showPreviewBar(PreviewStateManager&, const std::string& bundleId,
                                          GlobalPoint anchor) {
  showPreviewBar(bundleId, anchor);
}

void PreviewBarController::hidePreviewBar(PreviewStateManager&) {
  hidePreviewBar();
}

}  // namespace brellow
