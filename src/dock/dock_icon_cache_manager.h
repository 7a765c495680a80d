#pragma once

// The map of Dock icons: for any point, which application's icon lies under it. Refreshed
// from the Dock's accessibility tree every 3 seconds on a background serial queue and
// replaced whole on the main thread; readers on any thread take it as one immutable snapshot.
// Excluded applications (the user's blacklist and the companion's list) are left out.
//
// getBundleId runs inside mouse-event handling on several threads at once, while the map
// changes every few seconds at most: each reading thread keeps the snapshot it last used and
// takes the current one (a lock and a reference count, shared with the other threads) only
// after a replacement, so a lookup touches nothing that another thread writes.

#include <atomic>
#include <cstdint>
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
  bool operator==(const DockIconInfo&) const = default;
};

using DockIconList = std::vector<DockIconInfo>;

inline constexpr double kDockIconRefreshInterval = 3.0;
// After the application minimizes or restores windows the Dock adds or removes their tiles and
// slides every icon along; the half-second minimize animation is over by then.
inline constexpr double kDockSettleDelay = 0.5;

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

  std::shared_ptr<const DockIconList> cachedIcons() const;
  // The first icon whose frame contains the point (global coordinates).
  std::optional<std::string> getBundleId(GlobalPoint point) const;

  // Starts the refresh loop: the first refresh runs at once on the queue, each next one 3
  // seconds after the last ended. A second call does nothing. Main thread.
  void startAutoUpdate();
  // One refresh; the result reaches cachedIcons through the main queue.
  void updateCache();
  // One extra refresh once the Dock has settled after this application changed windows, so a
  // click soon after finds the icons where they now are. Calls before it runs share it. Any
  // thread; nothing before startAutoUpdate().
  void refreshAfterDockSettles();

 private:
  // A frame's edges, for the hit test; an empty frame has edges that contain no point.
  struct Edges {
    double minX, minY, maxX, maxY;
  };
  // What readers share: the list and, in the same order, its edges.
  struct IconMap {
    DockIconList icons;
    std::vector<Edges> edges;
  };

  std::optional<DockIconList> readDockItems();
  std::optional<std::string> bundleIdForItem(const AXUIElementRef& item);
  void scheduleNextRefresh();
  void publish(DockIconList icons);
  // The current map, through the calling thread's cached copy.
  const IconMap& currentMap() const;

  Dependencies deps_;
  std::shared_ptr<DispatchQueue> queue_;
  AtomicSnapshot<IconMap> map_;
  // Names the map now published; unique in the process, so a thread's cached copy of another
  // manager's map (or an older one of this) never passes for the current one.
  std::atomic<std::uint64_t> generation_;
  std::atomic<bool> isUpdating_{false};
  std::atomic<bool> settleRefreshPending_{false};
  std::atomic<bool> autoUpdating_{false};
  // Refreshes and their results run only while the manager lives; its destructor waits for a
  // refresh already running.
  AsyncLifetime lifetime_;
};

}  // namespace brellow
