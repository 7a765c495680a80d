/*
 * Turns a click on an application into hiding, minimizing, restoring, activating or opening it.
 * toggleWindows and ensureWindowsVisible set isTransitioning_ before they act on windows, and a
 * delayed task on the main queue clears it; toggleWindows' early returns for hidden and background
 * applications leave it untouched.
 */
#include "dock/window_manager.h"

#include "dock/window_actions.h"
#include "windows/window_thumbnail_service.h"

namespace brellow {

void WindowManager::releaseLockAfter(double seconds) {
  // A release may free a lock that a later action took: there is no generation count.
  deps_.dispatch.main().asyncAfter(seconds, lifetime_.guard([this] { isTransitioning_ = false; }));
}

void WindowManager::toggleWindows(const RunningApplicationRef& app) {
  WindowActions& actions = deps_.windowActions;
  const auto bundleId = app->bundleIdentifier();
  if (!bundleId) return;
  if (app->isHidden()) {
    app->unhide();
    actions.activateApplication(app);
    return;
  }
  const bool finder = *bundleId == kFinderBundleId;
  if (!finder && !app->isActive()) {
    actions.activateApplication(app);
    return;
  }
  std::vector<WindowInfo> windows = deps_.windows.getWindows(*bundleId);
  // The Finder, and an application with fewer than two windows, get through even while the lock is
  // held.
  if (!finder && windows.size() >= 2 && isTransitioning_) return;
  isTransitioning_ = true;

  if (windows.empty()) {
    if (auto path = app->bundleURLPath())
      deps_.workspace.openApplication(*path, true);
    else
      actions.activateApplication(app);
    // This path schedules no delayed release, so without this line the lock would stay set.
    isTransitioning_ = false;
    return;
  }

  if (!finder) {
    if (app->isHidden()) {
      app->unhide();
      actions.activateApplication(app);
    } else {
      app->hide();
    }
  } else if (windows.front().isMinimized) {
    // The first listed window decides for all of them, whatever state the others are in.
    actions.restoreAllWindows(windows, app);
  } else {
    // On a copy of the list taken now.
    actions.minimizeAllWindows(windows);
  }
  releaseLockAfter(kToggleLockRelease);
}

void WindowManager::ensureWindowsVisible(const RunningApplicationRef& app) {
  if (isTransitioning_) return;
  const auto bundleId = app->bundleIdentifier();
  if (!bundleId) return;
  isTransitioning_ = true;
  deps_.windowActions.restoreAllWindows(
      deps_.accessibility.createApplication(app->processIdentifier()), app);
  releaseLockAfter(*bundleId == kFinderBundleId ? kToggleLockRelease : kRestoreLockRelease);
}

}  // namespace brellow
