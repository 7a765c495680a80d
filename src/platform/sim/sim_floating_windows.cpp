/*
 * Creates the simulated windows and works out which one takes a mouse event. The shared list holds
 * weak references, so it never keeps a window's state alive, and expired entries are dropped on
 * each creation or listing. Snapshots are taken from strong references after the list's lock is
 * released.
 */
#include "platform/sim/sim_floating_windows.h"

namespace brellow {

std::unique_ptr<FloatingWindow> SimFloatingWindows::createWindow(const ScreenRect& frame) {
  auto state = SimFloatingWindow::makeState(frame);
  {
    std::lock_guard lock(mutex_);
    std::erase_if(states_, [](const auto& weak) { return weak.expired(); });
    states_.push_back(state);
  }
  return std::make_unique<SimFloatingWindow>(dispatch_, std::move(state));
}

std::vector<SimFloatingWindowSnapshot> SimFloatingWindows::windows() const {
  std::vector<std::shared_ptr<SimFloatingWindow::State>> alive;
  {
    std::lock_guard lock(mutex_);
    std::erase_if(states_, [](const auto& weak) { return weak.expired(); });
    for (const auto& weak : states_)
      if (auto s = weak.lock()) alive.push_back(std::move(s));
  }
  std::vector<SimFloatingWindowSnapshot> result;
  const double now = dispatch_.clock().now();
  for (const auto& s : alive) result.push_back(SimFloatingWindow::snapshot(*s, now));
  return result;
}

std::optional<SimFloatingWindowSnapshot> SimFloatingWindows::windowAt(ScreenPoint location) const {
  std::optional<SimFloatingWindowSnapshot> best;
  for (const auto& w : windows()) {
    if (!w.visible || w.ignoresMouseEvents || !w.frame.contains(location)) continue;
    // On equal levels the later window wins: with A and then B both at level 3, B replaces A.
    if (!best || w.level >= best->level) best = w;
  }
  return best;
}

}  // namespace brellow
