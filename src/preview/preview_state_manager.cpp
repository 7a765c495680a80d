#include "preview/preview_state_manager.h"

#include <utility>

#include "diagnostics/debug_logger.h"
#include "dock/window_actions.h"
#include "platform/workspace.h"

namespace brellow {

struct PreviewStateManager::State {
  explicit State(Dependencies d, PreviewStateManager& m) : deps(d), manager(&m) {}

  Dependencies deps;
  PreviewStateManager* manager;  // cleared when the manager goes
  PreviewStateManagerDelegate* delegate = nullptr;
  PreviewPeekDelegate* peekDelegate = nullptr;
  PreviewState currentState;
  std::optional<std::string> currentAppBundleId;
  Observable<WindowIdSet> activeWindowIds;
  WorkItemRef peekTimer;
  std::optional<std::uint32_t> lastActivatedWindowId;
  std::optional<std::uint32_t> lastFocusedWindowId;
  RunningApplicationRef previousActiveApp;
};

PreviewStateManager::PreviewStateManager(Dependencies deps)
    : state_(std::make_shared<State>(deps, *this)) {}

PreviewStateManager::~PreviewStateManager() {
  cancelPeekTimer();
  state_->manager = nullptr;
  state_->delegate = nullptr;
  state_->peekDelegate = nullptr;
}

void PreviewStateManager::setDelegate(PreviewStateManagerDelegate* delegate) {
  state_->delegate = delegate;
}

void PreviewStateManager::setPeekDelegate(PreviewPeekDelegate* delegate) {
  state_->peekDelegate = delegate;
}

const PreviewState& PreviewStateManager::currentState() const {
  return state_->currentState;
}
const std::optional<std::string>& PreviewStateManager::currentAppBundleId() const {
  return state_->currentAppBundleId;
}
const WindowIdSet& PreviewStateManager::activeWindowIds() const {
  return state_->activeWindowIds.get();
}
const Observable<WindowIdSet>& PreviewStateManager::activeWindows() const {
  return state_->activeWindowIds;
}
std::optional<std::uint32_t> PreviewStateManager::lastActivatedWindowId() const {
  return state_->lastActivatedWindowId;
}
std::optional<std::uint32_t> PreviewStateManager::lastFocusedWindowId() const {
  return state_->lastFocusedWindowId;
}

void PreviewStateManager::setState(PreviewState state) {
  State& s = *state_;
  if (state == s.currentState) return;
  s.deps.log.log("📊 Preview state changed: " + s.currentState.textForm() + " -> " +
                 state.textForm());
  s.currentState = std::move(state);
}

void PreviewStateManager::setActiveWindowIds(WindowIdSet windowIds) {
  // Every notification is a redraw of the bar.
  if (windowIds != state_->activeWindowIds.get()) state_->activeWindowIds = std::move(windowIds);
}

// ---- Showing and hiding.

void PreviewStateManager::showPreview(const std::string& bundleId, GlobalPoint anchor) {
  State& s = *state_;
  if (s.currentAppBundleId != bundleId) {
    // What was remembered about another application's windows means nothing for this one.
    s.lastActivatedWindowId.reset();
    s.lastFocusedWindowId.reset();
  }
  s.currentAppBundleId = bundleId;
  setState(PreviewState::showing(bundleId));
  syncFocusState(bundleId);
  if (s.delegate) s.delegate->showPreviewBar(*this, bundleId, anchor);
}

void PreviewStateManager::hidePreview() {
  State& s = *state_;
  cancelPeekTimer();
  endPeek();
  s.currentAppBundleId.reset();
  setState(PreviewState::hidden());
  // Also when already hidden: the bar may still be on screen (fading, or shown by a race).
  if (s.delegate) s.delegate->hidePreviewBar(*this);
}

void PreviewStateManager::syncFocusState(const std::string& bundleId) {
  setActiveWindowIds({});
  // Nothing known about the focus, or the application in the background: no thumbnail is
  // marked.
  const auto focused = state_->deps.windowActions.focusedWindow(bundleId);
  if (!focused) return;
  state_->lastFocusedWindowId = *focused;
  setActiveWindowIds({*focused});
}

// ---- Peeking.

void PreviewStateManager::cancelPeekTimer() {
  if (state_->peekTimer) state_->peekTimer->cancel();
  state_->peekTimer.reset();
}

bool PreviewStateManager::endPeek() {
  State& s = *state_;
  if (!s.currentState.isPeeking()) return false;
  s.deps.log.log("👁️ Cancelling peek");
  if (s.peekDelegate) s.peekDelegate->unpeekWindow(true);
  if (s.previousActiveApp) s.previousActiveApp->activate(0);
  s.previousActiveApp.reset();
  return true;
}

void PreviewStateManager::hoverOnThumbnail(std::uint32_t windowId) {
  cancelPeekTimer();
  // Back on the peeked thumbnail before another one's peek began: that one is off.
  if (state_->currentState == PreviewState::peeking(windowId)) return;
  startPeekTimer(windowId);
}

void PreviewStateManager::startPeekTimer(std::uint32_t windowId) {
  std::weak_ptr<State> weak = state_;
  state_->peekTimer = state_->deps.dispatch.main().asyncAfter(peekDelay, [weak, windowId] {
    const auto s = weak.lock();
    if (!s || !s->manager) return;
    s->peekTimer.reset();
    s->manager->startPeek(windowId);
  });
}

void PreviewStateManager::startPeek(std::uint32_t windowId) {
  State& s = *state_;
  s.deps.log.log("👁️ Starting peek for window " + std::to_string(windowId));
  s.previousActiveApp = s.deps.windowActions.frontmostApplication();
  setState(PreviewState::peeking(windowId));
  if (s.peekDelegate) s.peekDelegate->peekWindow(windowId);
  // A window that is gone has no focus to hand back.
  if (!s.deps.windowActions.validatePeek(windowId)) return;
  // Hand the focus back to the application that was in front when the peek began.
  s.deps.dispatch.main().asyncAfter(focusHandBackDelay, [weak = std::weak_ptr<State>(state_)] {
    const auto s = weak.lock();
    if (s && s->manager && s->previousActiveApp) s->previousActiveApp->activate(0);
  });
}

void PreviewStateManager::exitThumbnail() {
  State& s = *state_;
  cancelPeekTimer();
  if (!endPeek()) return;
  // With no application the bar belongs to none: the state cannot stay on the ended peek.
  setState(s.currentAppBundleId ? PreviewState::showing(*s.currentAppBundleId)
                                : PreviewState::hidden());
}

// ---- Clicks.

bool PreviewStateManager::clickThumbnail(const WindowInfo& window) {
  State& s = *state_;
  Dependencies& deps = s.deps;
  const std::uint32_t windowId = window.windowId;
  deps.log.log("👆 Clicked thumbnail for window " + std::to_string(windowId));
  cancelPeekTimer();
  const bool peekEnded = endPeek();

  const bool minimize =
      deps.windowActions.isInFront(window, {.currentAppBundleId = s.currentAppBundleId,
                                            .lastActivatedWindowId = s.lastActivatedWindowId,
                                            .lastFocusedWindowId = s.lastFocusedWindowId});
  if (minimize) {
    const bool minimized = deps.windowActions.minimizeWindow(window, s.currentAppBundleId);
    WindowIdSet active = s.activeWindowIds.get();
    active.erase(windowId);
    setActiveWindowIds(std::move(active));
    s.lastActivatedWindowId.reset();
    s.lastFocusedWindowId.reset();
    if (minimized) deps.log.log("📉 Minimized window " + std::to_string(windowId));
  } else {
    s.lastActivatedWindowId = windowId;
    const bool activated = deps.windowActions.activateWindow(window);
    setActiveWindowIds({windowId});
    if (activated) deps.log.log("📈 Activated window " + std::to_string(windowId));
    if (s.peekDelegate) {
      // Once the image has dissolved over the window, a preview hidden meanwhile takes the
      // bar with it.
      s.peekDelegate->performSeamlessExit([weak = std::weak_ptr<State>(state_)] {
        const auto s = weak.lock();
        if (s && s->manager && s->delegate && s->currentState.isHidden())
          s->delegate->hidePreviewBar(*s->manager);
      });
    }
  }
  if (s.currentAppBundleId) {
    setState(PreviewState::showing(*s.currentAppBundleId));
  } else if (peekEnded) {
    setState(PreviewState::hidden());  // as in exitThumbnail
  }
  return minimize;
}

}  // namespace brellow
