// The Dock as a process of the session: its items and their layout along its display's edge,
// its accessibility list, and what it does with a click on an item.

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "platform/sim/model/sim_ax_reply.h"
#include "platform/sim/model/sim_session.h"

namespace brellow {

// ---- Contents and layout.

std::vector<SimDockItemState> SimSession::dockContents() const {
  std::vector<SimDockItemState> items;
  // A Dock that has not loaded its items lists none, not even the running applications.
  if (!dockLoaded_ || dockItemConfigs_.empty()) return items;
  // A bundle identifier that no bundle has gives an empty path, which readDock reports as an
  // unsupported URL attribute.
  auto pathOf = [&](const std::string& bundleId) {
    auto index = bundleIndex(bundleId);
    return index ? bundles_[*index].bundlePath : std::string();
  };
  auto application = [&](SimDockItemKind kind, const std::string& bundleId,
                         SimDockSection section) {
    SimDockItemState item;
    item.kind = kind;
    item.bundleId = bundleId;
    item.path = pathOf(bundleId);
    item.section = section;
    return item;
  };
  // Holds every described identifier, also those after the leading run, so that a running
  // application described further along is not listed a second time.
  std::set<std::string, std::less<>> kept;
  for (const auto& described : dockItemConfigs_)
    if (!described.bundleId.empty()) kept.insert(described.bundleId);
  // The applications section is the leading run of application items.
  std::size_t split = 0;
  // With an application, an application by URL, a separator and another application, split is 2:
  // the first two are kept items, and the last is placed with the rest after the running and
  // recent ones.
  while (split < dockItemConfigs_.size() &&
         (dockItemConfigs_[split].kind == SimDockItemKind::application ||
          dockItemConfigs_[split].kind == SimDockItemKind::applicationByURL))
    ++split;
  for (std::size_t i = 0; i < split; ++i)
    items.push_back(
        application(dockItemConfigs_[i].kind, dockItemConfigs_[i].bundleId, SimDockSection::kept));
  // Running applications that are not kept, in launch order, while they run.
  // The Finder is kept in every Dock: one described without it is a test's, taken as given.
  std::set<std::string, std::less<>> listed = kept;
  listed.insert(kFinderBundleId);
  for (const auto& b : bundles_)
    if (b.accessory) listed.insert(b.bundleId);  // no Dock icon, running or recent
  for (const auto& p : processes_) {
    const std::string& id = bundleOf(p).bundleId;
    // The insert both tests and remembers: a second process of the same bundle adds no second
    // item, and the recent applications below skip whatever is running.
    if (!p.running || id == kDockBundleId || !listed.insert(id).second) continue;
    items.push_back(application(SimDockItemKind::application, id, SimDockSection::running));
  }
  if (dockExtras_.recents) {
    // The applications used last that are neither kept nor running, latest first.
    std::vector<std::string> recent;
    // Walks the processes from the newest back and stops at three different applications. Ended
    // processes are still in processes_, and the running ones are already in listed.
    for (auto it = processes_.rbegin(); it != processes_.rend() && recent.size() < 3; ++it) {
      const std::string& id = bundleOf(*it).bundleId;
      if (id == kDockBundleId || listed.count(id)) continue;
      if (std::find(recent.begin(), recent.end(), id) == recent.end()) recent.push_back(id);
    }
    // The separator is added whenever recents are on, even if no application follows it.
    SimDockItemState separator;
    separator.kind = SimDockItemKind::separator;
    separator.section = SimDockSection::recent;
    items.push_back(separator);
    for (const auto& id : recent)
      items.push_back(application(SimDockItemKind::application, id, SimDockSection::recent));
  }
  // The rest as described, a tile for each minimized window before the Downloads stack (or at
  // the end), and the Trash last.
  std::vector<SimDockItemState> tiles;
  // A tile carries its window's number, which tells apart two tiles of the same application.
  // Windows of applications that have ended get none.
  if (dockExtras_.minimizedTiles) {
    for (std::uint32_t n : zOrder_) {
      const Window& w = windows_.at(n);
      const Process* p = liveProcess(w.pid);
      if (!p || !w.details.minimized) continue;
      SimDockItemState tile;
      tile.kind = SimDockItemKind::minimizedWindow;
      tile.bundleId = bundleOf(*p).bundleId;
      tile.section = SimDockSection::others;
      tile.window = n;
      tiles.push_back(std::move(tile));
    }
    // Oldest tile first: the window order keeps the one minimized last nearest the front.
    std::reverse(tiles.begin(), tiles.end());
  }
  // The tiles go in once, before the first Downloads item; the flag keeps a second one from
  // repeating them and sends them to the end when there is none.
  bool tilesPlaced = false;
  for (std::size_t i = split; i < dockItemConfigs_.size(); ++i) {
    const SimDockItemSpec& described = dockItemConfigs_[i];
    if (described.kind == SimDockItemKind::downloads && !tilesPlaced) {
      items.insert(items.end(), tiles.begin(), tiles.end());
      tilesPlaced = true;
    }
    SimDockItemState item;
    item.kind = described.kind;
    item.bundleId = described.bundleId;
    item.section = SimDockSection::others;
    // Separators and minimized windows keep an empty path, since neither stands for a file.
    if (described.kind == SimDockItemKind::downloads) {
      item.path = home_ + "/Downloads";
    } else if (described.kind == SimDockItemKind::trash) {
      item.path = home_ + "/.Trash";
    } else if (described.kind != SimDockItemKind::separator &&
               described.kind != SimDockItemKind::minimizedWindow) {
      item.path = pathOf(described.bundleId);
    }
    items.push_back(std::move(item));
  }
  if (!tilesPlaced) items.insert(items.end(), tiles.begin(), tiles.end());
  if (dockExtras_.trash) {
    SimDockItemState trash;
    trash.kind = SimDockItemKind::trash;
    trash.section = SimDockSection::others;
    trash.path = home_ + "/.Trash";
    items.push_back(std::move(trash));
  }
  return items;
}

// Computes the layout only when generation_ or dockRevealed_ differs from the cached one, so a
// change to anything the layout reads must also move generation_. The result refers into the cache
// and a later call may rewrite it; code that changes the session while using an item therefore
// works on a copy.
const SimDockLayout& SimSession::layoutDock() const {
  DockLayoutCache& cache = dockLayout_;
  if (cache.generation == generation_ && cache.revealed == dockRevealed_) return cache.layout;
  // Along its edge of its display.
  cache.layout = layOutSimDock(dockContents(), dockEdge_, dockScreenFrame(), dockTileSize_,
                               dockAutohide_ && !dockRevealed_);
  // Described items at frames of their own keep them.
  std::map<std::string, GlobalRect, std::less<>> ownFrames;
  // emplace keeps the first frame when one bundle identifier is described twice.
  for (const auto& described : dockItemConfigs_)
    if (described.frame && !described.bundleId.empty())
      ownFrames.emplace(described.bundleId, *described.frame);
  if (!ownFrames.empty()) {
    for (auto& item : cache.layout.items) {
      // Only the leading application items take a frame of their own; running and recent ones,
      // tiles and the rest stay where the layout put them.
      if (item.section != SimDockSection::kept) continue;
      if (auto own = ownFrames.find(item.bundleId); own != ownFrames.end())
        item.frame = own->second;
    }
  }
  // The cache is stamped after the layout is complete. The counter below therefore counts layouts
  // really made, not calls answered from the cache.
  cache.generation = generation_;
  cache.revealed = dockRevealed_;
  ++records_.dockLayouts;
  return cache.layout;
}

std::vector<SimDockItemState> SimSession::dockItems() const {
  SessionLock lock(*this);
  return layoutDock().items;
}

void SimSession::setDockItems(std::vector<SimDockItemSpec> items) {
  SessionLock lock(*this);
  dockItemConfigs_ = std::move(items);
}

DockEdge SimSession::dockEdge() const {
  SessionLock lock(*this);
  return dockEdge_;
}

// Tiles carry their application's identifier too, so the kind is tested as well: a minimized
// window's tile never answers for the application's icon. An empty identifier finds nothing.
std::optional<GlobalRect> SimSession::dockItemFrame(std::string_view bundleId) const {
  SessionLock lock(*this);
  for (const auto& item : layoutDock().items) {
    const bool app =
        item.kind == SimDockItemKind::application || item.kind == SimDockItemKind::applicationByURL;
    if (app && !bundleId.empty() && item.bundleId == bundleId) return item.frame;
  }
  return std::nullopt;
}

bool SimSession::isDockRunning() const {
  SessionLock lock(*this);
  return std::any_of(processes_.begin(), processes_.end(), [&](const Process& p) {
    return p.running && bundleOf(p).bundleId == kDockBundleId;
  });
}

SimDockSettings SimSession::dockSettings() const {
  SessionLock lock(*this);
  return {dockEdge_, dockTileSize_, dockAutohide_, dockExtras_};
}

void SimSession::setDockSettings(const SimDockSettings& settings) {
  SessionLock lock(*this);
  dockEdge_ = settings.edge;
  // Sizes outside the range are pulled to its ends: 10 becomes 16 and 200 becomes 128.
  dockTileSize_ = std::clamp(settings.tileSize, 16.0, 128.0);
  dockAutohide_ = settings.autohide;
  dockExtras_ = settings.extras;
  // Both calls come after the new settings are stored, so that they work with the new edge.
  rehomeDock();  // a side Dock sits at the outer edge of the displays
  followPointerWithDock();
}

// ---- What a click on an item does.

SimClickOutcome SimSession::pressDockItem(const SimDockItemState& item) {
  // Separators, Downloads, the Trash and tiles are answered inside the switch. The application
  // kinds go on below it: a running one is activated, and given a window if it shows none; one
  // that is not running is launched. The item must be the caller's own copy, because these steps
  // can change the Dock.
  SimClickOutcome out{SimClickTarget::dockItem, item.bundleId, 0, {}};
  switch (item.kind) {
    case SimDockItemKind::separator:
      out.effect = "nothing (separator)";
      return out;
    case SimDockItemKind::downloads:
      out.effect = "opened the Downloads stack";
      return out;
    case SimDockItemKind::trash:
      out.effect = "opened the Trash";
      return out;
    case SimDockItemKind::minimizedWindow: {
      // The window may have closed since the item was laid out, so its number is looked up again.
      const Window* w = liveWindow(item.window);
      if (!w) {
        out.effect = "nothing (the window has gone)";
        return out;
      }
      const pid_t pid = w->pid;
      activateLater(pid, false);
      minimizeLater(item.window, false);
      out.windowNumber = item.window;
      out.effect = "unminimized window " + std::to_string(item.window) + " of " + item.bundleId;
      return out;
    }
    case SimDockItemKind::application:
    case SimDockItemKind::applicationByURL:
      break;
  }
  for (const auto& p : processes_) {
    if (!p.running || bundleOf(p).bundleId != item.bundleId) continue;
    const pid_t pid = p.pid;
    // Read before the activation, which clears the hidden flag when it takes effect.
    const bool wasHidden = p.hidden;
    activateLater(pid, true);
    out.effect = std::string("activated ") + item.bundleId + (wasHidden ? " (unhidden)" : "");
    // A hidden application's windows return with it, so none is restored or opened for it, nor for
    // an application that has a main window.
    if (!macOS_.dockClickReopensWindow || wasHidden || mainWindowOf(pid) != 0) return out;
    // No window to show: bring back the front-most minimized one, else reopen one.
    for (std::uint32_t n : windowsOf(pid, false)) {
      // Only the first minimized window found is restored; the others stay in the Dock.
      if (!windows_.at(n).details.minimized) continue;
      minimizeLater(n, false);
      out.windowNumber = n;
      out.effect += " and unminimized window " + std::to_string(n);
      return out;
    }
    // An application described without a reopen window is activated and nothing more.
    if (const auto& reopen = bundleOf(p).reopenWindow) {
      const std::uint32_t n = addWindow(pid, *reopen, true);
      out.windowNumber = n;
      out.effect += " and reopened window " + std::to_string(n);
    }
    return out;
  }
  // Reached only when no running process has the item's bundle identifier.
  auto index = bundleIndex(item.bundleId);
  if (!index) {
    out.effect = "nothing (no such application)";
    return out;
  }
  const pid_t pid = launch(*index, true);
  out.effect = "launched " + item.bundleId + " (pid " + std::to_string(pid) + ")";
  return out;
}

SimClickOutcome SimSession::dockItemPressed(const SimDockItemState& item, CGEventType type,
                                            std::uint64_t flags) {
  // Decides what the press itself does: a press with another button, or with Control held, gives
  // the item's menu and leaves nothing waiting. A plain left press acts at once or, where the Dock
  // acts on release, is stored for systemRelease.
  const bool left = type == CGEventType::leftMouseDown;
  if (!left || (flags & kCGEventFlagMaskControl))
    return {SimClickTarget::dockItem, item.bundleId, 0, "Dock item menu"};
  if (!macOS_.dockActsOnRelease) return pressDockItem(item);
  pid_t dock = 0;
  // The Dock's pid is stored with the press so that the release can tell whether the same Dock is
  // still running.
  for (const auto& p : processes_)
    if (p.running && bundleOf(p).bundleId == kDockBundleId) dock = p.pid;
  dockPress_ = DockPress{item, type, dock};
  return {SimClickTarget::dockItem, item.bundleId, 0, "pressed (acts on release)"};
}

// Finishes a press stored by dockItemPressed: it works only if the same Dock still runs, the hold
// was short and the pointer is over the same item.
SimClickOutcome SimSession::systemRelease(GlobalPoint location, CGEventType type,
                                          double heldSeconds) {
  SessionLock lock(*this);
  // Another kind of release returns before the stored press is touched, so the press goes on
  // waiting for the left button.
  if (type != CGEventType::leftMouseUp || !dockPress_) return {};
  // Taking the press out here means it is answered at most once, whichever way the method returns.
  const DockPress press = *std::exchange(dockPress_, std::nullopt);
  // A Dock that quit under the held button takes no release, nor does the one that replaced it.
  if (!liveProcess(press.dock)) return {};
  SimClickOutcome out{SimClickTarget::dockItem, press.item.bundleId, 0, {}};
  // The time is tested before the place: a long hold reports the menu even if the pointer has left
  // the item. A hold of exactly kDockHoldSeconds counts as long.
  if (heldSeconds >= kDockHoldSeconds) {
    out.effect = "Dock item menu (held)";
    return out;
  }
  // The same item, found again: the Dock may have changed under the held button.
  for (const auto& item : layoutDock().items) {
    if (!item.frame.contains(location)) continue;
    // The item is recognised by what it stands for, not by its index or frame, so it still matches
    // after its neighbours have moved it, provided the pointer is over it.
    if (item.kind == press.item.kind && item.bundleId == press.item.bundleId &&
        item.window == press.item.window) {
      const SimDockItemState released = item;  // the click may change the Dock
      return pressDockItem(released);
    }
    // The first item under the pointer decides; one that it overlaps is not tried.
    break;
  }
  out.effect = "nothing (released off the item)";
  return out;
}

// ---- The accessibility list.

AXCopyResult SimSession::readDock(const SimElementKey& element, std::string_view attribute) const {
  const auto& items = layoutDock().items;
  if (element.kind == SimElementKind::dockList) {
    if (attribute == kAXRole) return axValue(std::string("AXList"));
    if (attribute == kAXChildren) {
      // A child element holds just its item's index in the current layout, from 0 up.
      std::vector<AXUIElementRef> list;
      for (std::uint32_t i = 0; i < items.size(); ++i)
        list.push_back(SimElement::make({element.pid, SimElementKind::dockItem, i}));
      return axValue(std::move(list));
    }
    // The list has no frame of its own: its box runs from the first item's origin to the last
    // one's far corner. Items from x 100 to x 400, the last 48 wide, give a width of 448 - 100 =
    // 348. An empty Dock has no box and answers as unsupported.
    if ((attribute == kAXPosition || attribute == kAXSize) && !items.empty()) {
      GlobalRect box = items.front().frame;
      const GlobalRect& last = items.back().frame;
      box.size = {last.maxX() - box.minX(), last.maxY() - box.minY()};
      if (attribute == kAXPosition) return axValue(box.origin);
      return axValue(box.size);
    }
    return axUnsupported();
  }
  // An element means a position, not an application: after the Dock changes it describes whatever
  // item is now at that index, and it becomes invalid once the list is too short.
  if (element.target >= items.size()) return axFailure(AXError::invalidUIElement);
  const SimDockItemState& item = items[element.target];
  const bool app =
      item.kind == SimDockItemKind::application || item.kind == SimDockItemKind::applicationByURL;
  if (attribute == kAXRole) return axValue(std::string("AXDockItem"));
  if (attribute == kAXSubrole) {
    switch (item.kind) {
      case SimDockItemKind::downloads:
        return axValue(std::string("AXFolderDockItem"));
      case SimDockItemKind::separator:
        return axValue(std::string("AXSeparatorDockItem"));
      case SimDockItemKind::trash:
        return axValue(std::string("AXTrashDockItem"));
      case SimDockItemKind::minimizedWindow:
        return axValue(std::string("AXMinimizedWindowDockItem"));
      default:
        return axValue(std::string("AXApplicationDockItem"));
    }
  }
  if (attribute == kAXPosition) return axValue(item.frame.origin);
  if (attribute == kAXSize) return axValue(item.frame.size);
  if (attribute == kAXTitle) {
    if (item.kind == SimDockItemKind::separator) return axFailure(AXError::noValue);
    if (item.kind == SimDockItemKind::downloads) return axValue(std::string("Downloads"));
    if (item.kind == SimDockItemKind::trash) return axValue(std::string("Trash"));
    // The title is read from the window as it is now, so a renamed window renames its tile; a
    // window that has closed has no value.
    if (item.kind == SimDockItemKind::minimizedWindow) {
      const Window* w = liveWindow(item.window);
      return w ? axValue(w->details.title) : axFailure(AXError::noValue);
    }
    // An item whose application is not among the bundles shows its identifier instead of a name.
    auto index = bundleIndex(item.bundleId);
    return axValue(index ? bundles_[*index].name : item.bundleId);
  }
  if (attribute == kAXBundleIdentifier) {
    // An application listed by URL answers as unsupported here, so a reader has to recognise it by
    // its path.
    if (item.kind != SimDockItemKind::application) return axUnsupported();
    return axValue(item.bundleId);
  }
  if (attribute == kAXURLAttribute) {
    if (item.path.empty()) return axUnsupported();
    return axValue(AXURL{item.path});
  }
  // Both application kinds answer, true if any running process has the identifier; for other items
  // the attribute is unsupported.
  if (attribute == "AXIsApplicationRunning" && app) {
    for (const auto& p : processes_)
      if (p.running && bundleOf(p).bundleId == item.bundleId) return axValue(true);
    return axValue(false);
  }
  return axUnsupported();
}

}  // namespace brellow
