#include "dock/dock_icon_cache_manager.h"

#include <algorithm>

#include "settings/settings_manager.h"

namespace brellow {

DockIconCacheManager::DockIconCacheManager(Dependencies deps)
    : deps_(deps),
      queue_(deps.dispatch.makeSerialQueue("com.brellow.dockcache", QualityOfService::background)) {
}

DockIconCacheManager::~DockIconCacheManager() {
  lifetime_.close();
}

std::optional<std::string> DockIconCacheManager::getBundleId(GlobalPoint point) const {
  auto icons = icons_.load();
  for (const DockIconInfo& icon : *icons)
    if (icon.frame.contains(point)) return icon.bundleId;
  return std::nullopt;
}

void DockIconCacheManager::startAutoUpdate() {
  if (autoUpdating_) return;
  autoUpdating_ = true;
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

void DockIconCacheManager::updateCache() {
  if (isUpdating_.exchange(true)) return;
  std::optional<DockIconList> icons = readDockItems();
  if (icons) {
    deps_.dispatch.main().async(lifetime_.guard(
        [this, icons = std::move(*icons)]() mutable { icons_.store(std::move(icons)); }));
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
