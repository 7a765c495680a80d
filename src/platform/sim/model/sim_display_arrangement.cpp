// Where the session's displays lie and where its Dock may go: the rules of System Settings'
// Arrangement pane, on the described screens alone (the session and its file reader share them).

#include "platform/sim/model/sim_display_arrangement.h"

#include <algorithm>
#include <cmath>

namespace brellow {

namespace {

// Bounds all four edges of a screen's frame, not just its origin.
constexpr double kMaxScreenCoordinate = 100'000;

// Beside the screens placed so far: past the outermost of those that share its row (left,
// right) or column (above, below).
ScreenPoint placeBeside(const std::vector<SimScreenSpec>& placed, std::size_t count,
                        const SimScreenSpec& s) {
  // `placed` must hold the main screen first, already at 0,0: its height sets the alignment below.
  const double mainHeight = placed.front().size.height;
  const bool row = s.place == SimScreenPlace::left || s.place == SimScreenPlace::right;
  // Screen space grows upwards, so a neighbour in the row has its top level with the main
  // screen's: 1080 points beside 900 gives y = -180. One above or below lines up at the left, x =
  // 0.
  ScreenPoint o = row ? ScreenPoint{0, mainHeight - s.size.height} : ScreenPoint{0, 0};
  bool first = true;
  for (std::size_t i = 0; i < count; ++i) {
    const ScreenRect f = simScreenFrame(placed[i]);
    // The comparisons are strict, so screens that merely touch do not share a row or column.
    const bool shares = row ? f.minY() < o.y + s.size.height && o.y < f.maxY()
                            : f.minX() < s.size.width && 0 < f.maxX();
    if (!shares) continue;
    double edge = 0;
    switch (s.place) {
      case SimScreenPlace::right:
        edge = f.maxX();
        // With a 1440-wide main screen and a 1920-wide one already to its right, the next goes to
        // 3360.
        o.x = first ? edge : std::max(o.x, edge);
        break;
      case SimScreenPlace::left:
        edge = f.minX() - s.size.width;
        o.x = first ? edge : std::min(o.x, edge);
        break;
      case SimScreenPlace::above:
        edge = f.maxY();
        o.y = first ? edge : std::max(o.y, edge);
        break;
      case SimScreenPlace::below:
        edge = f.minY() - s.size.height;
        o.y = first ? edge : std::min(o.y, edge);
        break;
    }
    first = false;
  }
  return o;
}

}  // namespace

ScreenRect simScreenFrame(const SimScreenSpec& s) {
  // A screen not yet placed counts as lying at 0,0, so place it before relying on its frame.
  const ScreenPoint o = s.origin.value_or(ScreenPoint{});
  return ScreenRect(o.x, o.y, s.size.width, s.size.height);
}

double simOverlapArea(const ScreenRect& a, const ScreenRect& b) {
  const double w = std::min(a.maxX(), b.maxX()) - std::max(a.minX(), b.minX());
  const double h = std::min(a.maxY(), b.maxY()) - std::max(a.minY(), b.minY());
  // Both extents are tested because two negative ones, from screens apart in both directions,
  // would multiply to a positive area.
  return w > 0 && h > 0 ? w * h : 0;
}

GlobalRect simGlobalScreenFrame(const std::vector<SimScreenSpec>& screens, std::size_t index) {
  return toGlobalSpace(simScreenFrame(screens[index]), screens.front().size.height);
}

bool simOnAnyScreen(const std::vector<SimScreenSpec>& screens, GlobalPoint p) {
  for (std::size_t i = 0; i < screens.size(); ++i)
    if (simGlobalScreenFrame(screens, i).contains(p)) return true;
  return false;
}

// Call this in index order, since only earlier screens are looked at. The origin is written even
// when a reason is returned, and a later call keeps it instead of working it out again.
std::string simPlaceScreen(std::vector<SimScreenSpec>& screens, std::size_t index) {
  // `at` throws for an index out of range.
  SimScreenSpec& s = screens.at(index);
  if (index == 0) {
    s.origin = ScreenPoint{0, 0};  // the menu-bar screen defines the coordinates
    return {};
  }
  if (!s.origin) s.origin = placeBeside(screens, index, s);
  const ScreenRect f = simScreenFrame(s);
  if (std::abs(f.minX()) > kMaxScreenCoordinate || std::abs(f.minY()) > kMaxScreenCoordinate ||
      std::abs(f.maxX()) > kMaxScreenCoordinate || std::abs(f.maxY()) > kMaxScreenCoordinate)
    return "the screen would lie beyond 100000 points from the main one";
  // Checking the earlier ones is enough once every screen has been placed in turn, as each pair is
  // then compared once.
  for (std::size_t i = 0; i < index; ++i)
    if (simOverlapArea(f, simScreenFrame(screens[i])) > 0)
      return "the screen would overlap screen " + std::to_string(i);
  return {};
}

std::string simDockCannotGoTo(const std::vector<SimScreenSpec>& screens, std::size_t index,
                              DockEdge edge, bool separateSpaces) {
  if (index >= screens.size())
    return "no screen " + std::to_string(index) + " (screens 0 to " +
           std::to_string(screens.size() - 1) + ")";
  if (!separateSpaces)
    return index == 0 ? std::string()
                      : "the Dock stays on the main screen (0) unless displays have separate "
                        "Spaces";
  if (edge == DockEdge::bottom) return {};
  const GlobalRect frame = simGlobalScreenFrame(screens, index);
  for (std::size_t other = 0; other < screens.size(); ++other) {
    const GlobalRect g = simGlobalScreenFrame(screens, other);
    // Only strictly further edges count, so screens with level outer edges may each hold the Dock.
    // With screens at 0 to 1440 and 1440 to 3360, a left Dock fits only the first and a right one
    // only the second. Heights play no part: a screen above that reaches further out also rules it
    // out.
    const bool beyond = edge == DockEdge::left ? g.minX() < frame.minX() : g.maxX() > frame.maxX();
    if (beyond)
      return std::string("a ") + simDockEdgeName(edge) +
             " Dock sits at the outer edge of the displays, and screen " + std::to_string(other) +
             " lies beyond screen " + std::to_string(index) + "'s " + simDockEdgeName(edge) +
             " edge";
  }
  return {};
}

}  // namespace brellow
