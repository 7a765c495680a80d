// The Dock as a process of the session: its items and their layout along the main screen's
// edge, its accessibility list, and what it does with a click on an item.

#include <algorithm>

#include "platform/sim/sim_session.h"

namespace brellow {

namespace {

constexpr double kDockMargin = 8;  // between the screen edge and the icons, and beyond
constexpr double kSeparatorLength = 12;

AXCopyResult value(AXValue v) {
  return {AXError::success, std::move(v)};
}
AXCopyResult failure(AXError error) {
  return {error, std::nullopt};
}
AXCopyResult unsupported() {
  return failure(AXError::attributeUnsupported);
}

}  // namespace

// ---- Layout.

std::vector<SimDockItemState> SimSession::layoutDock() const {
  // Takes no lock itself: dockItems and dockItemFrame hold the session lock around it. The list of
  // screens must not be empty.
  const SimScreenSpec& main = screens_.front();
  const double tile = dockTileSize_ + 4;  // an item's extent across and along the Dock
  // The total length has to be known before the first item is placed, because the row is centred.
  double length = 0;
  for (const auto& item : dockItemConfigs_)
    length += item.kind == SimDockItemKind::separator ? kSeparatorLength : tile;
  const bool vertical = dockEdge_ != DockEdge::bottom;
  const double across = kDockMargin - 2;  // icons sit 6 points in from the screen edge
  // A vertical Dock is centred in the space below the menu bar, a bottom one across the full
  // width. With a width of 1440, ten 52-point tiles and one separator, the length is 532 and the
  // first item starts at 454.
  double along =
      vertical ? (kMenuBarHeight + main.size.height - length) / 2 : (main.size.width - length) / 2;
  std::vector<SimDockItemState> items;
  for (const auto& described : dockItemConfigs_) {
    SimDockItemState item;
    item.kind = described.kind;
    item.bundleId = described.bundleId;
    const double extent = described.kind == SimDockItemKind::separator ? kSeparatorLength : tile;
    switch (dockEdge_) {
      case DockEdge::bottom:
        // Global coordinates grow downwards, so the far edges are subtracted from: with a height
        // of 900 and a 52-point tile, y is 842 and the icon ends at 894.
        item.frame = GlobalRect(along, main.size.height - across - tile, extent, tile);
        break;
      case DockEdge::left:
        item.frame = GlobalRect(across, along, tile, extent);
        break;
      case DockEdge::right:
        item.frame = GlobalRect(main.size.width - across - tile, along, tile, extent);
        break;
    }
    // A configured frame replaces the computed one, but the position still advances by the normal
    // extent, so the neighbours stay where they were.
    if (described.frame) item.frame = *described.frame;
    along += extent;
    if (described.kind == SimDockItemKind::downloads) {
      item.path = home_ + "/Downloads";
    } else if (described.kind != SimDockItemKind::separator) {
      // An application without a known bundle keeps an empty path, which readDock answers as an
      // unsupported URL attribute.
      if (auto index = bundleIndex(described.bundleId)) item.path = bundles_[*index].bundlePath;
    }
    items.push_back(std::move(item));
  }
  return items;
}

std::vector<SimDockItemState> SimSession::dockItems() const {
  SessionLock lock(*this);
  return layoutDock();
}

void SimSession::setDockItems(std::vector<SimDockItemSpec> items) {
  SessionLock lock(*this);
  // No frames are cached; each read lays the Dock out again, so nothing else has to be refreshed
  // here.
  dockItemConfigs_ = std::move(items);
}

DockEdge SimSession::dockEdge() const {
  SessionLock lock(*this);
  return dockEdge_;
}

std::optional<GlobalRect> SimSession::dockItemFrame(std::string_view bundleId) const {
  SessionLock lock(*this);
  // An empty id is refused, since it would match the first item that has no bundle id. With
  // duplicates, the first item's frame is returned.
  for (const auto& item : layoutDock())
    if (!bundleId.empty() && item.bundleId == bundleId) return item.frame;
  return std::nullopt;
}

// ---- What a click on an item does.

SimClickOutcome SimSession::pressDockItem(const SimDockItemState& item) {
  SimClickOutcome out{SimClickTarget::dockItem, item.bundleId, 0, {}};
  switch (item.kind) {
    case SimDockItemKind::separator:
      out.effect = "nothing (separator)";
      return out;
    case SimDockItemKind::downloads:
      out.effect = "opened the Downloads stack";
      return out;
    case SimDockItemKind::application:
    case SimDockItemKind::applicationByURL:
      break;
  }
  // Processes that are no longer running are skipped, so an application that has quit is launched
  // again below instead of being activated.
  for (const auto& p : processes_) {
    if (!p.running || bundleOf(p).bundleId != item.bundleId) continue;
    // Read before activate, so that the outcome reports the state the click found.
    const bool wasHidden = p.hidden;
    activate(p.pid);
    out.effect = std::string("activated ") + item.bundleId + (wasHidden ? " (unhidden)" : "");
    return out;
  }
  auto index = bundleIndex(item.bundleId);
  if (!index) {
    out.effect = "nothing (no such application)";
    return out;
  }
  const pid_t pid = launch(*index, true);
  out.effect = "launched " + item.bundleId + " (pid " + std::to_string(pid) + ")";
  return out;
}

// ---- The accessibility list.

AXCopyResult SimSession::readDock(const SimElementKey& element, std::string_view attribute) const {
  // An item element stores only its index, which is resolved against the layout of this moment.
  // After setDockItems, an element obtained earlier describes whichever item now has that index.
  const auto items = layoutDock();
  if (element.kind == SimElementKind::dockList) {
    if (attribute == kAXRole) return value(std::string("AXList"));
    if (attribute == kAXChildren) {
      std::vector<AXUIElementRef> list;
      for (std::uint32_t i = 0; i < items.size(); ++i)
        list.push_back(SimElement::make({element.pid, SimElementKind::dockItem, i}));
      return value(std::move(list));
    }
    // An empty Dock has no first or last frame to measure, so its position and size are
    // unsupported.
    if ((attribute == kAXPosition || attribute == kAXSize) && !items.empty()) {
      GlobalRect box = items.front().frame;
      const GlobalRect& last = items.back().frame;
      // The box runs from the first item's origin to the last item's far corner. For a bottom row
      // from 454 to 986 with 52-point tiles, the size is 532 by 52.
      box.size = {last.maxX() - box.minX(), last.maxY() - box.minY()};
      if (attribute == kAXPosition) return value(box.origin);
      return value(box.size);
    }
    return unsupported();
  }
  // Reached when the list has become shorter since the element was made: index 5 is invalid once
  // only five items remain.
  if (element.target >= items.size()) return failure(AXError::invalidUIElement);
  const SimDockItemState& item = items[element.target];
  const bool app =
      item.kind == SimDockItemKind::application || item.kind == SimDockItemKind::applicationByURL;
  if (attribute == kAXRole) return value(std::string("AXDockItem"));
  if (attribute == kAXSubrole) {
    switch (item.kind) {
      case SimDockItemKind::downloads:
        return value(std::string("AXFolderDockItem"));
      case SimDockItemKind::separator:
        return value(std::string("AXSeparatorDockItem"));
      default:
        return value(std::string("AXApplicationDockItem"));
    }
  }
  if (attribute == kAXPosition) return value(item.frame.origin);
  if (attribute == kAXSize) return value(item.frame.size);
  if (attribute == kAXTitle) {
    // A separator answers that the title has no value, which callers can tell from an attribute
    // that is not supported.
    if (item.kind == SimDockItemKind::separator) return failure(AXError::noValue);
    if (item.kind == SimDockItemKind::downloads) return value(std::string("Downloads"));
    auto index = bundleIndex(item.bundleId);
    return value(index ? bundles_[*index].name : item.bundleId);
  }
  if (attribute == kAXBundleIdentifier) {
    // An applicationByURL item gives no bundle id although its subrole is the same as an
    // application's; a caller can identify it by its URL when the path is known.
    if (item.kind != SimDockItemKind::application) return unsupported();
    return value(item.bundleId);
  }
  if (attribute == kAXURLAttribute) {
    if (item.path.empty()) return unsupported();
    return value(AXURL{item.path});
  }
  if (attribute == "AXIsApplicationRunning" && app) {
    // Both answers are successes: an application that is not running reads as false. Downloads and
    // separators do not get here and report the attribute as unsupported.
    for (const auto& p : processes_)
      if (p.running && bundleOf(p).bundleId == item.bundleId) return value(true);
    return value(false);
  }
  return unsupported();
}

}  // namespace brellow
