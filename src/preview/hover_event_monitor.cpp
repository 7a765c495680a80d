#include "preview/hover_event_monitor.h"

#include <cstdint>
#include <limits>
#include <mutex>
#include <utility>

#include "base/bounded_wait.h"
#include "diagnostics/debug_logger.h"
#include "dock/dock_icon_cache_manager.h"
#include "dock/dock_position_manager.h"
#include "dock/window_manager.h"
#include "preview/safe_transition_zone.h"

namespace brellow {

// What the evaluations and the timer share with the monitor. They hold it weakly: once the
// monitor is gone they find nothing, or find `owner` cleared, and end without effect.
struct HoverEventMonitor::State {
  explicit State(Dependencies d) : deps(d) {}
  const Dependencies deps;

  // Main thread only.
  HoverEventMonitor* owner = nullptr;
  HoverEventMonitorDelegate* delegate = nullptr;

  // Guards everything below. Never held across a delegate call.
  mutable std::mutex mutex;
  // Between start and stop: work queued before a stop reports nothing after it.
  bool watching = false;
  WorkItemRef hoverTimer;
  // Names the timer in hoverTimer, so a timer that was replaced or cancelled after it began
  // to run does not count as recognised.
  std::uint64_t hoverTimerGeneration = 0;
  std::optional<std::string> lastHoveredApp;
  double lastHoverTriggerTime = -std::numeric_limits<double>::infinity();
  GlobalPoint lastMousePosition;
  GlobalRect previewBarFrame;
  bool isPreviewBarVisible = false;
  // The Dock's display and edge as the start or the last evaluation found them.
  std::optional<std::pair<GlobalRect, DockPosition>> dockPlace;

  // With the lock held.
  void cancelHoverTimer() {
    if (hoverTimer) hoverTimer->cancel();
    hoverTimer.reset();
  }
};

namespace {

using State = HoverEventMonitor::State;

const DockIconInfo* findIcon(const DockIconList& icons, const std::string& bundleId) {
  for (const DockIconInfo& icon : icons)
    if (icon.bundleId == bundleId) return &icon;
  return nullptr;
}

const DockIconInfo* iconAt(const DockIconList& icons, GlobalPoint q) {
  for (const DockIconInfo& icon : icons)
    if (icon.frame.contains(q)) return &icon;
  return nullptr;
}

// Whether q has moved from the icon's centre line towards the bar (by more than 2 points), so
// that the funnel applies; below that line the pointer is still on the icon row itself.
bool isOnBarSide(DockPosition edge, const GlobalRect& icon, GlobalPoint q) {
  constexpr double kMargin = 2;
  switch (edge) {
    case DockPosition::bottom:
      return q.y <= icon.midY() - kMargin;
    case DockPosition::left:
      return q.x >= icon.midX() + kMargin;
    case DockPosition::right:
      return q.x <= icon.midX() - kMargin;
  }
  return false;
}

// The hover timer for `bundleId`, started with the lock held (queueing takes only the main
// queue's own lock, which no main-queue task holds while it runs): it recognises the hover
// 0.01 s from now unless cancelled or replaced before.
void startHoverTimer(const std::shared_ptr<State>& state, const std::string& bundleId,
                     GlobalPoint q) {
  const std::uint64_t generation = ++state->hoverTimerGeneration;
  auto fire = [weak = std::weak_ptr<State>(state), bundleId, q, generation] {
    const std::shared_ptr<State> s = weak.lock();
    if (!s || !s->owner) return;
    {
      std::lock_guard lock(s->mutex);
      if (!s->watching || s->hoverTimerGeneration != generation || !s->hoverTimer) return;
      s->hoverTimer.reset();
      s->lastHoveredApp = bundleId;
    }
    HoverEventMonitor& monitor = *s->owner;
    HoverEventMonitorDelegate* delegate = s->delegate;
    if (!delegate) return;
    const GlobalPoint anchor = monitor.getDockIconPosition(bundleId).value_or(q);
    delegate->hoverEventMonitorDidHoverIcon(monitor, bundleId, anchor);
  };
  state->hoverTimer =
      state->deps.dispatch.main().asyncAfter(HoverEventMonitor::hoverTimerDelay, std::move(fire));
}

// The decision for the pointer at q, off the main thread.
void evaluate(const std::shared_ptr<State>& state, GlobalPoint q) {
  const HoverEventMonitor::Dependencies& deps = state->deps;
  // One reading of the Dock's display for its edge and its band.
  const DockPlacement dock = deps.dockPosition.placement();
  const DockPosition edge = dock.edge;
  const bool inDock = dock.isInDockBand(q);
  // One snapshot of the map for the hit test and the hovered icon's frame.
  const std::shared_ptr<const DockIconList> icons = deps.iconMap.cachedIcons();
  const DockIconInfo* over = inDock ? iconAt(*icons, q) : nullptr;

  bool exited = false;
  bool dockMoved = false;
  {
    std::lock_guard lock(state->mutex);
    if (!state->watching) return;
    const std::pair place{dock.screenFrame, dock.edge};
    dockMoved = state->dockPlace && *state->dockPlace != place;
    state->dockPlace = place;

    // On the way to the bar nothing changes: inside it, or in the funnel towards it (where a
    // pending timer for a neighbour the pointer crosses is dropped).
    const GlobalRect bar = state->previewBarFrame;
    if (state->isPreviewBarVisible && bar.width() != 0 && bar.height() != 0) {
      if (bar.contains(q)) return;
      if (state->lastHoveredApp) {
        if (const DockIconInfo* hovered = findIcon(*icons, *state->lastHoveredApp)) {
          const auto zone = buildSafeTransitionZone(edge, hovered->frame, bar);
          if (zone && isOnBarSide(edge, hovered->frame, q) && zone->contains(q)) {
            state->cancelHoverTimer();
            return;
          }
        }
      }
    }

    if (!over) {
      state->cancelHoverTimer();
      exited = state->lastHoveredApp.has_value();
      state->lastHoveredApp.reset();
    } else if (over->bundleId == state->lastHoveredApp) {
      // The hover stands.
    } else if (deps.dispatch.clock().now() - state->lastHoverTriggerTime <
               HoverEventMonitor::hoverDelay) {
      // Too soon after the last start: whatever timer is pending stays.
    } else {
      state->cancelHoverTimer();
      startHoverTimer(state, over->bundleId, q);
      state->lastHoverTriggerTime = deps.dispatch.clock().now();
    }
  }

  // The Dock went to another display (the pointer rested against that display's edge) or to
  // another edge: its icons are elsewhere now, so the map is read again once the Dock has slid
  // in, rather than at its next 3-second refresh.
  if (dockMoved) deps.iconMap.refreshAfterDockSettles();

  if (exited) {
    deps.dispatch.main().async([weak = std::weak_ptr<State>(state)] {
      const std::shared_ptr<State> s = weak.lock();
      if (!s || !s->owner || !s->delegate) return;
      {
        std::lock_guard lock(s->mutex);
        if (!s->watching) return;
      }
      s->delegate->hoverEventMonitorDidExitDock(*s->owner);
    });
  }
}

}  // namespace

HoverEventMonitor::HoverEventMonitor(Dependencies deps) : state_(std::make_shared<State>(deps)) {
  state_->owner = this;
}

HoverEventMonitor::~HoverEventMonitor() {
  stop();
  state_->owner = nullptr;
  state_->delegate = nullptr;
}

void HoverEventMonitor::setDelegate(HoverEventMonitorDelegate* delegate) {
  state_->delegate = delegate;
}

void HoverEventMonitor::start() {
  // A second tap would leave the first one on the run loop, seeing every move twice.
  if (eventTap_) return;
  EventTaps& taps = state_->deps.eventTaps;
  eventTap_ = taps.tapCreate(CGEventTapLocation::hid, CGEventTapPlacement::headInsert,
                             CGEventTapOptions::listenOnly, kHoverEventMask, &tapCallback, this);
  if (!eventTap_) return;  // no permission: the health check rebuilds the preview later
  const DockPlacement dock = state_->deps.dockPosition.placement();
  {
    std::lock_guard lock(state_->mutex);
    state_->watching = true;
    state_->dockPlace = std::pair{dock.screenFrame, dock.edge};  // where the icon map found it
  }
  runLoopSource_ = taps.createRunLoopSource(eventTap_);
  taps.addSourceToCurrentRunLoop(runLoopSource_);
  taps.tapEnable(eventTap_, true);
}

void HoverEventMonitor::stop() {
  {
    std::lock_guard lock(state_->mutex);
    state_->watching = false;
    state_->cancelHoverTimer();
  }
  EventTaps& taps = state_->deps.eventTaps;
  if (eventTap_) taps.tapEnable(eventTap_, false);
  if (runLoopSource_) taps.removeSourceFromCurrentRunLoop(runLoopSource_);
  eventTap_.reset();
  runLoopSource_.reset();
}

bool HoverEventMonitor::isAlive() const {
  return eventTap_ && state_->deps.eventTaps.tapIsEnabled(eventTap_);
}

std::optional<GlobalRect> HoverEventMonitor::getDockIconFrame(const std::string& bundleId) const {
  const auto icons = state_->deps.iconMap.cachedIcons();
  const DockIconInfo* icon = findIcon(*icons, bundleId);
  if (!icon) return std::nullopt;
  return icon->frame;
}

std::optional<GlobalPoint> HoverEventMonitor::getDockIconPosition(
    const std::string& bundleId) const {
  const auto frame = getDockIconFrame(bundleId);
  if (!frame) return std::nullopt;
  return GlobalPoint{frame->midX(), frame->midY()};
}

GlobalRect HoverEventMonitor::previewBarFrame() const {
  std::lock_guard lock(state_->mutex);
  return state_->previewBarFrame;
}

void HoverEventMonitor::setPreviewBarFrame(const GlobalRect& frame) {
  std::lock_guard lock(state_->mutex);
  state_->previewBarFrame = frame;
}

bool HoverEventMonitor::isPreviewBarVisible() const {
  std::lock_guard lock(state_->mutex);
  return state_->isPreviewBarVisible;
}

void HoverEventMonitor::setPreviewBarVisible(bool visible) {
  std::lock_guard lock(state_->mutex);
  state_->isPreviewBarVisible = visible;
}

std::optional<std::string> HoverEventMonitor::lastHoveredApp() const {
  std::lock_guard lock(state_->mutex);
  return state_->lastHoveredApp;
}

GlobalPoint HoverEventMonitor::lastMousePosition() const {
  std::lock_guard lock(state_->mutex);
  return state_->lastMousePosition;
}

CGEvent* HoverEventMonitor::tapCallback(CGEventTapProxy, CGEventType type, CGEvent* event,
                                        void* userInfo) {
  if (userInfo && event) static_cast<HoverEventMonitor*>(userInfo)->handleMouseMoved(type, *event);
  return event;  // listen-only: the event goes on unchanged
}

void HoverEventMonitor::handleMouseMoved(CGEventType type, const CGEvent& event) {
  const Dependencies& deps = state_->deps;
  const GlobalPoint q = CGEventGetLocation(event);
  bool settled;  // no timer pending and no hover standing: nothing that leaving could end
  {
    std::lock_guard lock(state_->mutex);
    state_->lastMousePosition = q;
    settled = !state_->hoverTimer && !state_->lastHoveredApp;
  }

  if (type == CGEventType::tapDisabledByTimeout || type == CGEventType::tapDisabledByUserInput) {
    deps.log.log(std::string("⚠️ [HoverMonitor] EventTap disabled by ") +
                 (type == CGEventType::tapDisabledByTimeout ? "timeout" : "user input") +
                 ", re-enabling...");
    if (eventTap_) deps.eventTaps.tapEnable(eventTap_, true);
    return;
  }
  // A Dock click's toggle is moving windows: no hover is armed or ended meanwhile.
  if (deps.windowManager.isTransitioning()) return;
  // Outside the Dock band with nothing to end, the evaluation would change nothing.
  if (settled && !deps.dockPosition.isInDockBand(q)) return;

  // The decision waits for the evaluation at most 10 ms; a late one still completes.
  (void)awaitBounded(deps.dispatch, deps.dispatch.global(QualityOfService::userInteractive),
                     evaluationBound, [weak = std::weak_ptr<State>(state_), q] {
                       if (const std::shared_ptr<State> state = weak.lock()) evaluate(state, q);
                       return true;
                     });
}

}  // namespace brellow
