/*
 * Joins two views of an application's windows and keeps small pictures of them. getWindows gathers
 * the accessibility windows first, then walks the window server's rows and uses that set to drop,
 * name and equip them. captureThumbnail tries memory, then disk, then makeThumbnail followed by
 * storeThumbnail. Callers may also run those last two separately: makeThumbnail leaves the memory
 * map alone, while storeThumbnail changes it and belongs on the main thread. Pruning hangs on
 * storeThumbnail, so the map shrinks after a fresh capture and not on a lookup.
 */
#include "windows/window_thumbnail_service.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "diagnostics/debug_logger.h"
#include "settings/settings_manager.h"
#include "windows/cache_manager.h"
#include "windows/screen_capture_manager.h"
#include "windows/thumbnail_scaler.h"
#include "windows/window_list_row.h"

namespace brellow {

namespace {

// In points, compared strictly on each of the four values: a difference of 1.9 still pairs, one of
// 2.0 does not.
constexpr double kGeometryTolerance = 2.0;

bool isUsableSubrole(const std::string& subrole) {
  return subrole == "AXStandardWindow" || subrole == "AXDialog" || subrole == "AXFloatingWindow";
}

}  // namespace

// Each check skips a window on clear evidence against it. A role or subrole that cannot be read is
// forgiven, whereas one that reads as something else rules the window out.
std::vector<AXWindowInfo> WindowThumbnailService::getValidAXWindows(pid_t pid) {
  Accessibility& ax = deps_.accessibility;
  std::vector<AXWindowInfo> result;
  AXUIElementRef appElement = ax.createApplication(pid);
  auto windows = axRead<std::vector<AXUIElementRef>>(ax, appElement, kAXWindows);
  if (!windows || windows->empty()) return result;

  for (const AXUIElementRef& element : *windows) {
    std::uint32_t windowId = 0;
    // Number 0 counts as no number. Without a real one the window could not be paired by number in
    // matchAXWindow.
    if (!element || ax.getWindow(element, windowId) != AXError::success || windowId == 0) continue;
    if (auto role = axRead<std::string>(ax, element, kAXRole); role && *role != "AXWindow")
      continue;
    if (auto subrole = axRead<std::string>(ax, element, kAXSubrole);
        subrole && !isUsableSubrole(*subrole))
      continue;

    // The raw result is kept because it answers two questions: any value at all proves the window
    // has a close button, but a handle is stored further down only if that value is an element.
    AXCopyResult close = ax.copyAttributeValue(element, kAXCloseButton);
    const bool hasClose = close.error == AXError::success && close.value.has_value();
    const bool hasMinimize = axHasValue(ax, element, kAXMinimizeButton);

    AXCopyResult title = ax.copyAttributeValue(element, kAXTitle);
    // A window needs one sign of being real: a close button, a minimize button or a title. One
    // titled "Notes" without buttons stays; one with an empty or unreadable title and no buttons
    // goes.
    if (title.error != AXError::success) {
      if (!hasClose && !hasMinimize) continue;
    } else {
      const std::string* text = title.value ? std::get_if<std::string>(&*title.value) : nullptr;
      const bool hasTitle = text && !text->empty();
      if (!hasClose && !hasMinimize && !hasTitle) continue;
    }

    AXWindowInfo info;
    info.element = element;
    info.appElement = appElement;
    info.windowId = windowId;
    info.position = axRead<GlobalPoint>(ax, element, kAXPosition).value_or(GlobalPoint{});
    // An unreadable size becomes 0 × 0, which cannot pair by geometry with a row at least 100
    // points each way. Pairing by number still works.
    info.size = axRead<Size>(ax, element, kAXSize).value_or(Size{});
    info.isMinimized = axRead<bool>(ax, element, kAXMinimized).value_or(false);
    if (hasClose) {
      if (auto* button = std::get_if<AXUIElementRef>(&*close.value)) info.closeButton = *button;
    }
    result.push_back(std::move(info));
  }
  return result;
}

// The number is tried against all windows before geometry is considered, so an earlier window with
// a similar frame cannot win over the exact one. The result points into axWindows and is valid
// only while that vector lives unchanged.
const AXWindowInfo* WindowThumbnailService::matchAXWindow(
    std::uint32_t windowId, const GlobalRect& bounds, const std::vector<AXWindowInfo>& axWindows) {
  for (const AXWindowInfo& w : axWindows)
    if (w.windowId == windowId) return &w;
  for (const AXWindowInfo& w : axWindows) {
    if (std::abs(w.position.x - bounds.minX()) < kGeometryTolerance &&
        std::abs(w.position.y - bounds.minY()) < kGeometryTolerance &&
        std::abs(w.size.width - bounds.width()) < kGeometryTolerance &&
        std::abs(w.size.height - bounds.height()) < kGeometryTolerance)
      return &w;
  }
  return nullptr;
}

std::vector<WindowInfo> WindowThumbnailService::getWindows(const std::string& bundleId) {
  DebugLogger& log = deps_.log;
  auto apps = deps_.workspace.runningApplications(bundleId);
  if (apps.empty()) {
    log.log("⚠️ No running app found for bundle ID: " + bundleId);
    return {};
  }
  const RunningApplicationRef app = apps.front();
  if (deps_.settings.shouldSkipApp(bundleId)) return {};

  const pid_t pid = app->processIdentifier();
  const std::vector<AXWindowInfo> axWindows = getValidAXWindows(pid);
  const bool paired = !axWindows.empty();
  if (!paired)
    log.log("ℹ️ No valid AX windows for " + bundleId + ". Falling back to CGWindowList only.");

  auto list = deps_.windowServer.copyWindowInfo(kCGWindowListOptionAll, 0);
  if (!list) {
    log.log("⚠️ Failed to get window list");
    return {};
  }

  std::vector<WindowInfo> result;
  for (const CFDictionary& entry : *list) {
    const WindowListRow row = readWindowListRow(entry);
    // An absent owner compares unequal to any pid, so such a row is dropped here too. The bounds
    // are dereferenced below without a check, so mayBeOrdinaryWindow has to refuse a row that
    // lacks them.
    if (row.ownerPID != pid || !row.number || !mayBeOrdinaryWindow(row)) continue;
    const std::uint32_t windowId = *row.number;
    const GlobalRect bounds = *row.bounds;
    const bool isOnscreen = row.isOnscreen;

    const AXWindowInfo* match = matchAXWindow(windowId, bounds, axWindows);
    if (paired && !match) continue;

    bool isMinimized = false;
    // Tested before the on-screen flag, because a minimized window is off screen and would
    // otherwise be dropped. Windows of a hidden application are kept as well and reported as
    // minimized.
    if (match && match->isMinimized) {
      isMinimized = true;
    } else {
      const bool hidden = app->isHidden();
      if (!isOnscreen && !hidden) continue;  // e.g. a window on another desktop
      isMinimized = hidden;
    }

    std::string title(row.name);
    std::string ownerName(row.ownerName);
    if (title.empty()) {
      // With no accessibility window vouching for it, an untitled row is not trusted to be a real
      // window. A paired one takes the application's name instead.
      if (!paired) continue;
      title = ownerName;
    }

    // isActive and thumbnail keep their defaults here. Without a match closeButton stays empty
    // too.
    WindowInfo info;
    info.id = windowId;
    info.windowId = windowId;
    info.title = std::move(title);
    info.ownerPID = pid;
    info.ownerName = std::move(ownerName);
    info.bounds = bounds;
    info.isMinimized = isMinimized;
    if (match) {
      info.axElement = match->element;
      info.appAxElement = match->appElement;
      info.closeButton = match->closeButton;
    } else {
      info.axElement = deps_.accessibility.createApplication(pid);
      info.appAxElement = deps_.accessibility.createApplication(pid);
    }
    result.push_back(std::move(info));
  }

  log.log("📋 Found " + std::to_string(result.size()) + " valid windows for " + bundleId +
          " (from " + std::to_string(axWindows.size()) + " AX windows)");
  return result;
}

// ---- Thumbnails.

ImageRef WindowThumbnailService::captureThumbnail(std::uint32_t windowId, bool forceRefresh) {
  // Read once, so the age test and a picture loaded from disk share one time. An entry stored at
  // 10.0 is served at 11.9 but not at 12.0.
  const double now = deps_.dispatch.clock().now();
  if (!forceRefresh) {
    if (auto it = thumbnailCache_.find(windowId);
        it != thumbnailCache_.end() && now - it->second.captureTime < cacheExpiration)
      return it->second.image;
    if (auto stored = deps_.cache.loadThumbnail(windowId)) {
      auto image = std::make_shared<const Image>(std::move(*stored));
      // Stored directly, because storeThumbnail could hand the same picture back to the disk
      // cache. The entry counts as new from now, however old the file is.
      thumbnailCache_[windowId] = CachedThumbnail{image, now};
      return image;
    }
  }

  ImageRef thumb = makeThumbnail(windowId, std::nullopt);
  // A failed capture stores nothing, so an older entry stays available through cachedThumbnail.
  if (thumb) storeThumbnail(windowId, thumb);
  return thumb;
}

ImageRef WindowThumbnailService::makeThumbnail(std::uint32_t windowId,
                                               std::optional<Size> windowSize) const {
  if (windowSize) {
    // An 800×800 window scales by 0.25, the smaller of 320/800 and 200/800, and is asked for at
    // 200×200 pixels. No usable size or a failed sized capture falls through to the full-size
    // path.
    if (const auto size = thumbnailSize(*windowSize, thumbnailMaxWidth, thumbnailMaxHeight)) {
      if (ImageRef sized =
              deps_.captureManager.captureWindowAtSize(windowId, size->width, size->height))
        return sized;
    }
  }
  ImageRef full = deps_.captureManager.captureWindow(windowId);
  if (!full) return nullptr;
  return std::make_shared<const Image>(
      createThumbnail(*full, thumbnailMaxWidth, thumbnailMaxHeight));
}

void WindowThumbnailService::storeThumbnail(std::uint32_t windowId, ImageRef thumbnail) {
  // A window whose picture has not changed since its last capture (most of them, while live
  // thumbnails refresh an open bar) already has that picture on disk: writing the same PNG
  // again would cost a compression and a disk write every refresh for nothing.
  const auto kept = thumbnailCache_.find(windowId);
  // Compares the pictures, not the pointers, and must come before the assignment below, which
  // overwrites the entry that kept refers to. The capture time is renewed even for an unchanged
  // picture.
  const bool unchanged = kept != thumbnailCache_.end() && kept->second.image && thumbnail &&
                         *kept->second.image == *thumbnail;
  thumbnailCache_[windowId] = CachedThumbnail{thumbnail, deps_.dispatch.clock().now()};
  if (!unchanged) deps_.cache.saveThumbnail(thumbnail, windowId);
  if (thumbnailCache_.size() > maxCachedThumbnails) pruneThumbnailCache();
}

std::optional<CachedThumbnail> WindowThumbnailService::cachedThumbnail(
    std::uint32_t windowId) const {
  const auto it = thumbnailCache_.find(windowId);
  if (it == thumbnailCache_.end()) return std::nullopt;
  // A copy, so it outlives a later prune or replacement of the entry.
  return it->second;
}

void WindowThumbnailService::pruneThumbnailCache() {
  // Oldest first; equal times by window number, so the choice does not depend on the map.
  std::vector<std::pair<double, std::uint32_t>> byAge;
  byAge.reserve(thumbnailCache_.size());
  for (const auto& [number, entry] : thumbnailCache_) byAge.emplace_back(entry.captureTime, number);
  // Needs at least pruneCount entries, which the caller's test for more than 50 ensures.
  // nth_element only moves the 20 smallest pairs in front of cut without sorting the rest; 51
  // entries become 31.
  const auto cut = byAge.begin() + static_cast<std::ptrdiff_t>(pruneCount);
  std::nth_element(byAge.begin(), cut, byAge.end());
  for (auto it = byAge.begin(); it != cut; ++it) thumbnailCache_.erase(it->second);
  deps_.log.log("🧹 Pruned thumbnail cache (size: " + std::to_string(thumbnailCache_.size()) +
                ")");
}

std::map<std::uint32_t, ImageRef> WindowThumbnailService::captureAllThumbnails(
    const std::vector<WindowInfo>& windows, bool forceRefresh) {
  std::map<std::uint32_t, ImageRef> thumbnails;
  for (const WindowInfo& window : windows) {
    // Windows without a picture are left out instead of mapped to null. The result shares
    // ownership of its images, so a prune during the loop cannot take one away.
    if (ImageRef thumb = captureThumbnail(window.windowId, forceRefresh))
      thumbnails[window.windowId] = std::move(thumb);
  }
  return thumbnails;
}

}  // namespace brellow
