#include "dock/dock_icon_cache_manager.h"

#include <algorithm>

#include "settings/settings_manager.h"

namespace brellow {

namespace {

std::uint64_t nextGeneration() {
  static std::atomic<std::uint64_t> last{0};
  return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

// The map a thread used last, by generation. Holding it keeps it alive until the thread's next
// lookup after a replacement, or the thread's end.
struct CachedMap {
  std::uint64_t generation = 0;
  std::shared_ptr<const void> map;
};
thread_local CachedMap cachedMap;

}  // namespace

DockIconCacheManager::DockIconCacheManager(Dependencies deps)
    : deps_(deps),
      queue_(deps.dispatch.makeSerialQueue("com.brellow.dockcache", QualityOfService::background)),
      generation_(nextGeneration()) {}

DockIconCacheManager::~DockIconCacheManager() {
  lifetime_.close();
}

std::shared_ptr<const DockIconList> DockIconCacheManager::cachedIcons() const {
  std::shared_ptr<const IconMap> map = map_.load();
  return std::shared_ptr<const DockIconList>(map, &map->icons);
}

const DockIconCacheManager::IconMap& DockIconCacheManager::currentMap() const {
  // The generation is published after the map it names: a thread that sees it takes that map
  // or a newer one, and a newer one comes with a newer generation, so it is taken again.
  const std::uint64_t generation = generation_.load(std::memory_order_acquire);
  if (cachedMap.generation != generation) {
    cachedMap.map = map_.load();
    cachedMap.generation = generation;
  }
  return *static_cast<const IconMap*>(cachedMap.map.get());
}

std::optional<std::string> DockIconCacheManager::getBundleId(GlobalPoint point) const {
  const IconMap& map = currentMap();
  const std::size_t count = map.edges.size();
  const Edges* edges = map.edges.data();
  for (std::size_t i = 0; i < count; ++i) {
    const Edges& e = edges[i];
    // Half-open on the far edges, as GlobalRect::contains; earlier entries win.
    if (point.x >= e.minX && point.x < e.maxX && point.y >= e.minY && point.y < e.maxY)
      return map.icons[i].bundleId;
  }
  return std::nullopt;
}

void DockIconCacheManager::publish(DockIconList icons) {
  IconMap map;
  map.edges.reserve(icons.size());
  for (const DockIconInfo& icon : icons) {
    const GlobalRect& f = icon.frame;
    if (f.isEmpty()) {
      map.edges.push_back({1, 1, 0, 0});
    } else {
      map.edges.push_back({f.minX(), f.minY(), f.maxX(), f.maxY()});
    }
  }
  map.icons = std::move(icons);
  map_.store(std::move(map));
  generation_.store(nextGeneration(), std::memory_order_release);
}

void DockIconCacheManager::startAutoUpdate() {
  if (autoUpdating_.exchange(true)) return;
  queue_->async(lifetime_.guard([this] {
    updateCache();
    scheduleNextRefresh();
  }));
}

void DockIconCacheManager::scheduleNextRefresh() {
  queue_->asyncAfter(kDockIconRefreshInterval, lifetime_.guard([this] {
    updateCache();
    scheduleNextRefresh();
  }));
}

void DockIconCacheManager::refreshAfterDockSettles() {
  if (!autoUpdating_.load() || settleRefreshPending_.exchange(true)) return;
  queue_->asyncAfter(kDockSettleDelay, lifetime_.guard([this] {
    settleRefreshPending_.store(false);
    updateCache();
  }));
}

void DockIconCacheManager::updateCache() {
  if (isUpdating_.exchange(true)) return;
  std::optional<DockIconList> icons = readDockItems();
  // An unchanged Dock (nearly always) costs the main thread nothing.
  if (icons && *icons != map_.load()->icons) {
    deps_.dispatch.main().async(lifetime_.guard(
        [this, icons = std::move(*icons)]() mutable { publish(std::move(icons)); }));
  }
  isUpdating_.store(false);
}

// Nothing when the Dock or its top level cannot be read: the map then keeps what it had.
std::optional<DockIconList> DockIconCacheManager::readDockItems() {
  Accessibility& ax = deps_.accessibility;
  auto docks = deps_.workspace.runningApplications(kDockBundleId);
  if (docks.empty()) return std::nullopt;
  AXUIElementRef dock = ax.createApplication(docks.front()->processIdentifier());
  auto children = axRead<std::vector<AXUIElementRef>>(ax, dock, kAXChildren);
  if (!children) return std::nullopt;

  const auto blacklist = deps_.settings.blacklistSnapshot();
  const auto edgeShelf = deps_.settings.edgeShelfSnapshot();
  auto listed = [](const std::vector<std::string>& list, const std::string& id) {
    return std::find(list.begin(), list.end(), id) != list.end();
  };

  DockIconList result;
  for (const AXUIElementRef& child : *children) {
    if (axRead<std::string>(ax, child, kAXRole) != "AXList") continue;
    auto items = axRead<std::vector<AXUIElementRef>>(ax, child, kAXChildren);
    if (!items) continue;
    for (const AXUIElementRef& item : *items) {
      auto position = axRead<GlobalPoint>(ax, item, kAXPosition);
      if (!position) continue;
      auto size = axRead<Size>(ax, item, kAXSize);
      if (!size) continue;
      auto bundleId = bundleIdForItem(item);
      if (!bundleId) continue;
      if (listed(*blacklist, *bundleId) || listed(*edgeShelf, *bundleId)) continue;
      result.push_back({GlobalRect(*position, *size), std::move(*bundleId)});
    }
  }
  return result;
}

std::optional<std::string> DockIconCacheManager::bundleIdForItem(const AXUIElementRef& item) {
  Accessibility& ax = deps_.accessibility;
  if (auto id = axRead<std::string>(ax, item, kAXBundleIdentifier)) return id;
  auto url = axRead<AXURL>(ax, item, kAXURLAttribute);
  if (!url) return std::nullopt;
  const std::string& path = url->path;

  const std::string downloads = deps_.workspace.downloadsFolderPath().value_or("/Downloads/");
  if (path.find(downloads) != std::string::npos || path.find("/Downloads/") != std::string::npos) {
    // Something under Downloads: only a running application launched from there counts.
    for (const RunningApplicationRef& app : deps_.workspace.runningApplications()) {
      if (app->bundleURLPath() == path || app->executableURLPath() == path)
        return app->bundleIdentifier();
    }
    return std::nullopt;
  }
  return deps_.workspace.bundleIdentifierAtPath(path);
}

}  // namespace brellow
