#pragma once

// What the simulated desktop shows, decided without Qt: the wallpaper, every application window
// on screen in z-order as the session draws it (title bar and content, what its captures show), the
// Dock on its edge (each item's icon with the application's initial, the running dots, the
// separators), the menu bar (the frontmost application's name, this application's status items,
// an open status menu), this application's own floating windows at their frames and levels,
// and for a few seconds after this application opened a web address (an update's "Download"),
// a notice in the corner that says which. Every position, size and colour is decided here; a
// painter only draws it.
//
// The picture is in global points (origin at the top-left of the main screen, y down) and
// covers every screen of the session. Pictures compare equal when they would draw the same
// thing, which is what lets the desktop redraw only after a change.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/geometry.h"
#include "platform/floating_windows.h"
#include "platform/sim/seams/sim_desktop.h"
#include "platform/text_metrics.h"
#include "views/scene.h"

namespace brellow::sim {

// One of this application's floating windows on screen, drawn by its content's painter.
struct OwnWindowPicture {
  std::uint64_t id = 0;
  GlobalRect frame;
  int level = kNormalWindowLevel;
  double alpha = 1;
  std::shared_ptr<FloatingWindowContent> content;
  int displayRequests = 0;  // a new request is a change to draw
  bool animating = false;   // its opacity or frame moves: draw again next frame
  bool operator==(const OwnWindowPicture&) const = default;
};

// An open status menu: its entries' places and titles, for choosing one with the pointer.
struct MenuEntryPlace {
  GlobalRect rect;
  std::string title;
  bool operator==(const MenuEntryPlace&) const = default;
};

struct DesktopPicture {
  // The windows of the system at these levels draw over this application's windows below them.
  static constexpr int kDockLevel = 20;
  static constexpr int kMainMenuLevel = 24;

  GlobalRect bounds;  // every screen, in global points
  Scene windows;      // wallpaper and application windows, back to front
  Scene dock;         // level kDockLevel
  Scene menuBar;      // level kMainMenuLevel, with an open status menu over it
  std::vector<OwnWindowPicture> ownWindows;  // back to front
  std::vector<MenuEntryPlace> menuEntries;   // of the open status menu, if any
  // When the picture changes without a change of the session (a notice's time is up), on the
  // session's clock: the desktop draws again then.
  std::optional<double> changesAt;

  // Whether something moves now, so the desktop must be drawn again in the next frame.
  bool animating() const;
  // The title of the open menu's entry at `point`, if any.
  std::optional<std::string> menuEntryAt(GlobalPoint point) const;
  bool operator==(const DesktopPicture&) const = default;
};

// Builds pictures of one simulated desktop. A window's picture is the session's (drawn again
// only when the window changes), so a picture of an unchanged window costs no new pixels.
// Main thread.
class DesktopPictureMaker {
 public:
  // `imageScale`: the pixels per point of the window contents it makes (the drawing's scale).
  DesktopPictureMaker(SimDesktop& desktop, const TextMetrics& metrics, double imageScale);

  DesktopPicture make();

 private:
  ImageRef appIcon(const std::string& bundleId);
  void addWindows(DesktopPicture& picture);
  void addDock(DesktopPicture& picture);
  void addMenuBar(DesktopPicture& picture);
  void addOwnWindows(DesktopPicture& picture);
  // The notice that the last address opened went to the web browser, for a while after.
  void addOpenedAddress(DesktopPicture& picture);

  SimDesktop& desktop_;
  const TextMetrics& metrics_;
  const double imageScale_;
  ImageRef wallpaper_;
  std::map<std::string, ImageRef> icons_;
};

}  // namespace brellow::sim
