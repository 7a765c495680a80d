#include "preview/preview_state_manager.h"

#include <utility>

#include "diagnostics/debug_logger.h"
#include "dock/sky_light.h"
#include "platform/bundle_ids.h"
#include "windows/window_list_row.h"
#include "windows/window_thumbnail_service.h"

namespace brellow {

namespace {

constexpr const char* kBundleIdentifierKey = "CFBundleIdentifier";

std::string describe(const std::optional<std::string>& bundleId) {
  return bundleId ? *bundleId : "none";
}

}  // namespace

struct PreviewStateManager::State {
  explicit State(Dependencies d, PreviewStateManager& m) : deps(d), manager(&m) {}

  Dependencies deps;
  PreviewStateManager* manager;  // cleared when the manager goes
  PreviewStateManagerDelegate* delegate = nullptr;
  PreviewState currentState;
  std::optional<std::string> currentAppBundleId;
  WindowIdSet activeWindowIds;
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
}

void PreviewStateManager::setDelegate(PreviewStateManagerDelegate* delegate) {
  state_->delegate = delegate;
}

const PreviewState& PreviewStateManager::currentState() const {
  return state_->currentState;
}
const std::optional<std::string>& PreviewStateManager::currentAppBundleId() const {
  return state_->currentAppBundleId;
}
const WindowIdSet& PreviewStateManager::activeWindowIds() const {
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
  State& s = *state_;
  if (windowIds == s.activeWindowIds) return;
  s.activeWindowIds = std::move(windowIds);
  if (s.delegate) s.delegate->didUpdateActiveWindows(*this, s.activeWindowIds);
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
  State& s = *state_;
  Dependencies& deps = s.deps;
  setActiveWindowIds({});
  const auto apps = deps.workspace.runningApplications(bundleId);
  if (apps.empty()) return;

  const RunningApplicationRef front = deps.workspace.frontmostApplication();
  const std::optional<std::string> frontId = front ? front->bundleIdentifier() : std::nullopt;
  if (frontId != bundleId) {
    deps.log.log("📱 App " + bundleId + " is in background (Frontmost: " + describe(frontId) +
                 "). All indicators will be 50% opacity.");
    return;
  }
  Accessibility& ax = deps.accessibility;
  const AXUIElementRef app = ax.createApplication(apps.front()->processIdentifier());
  const auto focused = axRead<AXUIElementRef>(ax, app, kAXFocusedWindow);
  std::uint32_t windowId = 0;
  if (!focused || !*focused || ax.getWindow(*focused, windowId) != AXError::success ||
      windowId == 0)
    return;  // nothing known about the focus: no thumbnail is marked
  s.lastFocusedWindowId = windowId;
  setActiveWindowIds({windowId});
  deps.log.log("🎯 Synced focus state: Window " + std::to_string(windowId) + " is top-level focus.");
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
  if (s.delegate) s.delegate->unpeekWindow(*this, true);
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
  s.previousActiveApp = s.deps.workspace.frontmostApplication();
  setState(PreviewState::peeking(windowId));
  if (s.delegate) s.delegate->peekWindow(*this, windowId);
  peekWindow(windowId);
}

void PreviewStateManager::peekWindow(std::uint32_t windowId) {
  State& s = *state_;
  Dependencies& deps = s.deps;
  const CFDictionaryList list = deps.windowServer.copyWindowInfo(kCGWindowListOptionAll, 0);
  if (!list) return;
  std::optional<pid_t> owner;
  for (const CFDictionary& entry : *list) {
    const auto number = cfNumber(entry, kCGWindowNumber);
    const auto pid = cfNumber(entry, kCGWindowOwnerPID);
    if (!number || number->asUInt32() != windowId || !pid || !pid->asInt32()) continue;
    owner = *pid->asInt32();
    break;
  }
  if (!owner) return;  // the window is gone: nothing to validate, and no focus to hand back

  Accessibility& ax = deps.accessibility;
  const auto windows =
      axRead<std::vector<AXUIElementRef>>(ax, ax.createApplication(*owner), kAXWindows);
  if (!windows) return;
  for (const AXUIElementRef& element : *windows) {
    std::uint32_t number = 0;
    if (element && ax.getWindow(element, number) == AXError::success && number == windowId) {
      deps.log.log("👁️ Peek validated window " + std::to_string(windowId) +
                   ", ready for large preview");
      break;
    }
  }
  // Hand the focus back to the application that was in front when the peek began.
  deps.dispatch.main().asyncAfter(focusHandBackDelay, [weak = std::weak_ptr<State>(state_)] {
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

bool PreviewStateManager::leadsTheNormalWindows(pid_t pid) {
  // Without a list, nothing is known to lie in front.
  const CFDictionaryList list = state_->deps.windowServer.copyWindowInfo(
      kCGWindowListOptionOnScreenOnly | kCGWindowListExcludeDesktopElements, 0);
  if (!list) return false;
  for (const CFDictionary& entry : *list) {
    const WindowListRow row = readWindowListRow(entry);
    if (row.layer != 0 || !row.isOnscreen || row.alpha == 0.0) continue;
    return row.ownerPID == pid;
  }
  return false;
}

bool PreviewStateManager::windowIsInFront(const WindowInfo& window) {
  State& s = *state_;
  Dependencies& deps = s.deps;
  const std::uint32_t windowId = window.windowId;
  const RunningApplicationRef front = deps.workspace.frontmostApplication();
  const std::optional<std::string> frontId = front ? front->bundleIdentifier() : std::nullopt;
  // The Dock and this application take the front while the user works the bar. This
  // application also takes it with its settings window or an alert, which then lie over the
  // other windows, and after the user left another application's window in front: with it in
  // front, the window's application is in front when it owns the front-most ordinary window.
  bool inFront = frontId == s.currentAppBundleId || frontId == kDockBundleId;
  if (!inFront && frontId && frontId == deps.application.infoDictionaryString(kBundleIdentifierKey))
    inFront = leadsTheNormalWindows(window.ownerPID);
  if (!inFront) {
    deps.log.log("📱 App not front (Current: " + describe(frontId) + "). Action: Activate.");
    return false;
  }

  if (s.lastActivatedWindowId == windowId) {
    deps.log.log("✅ Match: Memory persist (last activated). Action: Minimize.");
    return true;
  }
  if (s.lastFocusedWindowId == windowId) {
    deps.log.log("✅ Match: AX focus sync. Action: Minimize.");
    return true;
  }
  Accessibility& ax = deps.accessibility;
  if (const auto focused = axRead<AXUIElementRef>(ax, window.appAxElement, kAXFocusedWindow);
      focused && *focused) {
    std::uint32_t number = 0;
    if (ax.getWindow(*focused, number) == AXError::success && number == windowId) {
      deps.log.log("✅ Match: Real-time AX sync. Action: Minimize.");
      return true;
    }
  }
  if (axRead<bool>(ax, window.axElement, kAXMain) == true) {
    deps.log.log("✅ Match: Window MainAttribute. Action: Minimize.");
    return true;
  }
  return false;
}

bool PreviewStateManager::clickThumbnail(const WindowInfo& window) {
  State& s = *state_;
  Dependencies& deps = s.deps;
  const std::uint32_t windowId = window.windowId;
  deps.log.log("👆 Clicked thumbnail for window " + std::to_string(windowId));
  cancelPeekTimer();
  const bool peekEnded = endPeek();

  bool minimize = windowIsInFront(window);
  // A hidden application's window shows nothing to put away: bring it back instead.
  if (const auto app = deps.workspace.runningApplication(window.ownerPID); app && app->isHidden()) {
    deps.log.log("🛑 App is hidden, forcing Activate (Overriding Minimize logic).");
    minimize = false;
  }

  if (minimize) {
    const bool minimized = minimizeWindow(window);
    WindowIdSet active = s.activeWindowIds;
    active.erase(windowId);
    setActiveWindowIds(std::move(active));
    s.lastActivatedWindowId.reset();
    s.lastFocusedWindowId.reset();
    if (minimized) deps.log.log("📉 Minimized window " + std::to_string(windowId));
  } else {
    s.lastActivatedWindowId = windowId;
    const bool activated = activateWindow(window);
    setActiveWindowIds({windowId});
    if (activated) deps.log.log("📈 Activated window " + std::to_string(windowId));
    if (s.delegate) s.delegate->performSeamlessExit(*this);
  }
  if (s.currentAppBundleId) {
    setState(PreviewState::showing(*s.currentAppBundleId));
  } else if (peekEnded) {
    setState(PreviewState::hidden());  // as in exitThumbnail
  }
  return minimize;
}

bool PreviewStateManager::activateWindow(const WindowInfo& window) {
  Dependencies& deps = state_->deps;
  Accessibility& ax = deps.accessibility;
  const std::uint32_t windowId = window.windowId;
  const RunningApplicationRef app = deps.workspace.runningApplication(window.ownerPID);
  bool activated = false;
  if (app) {
    app->unhide();
    activated = app->activate(kActivateIgnoringOtherApps);
  }
  // The ordinary activation brings the application, not necessarily this window: the window
  // server is told which window to bring forward and make key.
  ProcessSerialNumber psn{};
  if (deps.processManager.getProcessForPID(window.ownerPID, psn) == 0) {
    deps.skyLight.setFrontProcessWithOptions(psn, windowId, frontProcessMode);
    deps.skyLight.makeKeyWindow(psn, windowId);
  }
  // The record's flag may be older than a minimize done elsewhere since the bar loaded.
  if (window.isMinimized || axRead<bool>(ax, window.axElement, kAXMinimized) == true)
    ax.setAttributeValue(window.axElement, kAXMinimized, false);
  ax.performAction(window.axElement, kAXRaiseAction);
  ax.setAttributeValue(window.axElement, kAXMain, true);
  if (app) activated = app->activate(kActivateIgnoringOtherApps) || activated;
  // An application that quit half-way leaves nothing activated: the log says so.
  if (!deps.workspace.runningApplication(window.ownerPID)) {
    deps.log.log("⚠️ Window " + std::to_string(windowId) +
                 " not activated: its application has quit");
    return false;
  }
  // The window server's front-process call above still brings the application forward.
  if (app && !activated)
    deps.log.log("⚠️ Activation of " + app->bundleIdentifier().value_or(app->localizedName()) +
                 " was declined");
  deps.log.log("✅ Activated window " + std::to_string(windowId) + " using axElement");
  return true;
}

bool PreviewStateManager::minimizeWindow(const WindowInfo& window) {
  State& s = *state_;
  Dependencies& deps = s.deps;
  const std::uint32_t windowId = window.windowId;
  const RunningApplicationRef app = deps.workspace.runningApplication(window.ownerPID);
  // Without a current application, the window's own application is the one whose windows
  // count: an empty name would list none and hide an application of many windows.
  std::string bundleId = s.currentAppBundleId.value_or("");
  if (bundleId.empty() && app) bundleId = app->bundleIdentifier().value_or("");
  const std::vector<WindowInfo> windows = deps.windows.getWindows(bundleId);
  if (bundleId != kFinderBundleId && windows.size() < 2 && app) {
    // Minimizing an application's only window leaves it frontmost with nothing to show.
    app->hide();
    deps.log.log("✅ Hidden app (Single Window Mode) for window " + std::to_string(windowId));
    return true;
  }
  deps.accessibility.setAttributeValue(window.axElement, kAXMinimized, true);
  if (!deps.workspace.runningApplication(window.ownerPID)) {
    deps.log.log("⚠️ Window " + std::to_string(windowId) +
                 " not minimized: its application has quit");
    return false;
  }
  deps.log.log("✅ Minimized window " + std::to_string(windowId) + " using axElement");
  return true;
}

}  // namespace brellow
