#include "dock/window_manager.h"

#include "windows/window_thumbnail_service.h"

namespace brellow {

void WindowManager::releaseLockAfter(double seconds) {
  // A release may free a lock that a later action took: there is no generation count.
  deps_.dispatch.main().asyncAfter(seconds, lifetime_.guard([this] { isTransitioning_ = false; }));
}

void WindowManager::toggleWindows(const RunningApplicationRef& app) {
  const auto bundleId = app->bundleIdentifier();
  if (!bundleId) return;
  if (app->isHidden()) {
    app->unhide();
    activate(app);
    return;
  }
  const bool finder = *bundleId == kFinderBundleId;
  if (!finder && !app->isActive()) {
    activate(app);
    return;
  }
  std::vector<WindowInfo> windows = deps_.windows.getWindows(*bundleId);
  if (!finder && windows.size() >= 2 && isTransitioning_) return;
  isTransitioning_ = true;

  if (windows.empty()) {
    if (auto path = app->bundleURLPath())
      deps_.workspace.openApplication(*path, true);
    else
      activate(app);
    isTransitioning_ = false;
    return;
  }

  if (!finder) {
    if (app->isHidden()) {
      app->unhide();
      activate(app);
    } else {
      app->hide();
    }
  } else if (windows.front().isMinimized) {
    restoreAllWindows(windows, app);
  } else {
    // Minimizing goes through each window's application, which may answer slowly: keep it
    // off the main thread, on a copy of the list taken now.
    Accessibility& ax = deps_.accessibility;
    deps_.dispatch.global(QualityOfService::userInteractive).async(lifetime_.guard([&ax, windows] {
      for (const WindowInfo& w : windows)
        if (!w.isMinimized) ax.setAttributeValue(w.axElement, kAXMinimized, true);
    }));
  }
  releaseLockAfter(kToggleLockRelease);
}

void WindowManager::activate(const RunningApplicationRef& app) {
  // The system may decline an activation asked by a background application (macOS 14): the
  // application is then at least unhidden, so the windows the click restores are seen; it may
  // stay behind the frontmost application. (Opening it instead would make an application whose
  // windows are all minimized open a new one.)
  if (!app->activate(kActivateIgnoringOtherApps) && app->isHidden()) app->unhide();
}

void WindowManager::restoreAllWindows(const std::vector<WindowInfo>& windows,
                                      const RunningApplicationRef& app) {
  activate(app);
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

void WindowManager::ensureWindowsVisible(const RunningApplicationRef& app) {
  if (isTransitioning_) return;
  const auto bundleId = app->bundleIdentifier();
  if (!bundleId) return;
  isTransitioning_ = true;
  restoreAllWindows(deps_.accessibility.createApplication(app->processIdentifier()), app);
  releaseLockAfter(*bundleId == kFinderBundleId ? kToggleLockRelease : kRestoreLockRelease);
}

void WindowManager::restoreAllWindows(const AXUIElementRef& appElement,
                                      const RunningApplicationRef& app) {
  activate(app);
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

void WindowManager::closeWindow(const WindowInfo& window) {
  if (!window.closeButton) return;
  deps_.accessibility.performAction(window.closeButton, kAXPressAction);
  deps_.notifications.post(kWindowDidClose,
                           {{"windowId", static_cast<std::int64_t>(window.windowId)}});
}

}  // namespace brellow
