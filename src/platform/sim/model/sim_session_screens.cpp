// The session's displays: the main screen (its bottom-left corner is 0,0 of screen space) and
// the others, each with its menu bar and visible frame; the Dock takes room on its own.

#include <algorithm>

#include "platform/sim/model/sim_display_arrangement.h"
#include "platform/sim/model/sim_session.h"

namespace brellow {

ScreenInfo SimSession::mainScreenInfo() const {
  return screenInfo(0);
}

ScreenInfo SimSession::screenInfo(std::size_t index) const {
  const SimScreenSpec& s = screens_[index];
  ScreenInfo info;
  info.frame = simScreenFrame(s);
  info.backingScaleFactor = s.scale;
  // Every screen shows a menu bar of its own when displays have separate Spaces; otherwise
  // only the main one does.
  const double menuBar = index == 0 || separateSpaces_ ? kMenuBarHeight : 0;
  ScreenRect visible(info.frame.minX(), info.frame.minY(), s.size.width, s.size.height - menuBar);
  // The Dock takes its depth on its own screen, unless it hides automatically.
  const double depth = index != dockScreen_ || dockAutohide_ ? 0 : dockDepth();
  switch (dockEdge_) {
    case DockEdge::bottom:
      visible = ScreenRect(visible.minX(), visible.minY() + depth, visible.width(),
                           visible.height() - depth);
      break;
    case DockEdge::left:
      visible = ScreenRect(visible.minX() + depth, visible.minY(), visible.width() - depth,
                           visible.height());
      break;
    case DockEdge::right:
      visible =
          ScreenRect(visible.minX(), visible.minY(), visible.width() - depth, visible.height());
      break;
  }
  info.visibleFrame = visible;
  return info;
}

std::vector<ScreenInfo> SimSession::screens() const {
  SessionLock lock(*this);
  std::vector<ScreenInfo> result;
  for (std::size_t i = 0; i < screens_.size(); ++i) result.push_back(screenInfo(i));
  return result;
}

double SimSession::mainScreenScale() const {
  SessionLock lock(*this);
  return screens_.front().scale;
}

std::optional<std::size_t> SimSession::screenHolding(const GlobalRect& frame) const {
  const ScreenRect f = toScreenSpace(frame, screens_.front().size.height);
  std::optional<std::size_t> best;
  double bestArea = 0;
  for (std::size_t i = 0; i < screens_.size(); ++i) {
    const double area = simOverlapArea(f, simScreenFrame(screens_[i]));
    if (area > bestArea) {
      bestArea = area;
      best = i;
    }
  }
  return best;
}

double SimSession::captureScale(const GlobalRect& frame) const {
  return screens_[screenHolding(frame).value_or(0)].scale;
}

ScreenInfo SimSession::keyScreen() const {
  SessionLock lock(*this);
  const Process* front = liveProcess(frontmost_);
  if (!front || front->hidden) return mainScreenInfo();
  const std::uint32_t key = mainWindowOf(frontmost_);
  if (key == 0) return mainScreenInfo();
  return screenInfo(screenHolding(windows_.at(key).details.frame).value_or(0));
}

std::string SimSession::addScreen(const SimScreenSpec& screen) {
  SessionLock lock(*this);
  screens_.push_back(screen);
  std::string problem = simPlaceScreen(screens_, screens_.size() - 1);
  if (!problem.empty()) {
    screens_.pop_back();
    return problem;
  }
  rehomeDock();  // a display beyond a side Dock's edge takes the Dock
  return {};
}

std::string SimSession::removeScreen(std::size_t index) {
  SessionLock lock(*this);
  if (index == 0) return "the main screen (0) stays plugged in";
  if (index >= screens_.size())
    return "no screen " + std::to_string(index) + " (screens 0 to " +
           std::to_string(screens_.size() - 1) + ")";
  // The Dock of an unplugged display goes back to the main screen (or to the outer edge),
  // before the windows take their room there.
  if (dockScreen_ == index) dockScreen_ = 0;
  const double mainHeight = screens_.front().size.height;
  const GlobalRect gone = toGlobalSpace(simScreenFrame(screens_[index]), mainHeight);
  const GlobalRect room = toGlobalSpace(mainScreenInfo().visibleFrame, mainHeight);
  for (auto& [number, w] : windows_) {
    GlobalRect& f = w.details.frame;
    if (screenHolding(f) != index) continue;
    // The same offset from the top-left corner, pulled in to fit the main screen's room; a
    // window larger than the room keeps its top-left corner in it.
    const double x = room.minX() + (f.minX() - gone.minX());
    const double y = room.minY() + (f.minY() - gone.minY());
    f.origin.x = std::max(room.minX(), std::min(x, room.maxX() - f.width()));
    f.origin.y = std::max(room.minY(), std::min(y, room.maxY() - f.height()));
  }
  screens_.erase(screens_.begin() + static_cast<std::ptrdiff_t>(index));
  if (dockScreen_ > index) --dockScreen_;
  rehomeDock();
  // The pointer never stays where no screen is.
  bool pointerOnScreen = false;
  for (const SimScreenSpec& s : screens_)
    pointerOnScreen =
        pointerOnScreen || toGlobalSpace(simScreenFrame(s), mainHeight).contains(pointer_);
  if (!pointerOnScreen) pointer_ = GlobalPoint{screens_.front().size.width / 2, mainHeight / 2};
  return {};
}

}  // namespace brellow
