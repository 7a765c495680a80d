#pragma once

// The Dock's geometry along one edge of a screen, as macOS draws it: every item a square tile
// `tileSize + 4` points long (separators 12), the row centred along the edge, the icons 6
// points in from the screen's edge and the Dock `tileSize + 16` points deep. A row longer than
// the screen (along a bottom edge its width, along a left or right edge its height below the
// menu bar) shrinks its tiles until every item fits, as the Dock does when the user keeps
// adding items: the tile size in effect is then smaller than the one chosen.

#include <vector>

#include "base/geometry.h"
#include "platform/sim/model/sim_session_state.h"

namespace brellow {

// Between the screen edge and the icons, and beyond them: half of the Dock's extra depth.
inline constexpr double kSimDockMargin = 8;
// An item is its tile and this much more, along and across the Dock.
inline constexpr double kSimDockItemPadding = 4;
inline constexpr double kSimDockSeparatorLength = 12;

// How deep a Dock of this tile size is.
constexpr double simDockDepth(double tileSize) {
  return tileSize + 2 * kSimDockMargin;
}

struct SimDockLayout {
  std::vector<SimDockItemState> items;  // with their frames
  double tileSize = 48;                 // in effect: the chosen one, or less so that all fit
  double depth() const { return simDockDepth(tileSize); }
};

// `items` laid out along `edge` of `screen` (global points, the whole screen: the menu bar's
// strip is left out for a left or right Dock) at the chosen `tileSize`, shrunk to fit. `away`:
// an auto-hidden Dock that is not out lies just beyond the screen's edge.
SimDockLayout layOutSimDock(std::vector<SimDockItemState> items, DockEdge edge,
                            const GlobalRect& screen, double tileSize, bool away);

}  // namespace brellow
