// The Dock's display. With "Displays have separate Spaces" (the Mac's default) a bottom Dock
// goes to another display when the pointer rests pressed against that display's bottom edge
// for half a second (it cannot go further there: no display lies beyond), and a side Dock sits
// at the outer edge of the arrangement: the leftmost display's left edge, the rightmost one's
// right edge, moving the same way among displays that share that edge. Without separate Spaces
// the Dock stays on the main screen.

#include <algorithm>

#include "platform/sim/model/sim_display_arrangement.h"
#include "platform/sim/model/sim_session.h"

namespace brellow {

// ---- Where the Dock is.

std::size_t SimSession::dockScreen() const {
  SessionLock lock(*this);
  return dockScreen_;
}

bool SimSession::separateSpaces() const {
  SessionLock lock(*this);
  return separateSpaces_;
}

std::string SimSession::moveDockToScreen(std::size_t index) {
  SessionLock lock(*this);
  std::string problem = simDockCannotGoTo(screens_, index, dockEdge_, separateSpaces_);
  if (!problem.empty()) return problem;
  placeDockOn(index);
  return {};
}

GlobalRect SimSession::screenFrameOf(std::size_t index) const {
  return simGlobalScreenFrame(screens_, index);
}

GlobalRect SimSession::dockScreenFrame() const {
  return screenFrameOf(dockScreen_);
}

double SimSession::dockDepth() const {
  return layoutDock().depth();
}

void SimSession::placeDockOn(std::size_t index) {
  dockScreen_ = index;
  ++generation_;  // retires the layout of the Dock where it was
  // A move the pointer was waiting for is over: the Dock is where it goes now.
  ++dockMoveToken_;
  dockMoveTarget_.reset();
  revealDockWithPointer();
}

void SimSession::rehomeDock() {
  ++dockMoveToken_;  // a move waited for belongs to the arrangement that was
  dockMoveTarget_.reset();
  if (dockScreen_ >= screens_.size()) dockScreen_ = 0;
  if (simDockCannotGoTo(screens_, dockScreen_, dockEdge_, separateSpaces_).empty()) return;
  // The main screen when it can hold the Dock, else the first that can (some display is
  // outermost on every side).
  for (std::size_t i = 0; i < screens_.size(); ++i) {
    if (!simDockCannotGoTo(screens_, i, dockEdge_, separateSpaces_).empty()) continue;
    dockScreen_ = i;
    break;
  }
  ++generation_;  // retires the layout of the Dock where it was
  revealDockWithPointer();
}

// ---- The pointer.

std::optional<std::size_t> SimSession::dockEdgeUnderPointer() const {
  const GlobalPoint p = pointer_;
  for (std::size_t i = 0; i < screens_.size(); ++i) {
    const GlobalRect g = screenFrameOf(i);
    if (!g.contains(p)) continue;
    // In the last row (or column) of the Dock's edge, and pressed against it: no display lies
    // just beyond, so the pointer can go no further.
    bool atEdge = false;
    GlobalPoint beyond;
    switch (dockEdge_) {
      case DockEdge::bottom:
        atEdge = p.y >= g.maxY() - 1;
        beyond = {p.x, g.maxY() + 0.5};
        break;
      case DockEdge::left:
        atEdge = p.x < g.minX() + 1;
        beyond = {g.minX() - 0.5, p.y};
        break;
      case DockEdge::right:
        atEdge = p.x >= g.maxX() - 1;
        beyond = {g.maxX() + 0.5, p.y};
        break;
    }
    if (!atEdge || simOnAnyScreen(screens_, beyond)) return std::nullopt;
    if (!simDockCannotGoTo(screens_, i, dockEdge_, separateSpaces_).empty()) return std::nullopt;
    return i;
  }
  return std::nullopt;
}

void SimSession::followPointerToAnotherDisplay() {
  const bool dockRuns = std::any_of(processes_.begin(), processes_.end(), [&](const Process& p) {
    return p.running && bundleOf(p).bundleId == kDockBundleId;
  });
  std::optional<std::size_t> target = dockRuns ? dockEdgeUnderPointer() : std::nullopt;
  if (target == dockScreen_) target.reset();
  if (target == dockMoveTarget_) return;  // still against the same edge: the wait goes on
  ++dockMoveToken_;
  dockMoveTarget_ = target;
  if (!target) return;
  later(kDockMoveSeconds, [this, token = dockMoveToken_, screen = *target] {
    // The pointer left that edge meanwhile, or the displays or the Dock's edge changed.
    if (token != dockMoveToken_ || screen >= screens_.size()) return;
    placeDockOn(screen);
  });
}

void SimSession::followPointerWithDock() {
  followPointerToAnotherDisplay();
  revealDockWithPointer();
}

void SimSession::revealDockWithPointer() {
  if (!dockAutohide_) {
    dockRevealed_ = false;
    return;
  }
  const GlobalRect g = dockScreenFrame();
  const GlobalPoint p = pointer_;
  double fromEdge = 0;  // the pointer's distance from the Dock's edge
  switch (dockEdge_) {
    case DockEdge::bottom:
      fromEdge = g.maxY() - 1 - p.y;
      break;
    case DockEdge::left:
      fromEdge = p.x - g.minX();
      break;
    case DockEdge::right:
      fromEdge = g.maxX() - 1 - p.x;
      break;
  }
  if (!g.contains(p)) {
    dockRevealed_ = false;
  } else if (fromEdge < 1) {
    dockRevealed_ = true;
  } else if (fromEdge >= dockDepth()) {
    dockRevealed_ = false;
  }
}

}  // namespace brellow
