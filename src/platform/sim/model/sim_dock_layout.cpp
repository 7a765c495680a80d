#include "platform/sim/model/sim_dock_layout.h"

#include <algorithm>

namespace brellow {

SimDockLayout layOutSimDock(std::vector<SimDockItemState> items, DockEdge edge,
                            const GlobalRect& screen, double tileSize, bool away) {
  const bool vertical = edge != DockEdge::bottom;
  // Along a left or right edge the Dock keeps below the menu bar.
  const double start = vertical ? screen.minY() + kMenuBarHeight : screen.minX();
  const double room = vertical ? screen.height() - kMenuBarHeight : screen.width();

  double separators = 0, tiles = 0;
  for (const auto& item : items)
    (item.kind == SimDockItemKind::separator ? separators : tiles) += 1;
  const double natural =
      tiles * (tileSize + kSimDockItemPadding) + separators * kSimDockSeparatorLength;
  // Too long for the screen: every item shrinks by the same factor until the row fits.
  const double factor = natural > room && natural > 0 ? room / natural : 1;
  const double tile = (tileSize + kSimDockItemPadding) * factor;
  const double separator = kSimDockSeparatorLength * factor;

  SimDockLayout layout;
  layout.tileSize = std::max(0.0, tile - kSimDockItemPadding);
  // Icons sit 6 points in from the screen edge; an auto-hidden Dock that is away sits just
  // beyond it, off screen.
  const double across = away ? -layout.depth() : kSimDockMargin - kSimDockItemPadding / 2;
  double along = start + (room - natural * factor) / 2;
  for (auto& item : items) {
    const double extent = item.kind == SimDockItemKind::separator ? separator : tile;
    switch (edge) {
      case DockEdge::bottom:
        item.frame = GlobalRect(along, screen.maxY() - across - tile, extent, tile);
        break;
      case DockEdge::left:
        item.frame = GlobalRect(screen.minX() + across, along, tile, extent);
        break;
      case DockEdge::right:
        item.frame = GlobalRect(screen.maxX() - across - tile, along, tile, extent);
        break;
    }
    along += extent;
  }
  layout.items = std::move(items);
  return layout;
}

}  // namespace brellow
