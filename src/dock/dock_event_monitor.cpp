#include "dock/dock_event_monitor.h"

#include "base/bounded_wait.h"
#include "diagnostics/debug_logger.h"
#include "dock/dock_icon_cache_manager.h"
#include "dock/dock_position_manager.h"
#include "dock/window_manager.h"
#include "windows/window_list_row.h"

namespace brellow {

namespace {
constexpr std::uint32_t kOnScreenWithoutDesktop =
    kCGWindowListOptionOnScreenOnly | kCGWindowListExcludeDesktopElements;
}  // namespace

// What the background evaluation shares with the monitor; it holds it weakly, so an
// evaluation that outlives the monitor finds it gone and lets the press pass.
struct DockEventMonitor::State {
  explicit State(Dependencies d) : deps(d) {}
  Dependencies deps;
  std::atomic<double> lastProcessedTime{-std::numeric_limits<double>::infinity()};
};

DockEventMonitor::DockEventMonitor(Dependencies deps) : state_(std::make_shared<State>(deps)) {}

DockEventMonitor::~DockEventMonitor() {
  stop();
}

double DockEventMonitor::lastProcessedTime() const {
  return state_->lastProcessedTime.load();
}

void DockEventMonitor::start() {
  EventTaps& taps = state_->deps.eventTaps;
  eventTap_ = taps.tapCreate(CGEventTapLocation::hid, CGEventTapPlacement::headInsert,
                             CGEventTapOptions::defaultTap, kDockEventMask, &tapCallback, this);
  if (!eventTap_) return;  // no permission: the health check rebuilds the monitor later
  runLoopSource_ = taps.createRunLoopSource(eventTap_);
  taps.addSourceToCurrentRunLoop(runLoopSource_);
  taps.tapEnable(eventTap_, true);
}

void DockEventMonitor::stop() {
  EventTaps& taps = state_->deps.eventTaps;
  if (eventTap_) taps.tapEnable(eventTap_, false);
  if (runLoopSource_) taps.removeSourceFromCurrentRunLoop(runLoopSource_);
  eventTap_.reset();
  runLoopSource_.reset();
}

bool DockEventMonitor::isAlive() const {
  return eventTap_ && state_->deps.eventTaps.tapIsEnabled(eventTap_);
}

CGEvent* DockEventMonitor::tapCallback(CGEventTapProxy proxy, CGEventType type, CGEvent* event,
                                       void* userInfo) {
  if (!userInfo) return event;
  return static_cast<DockEventMonitor*>(userInfo)->handleEvent(proxy, type, event);
}

CGEvent* DockEventMonitor::handleEvent(CGEventTapProxy, CGEventType type, CGEvent* event) {
  Dependencies& deps = state_->deps;
  if (type == CGEventType::tapDisabledByTimeout || type == CGEventType::tapDisabledByUserInput) {
    deps.log.log(std::string("⚠️ [DockMonitor] EventTap disabled by ") +
                 (type == CGEventType::tapDisabledByTimeout ? "timeout" : "user input") +
                 ", re-enabling...");
    if (eventTap_) deps.eventTaps.tapEnable(eventTap_, true);
    return event;
  }
  if (!event) return event;
  const GlobalPoint location = CGEventGetLocation(*event);
  if (!deps.dockPosition.isInDockBand(location)) return event;

  if (type == CGEventType::leftMouseDown) {
    const double now = deps.dispatch.clock().now();
    if (now - state_->lastProcessedTime.load() < kDockClickDebounce) return event;

    std::weak_ptr<State> weak = state_;
    const auto claimed =
        awaitBounded(deps.dispatch, deps.dispatch.global(QualityOfService::userInteractive),
                     kDockClickEvaluationBound, [weak, location] {
                       auto state = weak.lock();
                       return state && evaluate(state, location);
                     });
    // A late answer lets the press through; the evaluation still carries out its action.
    return claimed.value_or(false) ? nullptr : event;
  }

  if (type == CGEventType::rightMouseDown || type == CGEventType::otherMouseDown) {
    deps.dispatch.main().async([weak = std::weak_ptr<State>(state_)] {
      if (auto state = weak.lock()) state->deps.notifications.post(kHidePreviewBarForcefully);
    });
  }
  return event;
}

bool DockEventMonitor::evaluate(const std::shared_ptr<State>& state, GlobalPoint location) {
  Dependencies& deps = state->deps;
  const auto bundleId = deps.iconMap.getBundleId(location);
  if (!bundleId) return false;
  const auto apps = deps.workspace.runningApplications(*bundleId);
  if (apps.empty()) return false;  // not running: the Dock launches it
  const RunningApplicationRef app = apps.front();
  state->lastProcessedTime.store(deps.dispatch.clock().now());

  // Something to show or hide: a hidden application, a window of it on screen, or the Finder.
  bool handled = app->isHidden();
  if (!handled) {
    const pid_t pid = app->processIdentifier();
    const auto list = deps.windowServer.copyWindowInfo(kOnScreenWithoutDesktop, 0);
    for (const CFDictionary& entry : list ? *list : std::vector<CFDictionary>{}) {
      const WindowListRow row = readWindowListRow(entry);
      if (row.ownerPID == pid && showsApplicationContent(row)) {
        handled = true;
        break;
      }
    }
  }
  if (!handled) handled = *bundleId == kFinderBundleId;
  if (!handled) return false;  // the Dock handles the press itself

  const auto front = deps.workspace.frontmostApplication();
  const bool toggle = front && front->bundleIdentifier() == bundleId;
  deps.notifications.post(
      kDockIconClicked,
      {{"bundleId", *bundleId}, {"action", std::string(toggle ? "toggle" : "activate")}});
  // The monitor's services outlive it; a monitor gone by then means the application is
  // stopping monitoring or shutting down, and the click is dropped.
  deps.dispatch.main().async([weak = std::weak_ptr<State>(state), app, toggle] {
    auto state = weak.lock();
    if (!state) return;
    if (toggle)
      state->deps.windowManager.toggleWindows(app);
    else
      state->deps.windowManager.ensureWindowsVisible(app);
    // Minimized windows have Dock tiles: the icons move once the windows have changed.
    state->deps.iconMap.refreshAfterDockSettles();
  });
  return true;
}

}  // namespace brellow
