// The session's displays: the main screen with the menu bar and the Dock, and the others.

#include "platform/sim/sim_session.h"

namespace brellow {

namespace {

constexpr double kDockMargin = 8;  // between the screen edge and the icons, and beyond

}  // namespace

ScreenInfo SimSession::mainScreenInfo() const {
  const SimScreenSpec& main = screens_.front();
  ScreenInfo info;
  info.frame = ScreenRect(0, 0, main.size.width, main.size.height);
  info.backingScaleFactor = main.scale;
  // Tiles of 48 points reserve 48 + 2 * 8 = 64 points; a Dock that hides itself reserves none.
  const double depth = dockAutohide_ ? 0 : dockTileSize_ + 2 * kDockMargin;
  ScreenRect visible(0, 0, main.size.width, main.size.height - kMenuBarHeight);
  switch (dockEdge_) {
    case DockEdge::bottom:
      // Since y grows upward, a Dock at the bottom raises the origin of the visible area as well
      // as shortening it.
      visible = ScreenRect(0, depth, visible.width(), visible.height() - depth);
      break;
    case DockEdge::left:
      visible = ScreenRect(depth, 0, visible.width() - depth, visible.height());
      break;
    case DockEdge::right:
      visible = ScreenRect(0, 0, visible.width() - depth, visible.height());
      break;
  }
  info.visibleFrame = visible;
  return info;
}

std::vector<ScreenInfo> SimSession::screens() const {
  SessionLock lock(*this);
  std::vector<ScreenInfo> result{mainScreenInfo()};
  const double mainHeight = screens_.front().size.height;
  double x = screens_.front().size.width;
  for (std::size_t i = 1; i < screens_.size(); ++i) {
    const SimScreenSpec& s = screens_[i];
    // Side by side to the right of the main screen, top edges aligned.
    ScreenInfo info;
    info.frame = ScreenRect(x, mainHeight - s.size.height, s.size.width, s.size.height);
    info.visibleFrame =
        ScreenRect(x, mainHeight - s.size.height, s.size.width, s.size.height - kMenuBarHeight);
    info.backingScaleFactor = s.scale;
    result.push_back(info);
    x += s.size.width;
  }
  return result;
}

double SimSession::mainScreenScale() const {
  SessionLock lock(*this);
  return screens_.front().scale;
}

}  // namespace brellow
