#include "preview/preview_bar_controller.h"

#include "diagnostics/debug_logger.h"
#include "dock/dock_position_manager.h"
#include "preview/preview_bar_geometry.h"
#include "preview/preview_bar_view_model.h"
#include "settings/settings_manager.h"
#include "windows/screen_capture_manager.h"

namespace brellow {

namespace {

// "HidePreviewBarForcefully" is defined with the Dock click monitor, which posts it.
constexpr const char* kHidePreviewBarForcefully = "HidePreviewBarForcefully";

std::optional<Size> mainScreenSize(Screens& screens) {
  const auto main = screens.mainScreen();
  if (!main) return std::nullopt;
  return main->frame.size;
}

}  // namespace

PreviewBarController::PreviewBarController(Dependencies deps)
    : deps_(std::move(deps)),
      hoverMonitor_(std::make_unique<HoverEventMonitor>(
          HoverEventMonitor::Dependencies{.dispatch = deps_.dispatch,
                                          .eventTaps = deps_.eventTaps,
                                          .dockPosition = deps_.dockPosition,
                                          .iconMap = deps_.iconMap,
                                          .windowManager = deps_.windowManager,
                                          .log = deps_.log})),
      stateManager_(std::make_unique<PreviewStateManager>(
          PreviewStateManager::Dependencies{.dispatch = deps_.dispatch,
                                            .workspace = deps_.workspace,
                                            .accessibility = deps_.accessibility,
                                            .windowServer = deps_.windowServer,
                                            .processManager = deps_.processManager,
                                            .skyLight = deps_.skyLight,
                                            .windows = deps_.windows,
                                            .application = deps_.application,
                                            .log = deps_.log})),
      largePreview_(std::make_unique<LargePreview>(
          LargePreview::Dependencies{.dispatch = deps_.dispatch,
                                     .floatingWindows = deps_.floatingWindows,
                                     .screens = deps_.screens,
                                     .captureManager = deps_.captureManager,
                                     .windows = deps_.windows,
                                     .settings = deps_.settings,
                                     .log = deps_.log,
                                     .stateManager = *stateManager_,
                                     .makeContent = deps_.makeLargePreviewContent,
                                     .hidePreviewBar = [this] { hidePreviewBar(); }})) {
  hoverMonitor_->setDelegate(this);
  stateManager_->setDelegate(this);
  hideForcefullyObserver_ =
      deps_.notifications.addObserver(kHidePreviewBarForcefully, [this](const Notification&) {
        deps_.dispatch.main().async(lifetime_.guard([this] { stateManager_->hidePreview(); }));
      });
  outsidePressMonitor_ = deps_.eventMonitors.addGlobalMonitor(
      kOutsideClickMask, [this](const CGEvent& event) { handleOutsidePress(event); });
}

PreviewBarController::~PreviewBarController() {
  lifetime_.close();
  outsidePressMonitor_.cancel();
  hideForcefullyObserver_.cancel();
  hoverMonitor_->setDelegate(nullptr);
  hoverMonitor_->stop();
  stateManager_->setDelegate(nullptr);
}

// ---- Starting and stopping.

void PreviewBarController::start() {
  if (isStarted_) return;
  DebugLogger& log = deps_.log;
  if (!deps_.settings.hoverPreviewEnabled.get()) {
    log.log("⚠️ Hover preview is disabled in settings");
    return;
  }
  if (!deps_.windowServer.preflightScreenCaptureAccess())
    log.log("⚠️ Screen capture permission not granted");
  // A monitor whose tap could not be made still counts as started, so the health check
  // rebuilds it.
  hoverMonitor_->start();
  isStarted_ = true;
  log.log("✅ Preview bar controller started");
}

void PreviewBarController::stop() {
  if (!isStarted_) return;
  hoverMonitor_->stop();
  // Through the state manager, so the state does not claim a bar (or a large preview) that is
  // gone, and a peek in progress ends with it.
  stateManager_->hidePreview();
  isStarted_ = false;
  deps_.log.log("🛑 Preview bar controller stopped");
}

bool PreviewBarController::isHoverMonitorAlive() const {
  return hoverMonitor_->isAlive();
}

// ---- The bar.

double PreviewBarController::mainScreenHeight() const {
  const auto size = mainScreenSize(deps_.screens);
  return size ? size->height : screenHeightWithoutScreen;
}

ScreenRect PreviewBarController::barFrameFor(int count, GlobalPoint anchor) const {
  const auto screen = mainScreenSize(deps_.screens);
  const Size size = previewBarSize(count, previewBarMaxWidth(screen));
  const ScreenPoint origin =
      previewBarOrigin(anchor, size, screen, deps_.dockPosition.currentPosition(),
                       deps_.dockPosition.realDockThickness());
  return ScreenRect(origin, size);
}

void PreviewBarController::publishBarFrame(const ScreenRect& frame) {
  const double height = mainScreenHeight();
  hoverMonitor_->setPreviewBarFrame(GlobalRect(frame.minX(), height - frame.minY() - frame.height(),
                                               frame.width(), frame.height()));
}

void PreviewBarController::showPreviewBar(const std::string& bundleId, GlobalPoint anchor) {
  DebugLogger& log = deps_.log;
  log.log("📺 Showing preview bar for " + bundleId);
  stateManager_->syncFocusState(bundleId);

  if (!deps_.windowServer.preflightScreenCaptureAccess()) {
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
    auto model = PreviewBarViewModel::make(
        PreviewBarViewModel::Dependencies{.dispatch = deps_.dispatch,
                                          .notifications = deps_.notifications,
                                          .windows = deps_.windows,
                                          .windowManager = deps_.windowManager,
                                          .settings = deps_.settings,
                                          .screens = deps_.screens,
                                          .log = deps_.log,
                                          .stateManager = *stateManager_});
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
    barWindow_ = deps_.floatingWindows.createWindow(ScreenRect(0, 0, 400, kPreviewBarHeight));
    if (!barWindow_) return;  // a host without windows
    barWindow_->setLevel(kPopUpMenuWindowLevel);
    barWindow_->setIgnoresMouseEvents(false);
    barWindow_->setCollectionBehavior(barCollectionBehavior);
    log.log("✅ Created preview window");
    if (deps_.makeBarContent) barWindow_->setContent(deps_.makeBarContent(viewModel_));
  }

  barWindow_->setFrame(barFrameFor(static_cast<int>(viewModel_->windows.get().size()), anchor));
  publishBarFrame(barWindow_->frame());
  hoverMonitor_->setPreviewBarVisible(true);

  // Every show fades in anew, also when the bar was already up for another application.
  barWindow_->orderFront();
  barWindow_->setAlpha(0);
  barWindow_->animateAlpha(1, fadeInDuration, TimingCurve::systemDefault, nullptr);
}

void PreviewBarController::resizeForWindowCount(int count, GlobalPoint anchor) {
  if (count < 1 || !barWindow_) return;  // the model hides the preview at 0
  deps_.log.log("📏 Window count changed to " + std::to_string(count) + ", resizing container");
  const ScreenRect target = barFrameFor(count, anchor);
  barWindow_->animateFrame(target, resizeDuration, TimingCurve::easeInEaseOut, nullptr);
  publishBarFrame(target);
}

void PreviewBarController::hidePreviewBar() {
  if (!barWindow_) return;
  deps_.log.log("📺 Hiding preview bar");
  hoverMonitor_->setPreviewBarFrame(GlobalRect());
  hoverMonitor_->setPreviewBarVisible(false);
  barWindow_->animateAlpha(0, fadeOutDuration, TimingCurve::systemDefault, lifetime_.guard([this] {
    // A show that came during the fade keeps the bar and its model.
    if (hoverMonitor_->isPreviewBarVisible()) return;
    barWindow_->setContent(nullptr);
    barWindow_->orderOut();
    windowCountSubscription_.cancel();
    viewModel_.reset();
  }));
}

// ---- Closing on a click elsewhere.

void PreviewBarController::handleOutsidePress(const CGEvent& event) {
  const PreviewState& state = stateManager_->currentState();
  if (!state.isShowing() && !state.isPeeking()) return;
  const auto screen = mainScreenSize(deps_.screens);
  const ScreenPoint location = toScreenSpace(event.location, screen ? screen->height : 0);
  if (barWindow_ && barWindow_->frame().contains(location)) return;
  // Presses in the Dock band belong to Dock click handling (a right press there hides the bar
  // through "HidePreviewBarForcefully"). The band is on the main screen: a press on another
  // screen, beyond the Dock's edge, is a press elsewhere.
  const bool onMain = !screen || (location.x >= 0 && location.x <= screen->width &&
                                  location.y >= 0 && location.y <= screen->height);
  const double band = DockPositionManager::dockDetectionThickness;
  bool inBand = false;
  switch (deps_.dockPosition.currentPosition()) {
    case DockPosition::bottom:
      inBand = location.y < band;
      break;
    case DockPosition::left:
      inBand = location.x < band;
      break;
    case DockPosition::right:
      inBand = location.x > (screen ? screen->width - band : 1100);
      break;
  }
  if (onMain && inBand) return;
  stateManager_->hidePreview();
}

// ---- HoverEventMonitorDelegate.

void PreviewBarController::hoverEventMonitorDidHoverIcon(HoverEventMonitor&,
                                                         const std::string& bundleId,
                                                         GlobalPoint anchor) {
  stateManager_->showPreview(bundleId, anchor);
}

void PreviewBarController::hoverEventMonitorDidExitDock(HoverEventMonitor&) {
  if (stateManager_->currentState().isHidden()) return;
  // A pointer that reaches the bar within the delay keeps it open.
  deps_.dispatch.main().asyncAfter(exitCheckDelay, lifetime_.guard([this] {
    const double height = mainScreenSize(deps_.screens) ? mainScreenHeight() : 0;
    const GlobalPoint pointer = toGlobalSpace(deps_.screens.mouseLocation(), height);
    if (!hoverMonitor_->previewBarFrame().contains(pointer)) stateManager_->hidePreview();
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

void PreviewBarController::didUpdateActiveWindows(PreviewStateManager&,
                                                  const WindowIdSet& windowIds) {
  deps_.dispatch.main().async(lifetime_.guard([this, windowIds] {
    if (viewModel_) viewModel_->activeWindowIds = windowIds;
  }));
}

void PreviewBarController::peekWindow(PreviewStateManager&, std::uint32_t windowId) {
  largePreview_->peekWindow(windowId);
}

void PreviewBarController::unpeekWindow(PreviewStateManager&, bool graceful) {
  largePreview_->unpeekWindow(graceful);
}

void PreviewBarController::performSeamlessExit(PreviewStateManager&) {
  largePreview_->performSeamlessExit();
}

}  // namespace brellow
