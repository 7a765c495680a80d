#include "dock/window_actions.h"

#include "diagnostics/debug_logger.h"
#include "dock/dock_notifications.h"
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

// ---- Which window is in front.

RunningApplicationRef WindowActions::frontmostApplication() {
  return deps_.workspace.frontmostApplication();
}

std::optional<std::uint32_t> WindowActions::focusedWindow(const std::string& bundleId) {
  const auto apps = deps_.workspace.runningApplications(bundleId);
  if (apps.empty()) return std::nullopt;

  const RunningApplicationRef front = deps_.workspace.frontmostApplication();
  const std::optional<std::string> frontId = front ? front->bundleIdentifier() : std::nullopt;
  if (frontId != bundleId) {
    deps_.log.log("📱 App " + bundleId + " is in background (Frontmost: " + describe(frontId) +
                  "). All indicators will be 50% opacity.");
    return std::nullopt;
  }
  Accessibility& ax = deps_.accessibility;
  const AXUIElementRef app = ax.createApplication(apps.front()->processIdentifier());
  const auto focused = axRead<AXUIElementRef>(ax, app, kAXFocusedWindow);
  std::uint32_t windowId = 0;
  if (!focused || !*focused || ax.getWindow(*focused, windowId) != AXError::success ||
      windowId == 0)
    return std::nullopt;  // nothing known about the focus
  deps_.log.log("🎯 Synced focus state: Window " + std::to_string(windowId) +
                " is top-level focus.");
  return windowId;
}

bool WindowActions::leadsTheNormalWindows(pid_t pid) {
  // Without a list, nothing is known to lie in front.
  const CFDictionaryList list = deps_.windowServer.copyWindowInfo(
      kCGWindowListOptionOnScreenOnly | kCGWindowListExcludeDesktopElements, 0);
  if (!list) return false;
  for (const CFDictionary& entry : *list) {
    const WindowListRow row = readWindowListRow(entry);
    if (row.layer != 0 || !row.isOnscreen || row.alpha == 0.0) continue;
    return row.ownerPID == pid;
  }
  return false;
}

bool WindowActions::isInFront(const WindowInfo& window, const FrontMemory& memory) {
  DebugLogger& log = deps_.log;
  const std::uint32_t windowId = window.windowId;
  const RunningApplicationRef front = deps_.workspace.frontmostApplication();
  const std::optional<std::string> frontId = front ? front->bundleIdentifier() : std::nullopt;
  // The Dock and this application take the front while the user works the bar. This
  // application also takes it with its settings window or an alert, which then lie over the
  // other windows, and after the user left another application's window in front: with it in
  // front, the window's application is in front when it owns the front-most ordinary window.
  bool appInFront = frontId == memory.currentAppBundleId || frontId == kDockBundleId;
  if (!appInFront && frontId &&
      frontId == deps_.application.infoDictionaryString(kBundleIdentifierKey))
    appInFront = leadsTheNormalWindows(window.ownerPID);

  bool inFront = false;
  if (!appInFront) {
    log.log("📱 App not front (Current: " + describe(frontId) + "). Action: Activate.");
  } else if (memory.lastActivatedWindowId == windowId) {
    log.log("✅ Match: Memory persist (last activated). Action: Minimize.");
    inFront = true;
  } else if (memory.lastFocusedWindowId == windowId) {
    log.log("✅ Match: AX focus sync. Action: Minimize.");
    inFront = true;
  } else {
    Accessibility& ax = deps_.accessibility;
    std::uint32_t focusedNumber = 0;
    const auto focused = axRead<AXUIElementRef>(ax, window.appAxElement, kAXFocusedWindow);
    if (focused && *focused && ax.getWindow(*focused, focusedNumber) == AXError::success &&
        focusedNumber == windowId) {
      log.log("✅ Match: Real-time AX sync. Action: Minimize.");
      inFront = true;
    } else if (axRead<bool>(ax, window.axElement, kAXMain) == true) {
      log.log("✅ Match: Window MainAttribute. Action: Minimize.");
      inFront = true;
    }
  }
  // A hidden application's window shows nothing to put away: bring it back instead.
  if (const auto app = deps_.workspace.runningApplication(window.ownerPID);
      app && app->isHidden()) {
    log.log("🛑 App is hidden, forcing Activate (Overriding Minimize logic).");
    inFront = false;
  }
  return inFront;
}

bool WindowActions::validatePeek(std::uint32_t windowId) {
  const CFDictionaryList list = deps_.windowServer.copyWindowInfo(kCGWindowListOptionAll, 0);
  if (!list) return false;
  std::optional<pid_t> owner;
  for (const CFDictionary& entry : *list) {
    const auto number = cfNumber(entry, kCGWindowNumber);
    const auto pid = cfNumber(entry, kCGWindowOwnerPID);
    if (!number || number->asUInt32() != windowId || !pid || !pid->asInt32()) continue;
    owner = *pid->asInt32();
    break;
  }
  if (!owner) return false;  // the window is gone

  Accessibility& ax = deps_.accessibility;
  const auto windows =
      axRead<std::vector<AXUIElementRef>>(ax, ax.createApplication(*owner), kAXWindows);
  if (!windows) return false;
  for (const AXUIElementRef& element : *windows) {
    std::uint32_t number = 0;
    if (element && ax.getWindow(element, number) == AXError::success && number == windowId) {
      deps_.log.log("👁️ Peek validated window " + std::to_string(windowId) +
                    ", ready for large preview");
      break;
    }
  }
  return true;
}

// ---- One window.

bool WindowActions::activateWindow(const WindowInfo& window) {
  Accessibility& ax = deps_.accessibility;
  DebugLogger& log = deps_.log;
  const std::uint32_t windowId = window.windowId;
  const RunningApplicationRef app = deps_.workspace.runningApplication(window.ownerPID);
  bool activated = false;
  if (app) {
    app->unhide();
    activated = app->activate(kActivateIgnoringOtherApps);
  }
  // The ordinary activation brings the application, not necessarily this window: the window
  // server is told which window to bring forward and make key.
  ProcessSerialNumber psn{};
  if (deps_.processManager.getProcessForPID(window.ownerPID, psn) == 0) {
    deps_.skyLight.setFrontProcessWithOptions(psn, windowId, frontProcessMode);
    deps_.skyLight.makeKeyWindow(psn, windowId);
  }
  // The record's flag may be older than a minimize done elsewhere since the bar loaded.
  if (window.isMinimized || axRead<bool>(ax, window.axElement, kAXMinimized) == true)
    ax.setAttributeValue(window.axElement, kAXMinimized, false);
  ax.performAction(window.axElement, kAXRaiseAction);
  ax.setAttributeValue(window.axElement, kAXMain, true);
  if (app) activated = app->activate(kActivateIgnoringOtherApps) || activated;
  // An application that quit half-way leaves nothing activated: the log says so.
  if (!deps_.workspace.runningApplication(window.ownerPID)) {
    log.log("⚠️ Window " + std::to_string(windowId) +
            " not activated: its application has quit");
    return false;
  }
  // The window server's front-process call above still brings the application forward.
  if (app && !activated)
    log.log("⚠️ Activation of " + app->bundleIdentifier().value_or(app->localizedName()) +
            " was declined");
  log.log("✅ Activated window " + std::to_string(windowId) + " using axElement");
  return true;
}

bool WindowActions::minimizeWindow(const WindowInfo& window,
                                   const std::optional<std::string>& currentAppBundleId) {
  DebugLogger& log = deps_.log;
  const std::uint32_t windowId = window.windowId;
  const RunningApplicationRef app = deps_.workspace.runningApplication(window.ownerPID);
  // Without a current application, the window's own application is the one whose windows
  // count: an empty name would list none and hide an application of many windows.
  std::string bundleId = currentAppBundleId.value_or("");
  if (bundleId.empty() && app) bundleId = app->bundleIdentifier().value_or("");
  const std::vector<WindowInfo> windows = deps_.windows.getWindows(bundleId);
  if (bundleId != kFinderBundleId && windows.size() < 2 && app) {
    // Minimizing an application's only window leaves it frontmost with nothing to show.
    app->hide();
    log.log("✅ Hidden app (Single Window Mode) for window " + std::to_string(windowId));
    return true;
  }
  deps_.accessibility.setAttributeValue(window.axElement, kAXMinimized, true);
  if (!deps_.workspace.runningApplication(window.ownerPID)) {
    log.log("⚠️ Window " + std::to_string(windowId) +
            " not minimized: its application has quit");
    return false;
  }
  log.log("✅ Minimized window " + std::to_string(windowId) + " using axElement");
  return true;
}

void WindowActions::closeWindow(const WindowInfo& window) {
  if (!window.closeButton) return;
  deps_.accessibility.performAction(window.closeButton, kAXPressAction);
  deps_.notifications.post(kWindowDidClose,
                           {{"windowId", static_cast<std::int64_t>(window.windowId)}});
}

// ---- An application's windows.

void WindowActions::activateApplication(const RunningApplicationRef& app) {
  // The system may decline an activation asked by a background application (macOS 14): the
  // application is then at least unhidden, so the windows the click restores are seen; it may
  // stay behind the frontmost application. (Opening it instead would make an application whose
  // windows are all minimized open a new one.)
  if (!app->activate(kActivateIgnoringOtherApps) && app->isHidden()) app->unhide();
}

void WindowActions::restoreAllWindows(const std::vector<WindowInfo>& windows,
                                      const RunningApplicationRef& app) {
  activateApplication(app);
  Accessibility& ax = deps_.accessibility;
  deps_.dispatch.global(QualityOfService::userInteractive).async(lifetime_.guard([&ax, windows] {
    // Back to front: each raise puts its window in front, so the front window goes last and
    // the windows keep the order they had.
    for (auto w = windows.rbegin(); w != windows.rend(); ++w) {
      if (w->isMinimized) ax.setAttributeValue(w->axElement, kAXMinimized, false);
      ax.performAction(w->axElement, kAXRaiseAction);
    }
  }));
}

void WindowActions::restoreAllWindows(const AXUIElementRef& appElement,
                                      const RunningApplicationRef& app) {
  activateApplication(app);
  Accessibility& ax = deps_.accessibility;
  auto windows = axRead<std::vector<AXUIElementRef>>(ax, appElement, kAXWindows);
  if (!windows) return;
  // Back to front (the list is front to back), so the windows keep their order.
  for (auto it = windows->rbegin(); it != windows->rend(); ++it) {
    const AXUIElementRef& window = *it;
    const std::string title = axRead<std::string>(ax, window, kAXTitle).value_or("");
    if (title.empty()) continue;
    if (axRead<bool>(ax, window, kAXMinimized) == true)
      ax.setAttributeValue(window, kAXMinimized, false);
    ax.performAction(window, kAXRaiseAction);
  }
}

void WindowActions::minimizeAllWindows(const std::vector<WindowInfo>& windows) {
  // Minimizing goes through each window's application, which may answer slowly: keep it off
  // the main thread.
  Accessibility& ax = deps_.accessibility;
  deps_.dispatch.global(QualityOfService::userInteractive).async(lifetime_.guard([&ax, windows] {
    for (const WindowInfo& w : windows)
      if (!w.isMinimized) ax.setAttributeValue(w.axElement, kAXMinimized, true);
  }));
}

}  // namespace brellow
