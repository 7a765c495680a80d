#pragma once

// The map of Dock icons: for any point, which application's icon lies under it. Refreshed
// from the Dock's accessibility tree every 3 seconds on a background serial queue and
// replaced whole on the main thread; readers on any thread take it as one immutable snapshot.
// Excluded applications (the user's blacklist and the companion's list) are left out.

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/async_lifetime.h"
#include "base/atomic_snapshot.h"
#include "base/dispatch.h"
#include "base/geometry.h"
#include "platform/accessibility.h"
#include "platform/bundle_ids.h"
#include "platform/workspace.h"

namespace brellow {

class SettingsManager;

struct DockIconInfo {
  GlobalRect frame;
  std::string bundleId;
};

using DockIconList = std::vector<DockIconInfo>;

inline constexpr double kDockIconRefreshInterval = 3.0;

class DockIconCacheManager {
 public:
  struct Dependencies {
    Dispatch& dispatch;
    Workspace& workspace;
    Accessibility& accessibility;
    const SettingsManager& settings;
  };
  // Nothing runs until startAutoUpdate().
  explicit DockIconCacheManager(Dependencies deps);
  ~DockIconCacheManager();
  DockIconCacheManager(const DockIconCacheManager&) = delete;
  DockIconCacheManager& operator=(const DockIconCacheManager&) = delete;

  std::shared_ptr<const DockIconList> cachedIcons() const { return icons_.load(); }
  // The first icon whose frame contains the point (global coordinates).
  std::optional<std::string> getBundleId(GlobalPoint point) const;

  // Starts the refresh loop: the first refresh runs at once on the queue, each next one 3
  // seconds after the last ended. A second call does nothing. Main thread.
  void startAutoUpdate();
  // One refresh; the result reaches cachedIcons through the main queue.
  void updateCache();

 private:
  std::optional<DockIconList> readDockItems();
  std::optional<std::string> bundleIdForItem(const AXUIElementRef& item);
  void scheduleNextRefresh();

  Dependencies deps_;
  std::shared_ptr<DispatchQueue> queue_;
  AtomicSnapshot<DockIconList> icons_;
  std::atomic<bool> isUpdating_{false};
  bool autoUpdating_ = false;
  // Refreshes and their results run only while the manager lives; its destructor waits for a
  // refresh already running.
  AsyncLifetime lifetime_;
};

}  // namespace brellow
