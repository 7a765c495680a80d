#pragma once

// Which windows an application has right now, and in what state: the window server's list
// joined with the application's accessibility windows. When the accessibility side has usable
// windows, only window-server windows paired with one of them are kept; otherwise the
// window-server list alone decides.
//
// And their thumbnails for the preview bar: a capture scaled down to fit 320×200 points, kept
// for a short while in a memory cache and handed to the disk cache after every fresh capture.
// Capturing is the costly step: a thumbnail younger than cacheExpiration is served from memory,
// and without forceRefresh the disk cache is asked before anything is captured. A fresh capture
// that leaves more than 50 entries in memory removes the 20 oldest, so the memory cache holds at
// most 50 thumbnails of at most 320 × 200 pixels (12.8 MB) between captures.
//
// Main thread only (the memory cache has no lock), but for makeThumbnail.

#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/dispatch.h"
#include "base/image.h"
#include "platform/accessibility.h"
#include "platform/window_server.h"
#include "platform/workspace.h"
#include "windows/window_info.h"

namespace brellow {

class CacheManager;
class DebugLogger;
class ScreenCaptureManager;
class SettingsManager;

// One usable accessibility window.
struct AXWindowInfo {
  AXUIElementRef element;
  AXUIElementRef appElement;
  std::uint32_t windowId = 0;
  GlobalPoint position;
  Size size;
  bool isMinimized = false;
  AXUIElementRef closeButton;
};

// One memory-cache entry: a thumbnail and when it was stored (dispatch clock seconds).
struct CachedThumbnail {
  ImageRef image;
  double captureTime = 0;
};

class WindowThumbnailService {
 public:
  struct Dependencies {
    Workspace& workspace;
    Accessibility& accessibility;
    WindowServer& windowServer;
    const SettingsManager& settings;
    DebugLogger& log;
    Dispatch& dispatch;
    ScreenCaptureManager& captureManager;
    CacheManager& cache;
  };
  explicit WindowThumbnailService(Dependencies deps) : deps_(deps) {}

  // A memory entry younger than this (seconds) is served without a new capture.
  static constexpr double cacheExpiration = 2.0;
  // The thumbnail box, in points.
  static constexpr double thumbnailMaxWidth = 320;
  static constexpr double thumbnailMaxHeight = 200;
  // A fresh capture that leaves more entries than this removes the pruneCount oldest.
  static constexpr std::size_t maxCachedThumbnails = 50;
  static constexpr std::size_t pruneCount = 20;

  // The windows of the first running application with this bundle identifier, in the window
  // server's order (front-most first), minimized ones included. Never fails: problems give an
  // empty list and a log line.
  std::vector<WindowInfo> getWindows(const std::string& bundleId);

  std::vector<AXWindowInfo> getValidAXWindows(pid_t pid);
  static const AXWindowInfo* matchAXWindow(std::uint32_t windowId, const GlobalRect& bounds,
                                           const std::vector<AXWindowInfo>& axWindows);

  // The window's thumbnail (at most 320×200 points), or nothing. Without forceRefresh, a memory
  // entry younger than cacheExpiration, else the disk cache's file (kept in memory from now
  // on); otherwise, and with forceRefresh always, a new capture, stored in memory and on disk.
  ImageRef captureThumbnail(std::uint32_t windowId, bool forceRefresh);
  // captureThumbnail for each window in order: an entry for every window that has a thumbnail.
  std::map<std::uint32_t, ImageRef> captureAllThumbnails(const std::vector<WindowInfo>& windows,
                                                         bool forceRefresh);

  // The parts of a fresh thumbnail, for the workers that make thumbnails off the main thread
  // (ThumbnailLoader):
  // A thumbnail made now, past both caches: with the window's size in points, the window is
  // captured at the thumbnail's own size where the system can, which leaves nothing to scale;
  // otherwise (and without the size) at full size and scaled down. Nothing when the capture
  // fails. Any thread: it touches only the capture manager and the scaler.
  ImageRef makeThumbnail(std::uint32_t windowId, std::optional<Size> windowSize) const;
  // A fresh thumbnail kept: in the memory cache (pruned as above) and handed to the disk
  // cache.
  void storeThumbnail(std::uint32_t windowId, ImageRef thumbnail);
  // The memory cache's entry of the window, whatever its age; nothing without one.
  std::optional<CachedThumbnail> cachedThumbnail(std::uint32_t windowId) const;

  using ThumbnailCache = std::unordered_map<std::uint32_t, CachedThumbnail>;
  const ThumbnailCache& thumbnailCache() const { return thumbnailCache_; }

 private:
  void pruneThumbnailCache();

  Dependencies deps_;
  ThumbnailCache thumbnailCache_;
};

}  // namespace brellow
