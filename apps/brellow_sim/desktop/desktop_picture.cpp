/*
 * Turns the state of the simulated session into a DesktopPicture, a plain value that a painter can
 * draw and that can be compared with the one before. make() first fixes the bounds and lays down
 * the wallpaper, then each add step appends its items to one of the scenes or lists. Items draw in
 * the order they are appended, so the order of the steps is also the stacking order within a
 * scene. Between calls the maker keeps only the wallpaper and the icons; all else is read from the
 * desktop again.
 */
#include "brellow_sim/desktop/desktop_picture.h"

#include <algorithm>
#include <cmath>

#include "menubar/status_menu_layout.h"
#include "platform/bundle_ids.h"
#include "platform/sim/control/sim_session_control.h"
#include "platform/sim/model/sim_app_icon.h"
#include "platform/sim/model/sim_window_image.h"
#include "views/text_layout.h"

namespace brellow::sim {

namespace {

// The menu bar's look: the application menus after the frontmost application's name, and the
// clock at the right end (fixed, so pictures are the same on every run).
constexpr double kMenuTextPoints = 13;
constexpr double kMenuBarInset = 20;  // the first title's left edge
constexpr double kMenuTitleGap = 20;
const char* const kApplicationMenus[] = {"File", "Edit", "View", "Window", "Help"};
constexpr const char* kClock = "Mon 14 Dec  9:41";

// A shadow under every window.
const Shadow kWindowShadow{.radius = 18, .offsetY = 8, .opacity = 0.35};

// The notice of an opened address: a banner under the menu bar's right end, for this long.
constexpr double kNoticeSeconds = 8;
constexpr double kNoticeWidth = 400, kNoticeHeight = 58, kNoticeMargin = 10;
const Shadow kNoticeShadow{.radius = 12, .offsetY = 4, .opacity = 0.25};

// The Dock's panel reaches this far past its items, and a running dot is this wide.
constexpr double kDockPadding = 4;
constexpr double kDockCornerRadius = 16;
constexpr double kRunningDot = 4;
constexpr double kIconInset = 2;  // the icon inside its tile

// Changes the type only. Scene items stay in global points, and the painter subtracts the bounds'
// corner when it draws.
ViewRect view(const GlobalRect& r) {
  return ViewRect(r.minX(), r.minY(), r.width(), r.height());
}

// A line of text centred in `box`.
SceneText centredText(const TextMetrics& metrics, const std::string& text, FontSpec font,
                      const GlobalRect& box, Paint paint) {
  // The box is used for its centre alone; text wider than the box sticks out equally on both
  // sides.
  const double width = metrics.width(text, font);
  const double height = metrics.lineHeight(font);
  return SceneText{ViewRect(box.midX() - width / 2, box.midY() - height / 2, width, height), text,
                   font, paint};
}

// The wallpaper: a soft diagonal gradient from deep blue to teal, small and scaled up.
ImageRef makeWallpaper() {
  constexpr int kWidth = 64, kHeight = 40;
  auto image = std::make_shared<Image>(kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      // t runs from 0 at the top-left to just under 1 at the bottom-right, so no channel can
      // overflow its byte. At x 32, y 20 it is 0.5, which gives 55, 115, 160.
      const double t = (double(x) / kWidth + double(y) / kHeight) / 2;
      std::uint8_t* p = image->row(y) + x * 4;
      p[0] = static_cast<std::uint8_t>(std::lround(40 + 30 * t));
      p[1] = static_cast<std::uint8_t>(std::lround(70 + 90 * t));
      p[2] = static_cast<std::uint8_t>(std::lround(140 + 40 * t));
      p[3] = 255;
    }
  }
  return image;
}

// Each item of a scene moved by `offset`.
void appendMoved(Scene& into, const Scene& from, double dx, double dy) {
  // The item is taken by value because moveBy changes it in place and the source scene is const.
  for (SceneItem item : from.items) {
    moveBy(item, dx, dy);
    into.items.push_back(std::move(item));
  }
}

}  // namespace

bool DesktopPicture::animating() const {
  // Looks only at the windows' own flags; whether a content animates inside its window is what
  // contentsAnimate answers.
  return std::any_of(ownWindows.begin(), ownWindows.end(),
                     [](const OwnWindowPicture& w) { return w.animating; });
}

std::optional<std::string> DesktopPicture::menuEntryAt(GlobalPoint point) const {
  // The places are in global points, like the argument. With no menu open the list is empty and
  // the result is nullopt.
  for (const auto& entry : menuEntries)
    if (entry.rect.contains(point)) return entry.title;
  return std::nullopt;
}

DesktopPictureMaker::DesktopPictureMaker(SimDesktop& desktop, const TextMetrics& metrics,
                                         double imageScale)
    : desktop_(desktop), metrics_(metrics), imageScale_(imageScale), wallpaper_(makeWallpaper()) {}

DesktopPicture DesktopPictureMaker::make() {
  DesktopPicture picture;
  const auto screens = desktop_.session.screens();
  if (!screens.empty()) {
    // Every screen is converted with the height of the first one, since global points have their
    // origin at the main screen's corner.
    const double mainHeight = screens.front().frame.height();
    GlobalRect bounds = toGlobalSpace(screens.front().frame, mainHeight);
    for (const auto& screen : screens) {
      const GlobalRect f = toGlobalSpace(screen.frame, mainHeight);
      // Grows the bounds to the union of the screens: one from 0 to 1000 and one from -800 to 0
      // give a minX of -800 and a width of 1800.
      const double minX = std::min(bounds.minX(), f.minX()),
                   minY = std::min(bounds.minY(), f.minY());
      bounds = GlobalRect(minX, minY, std::max(bounds.maxX(), f.maxX()) - minX,
                          std::max(bounds.maxY(), f.maxY()) - minY);
    }
    picture.bounds = bounds;
    // The wallpaper goes in before addWindows runs, which puts it behind every window. Each screen
    // gets the whole image stretched to its frame.
    for (const auto& screen : screens)
      picture.windows.items.push_back(
          SceneImage{.rect = view(toGlobalSpace(screen.frame, mainHeight)), .image = wallpaper_});
  }
  const Size size{picture.bounds.width(), picture.bounds.height()};
  picture.windows.size = picture.dock.size = picture.menuBar.size = size;
  // addOpenedAddress must follow addMenuBar: both append to the menu bar's scene, and the notice
  // has to lie over the bar and an open menu.
  addWindows(picture);
  addDock(picture);
  addMenuBar(picture);
  addOpenedAddress(picture);
  addOwnWindows(picture);
  return picture;
}

ImageRef DesktopPictureMaker::appIcon(const std::string& bundleId) {
  // The lookup inserts a null entry for a new key, which the next line fills through the
  // reference. The key needs no scale because imageScale_ is const.
  auto& icon = icons_[bundleId];
  if (!icon) icon = makeSyntheticAppIcon(bundleId, static_cast<int>(std::lround(64 * imageScale_)));
  return icon;
}

void DesktopPictureMaker::addWindows(DesktopPicture& picture) {
  auto windows = desktop_.session.windows();  // front-most first
  std::erase_if(windows, [](const SimWindowState& w) { return !w.onScreen; });
  // Reversing gives back to front, and the stable sort then raises higher layers without
  // disturbing that order within a layer. Front-most first A (layer 0), B (layer 3), C (layer 0)
  // becomes C, B, A and then C, A, B.
  std::reverse(windows.begin(), windows.end());
  std::stable_sort(windows.begin(), windows.end(),
                   [](const auto& a, const auto& b) { return a.layer < b.layer; });
  auto& items = picture.windows.items;
  for (const auto& w : windows) {
    // The session's own picture of the window, title bar and all: what a capture shows.
    items.push_back(SceneImage{.rect = view(w.frame),
                               .image = desktop_.session.windowImage(w.number, imageScale_),
                               .cornerRadius = kSimWindowCornerRadius,
                               .opacity = w.alpha,
                               .shadow = kWindowShadow});
  }
}

void DesktopPictureMaker::addDock(DesktopPicture& picture) {
  // With the Dock not running or without items, its scene stays empty and not even the panel is
  // drawn.
  if (!desktop_.session.isDockRunning()) return;
  const auto items = desktop_.session.dockItems();
  if (items.empty()) return;
  const DockEdge edge = desktop_.session.dockEdge();
  // Starts from the first item, not from an empty rectangle, which would pull the union towards
  // the origin.
  GlobalRect panel = items.front().frame;
  for (const auto& item : items) {
    const double minX = std::min(panel.minX(), item.frame.minX());
    const double minY = std::min(panel.minY(), item.frame.minY());
    panel = GlobalRect(minX, minY, std::max(panel.maxX(), item.frame.maxX()) - minX,
                       std::max(panel.maxY(), item.frame.maxY()) - minY);
  }
  // The padding applies on both sides: items from x 100 to 500 give a panel from 96 to 504, 408
  // wide.
  panel = GlobalRect(panel.minX() - kDockPadding, panel.minY() - kDockPadding,
                     panel.width() + 2 * kDockPadding, panel.height() + 2 * kDockPadding);
  auto& scene = picture.dock.items;
  scene.push_back(SceneRect{.rect = view(panel),
                            .cornerRadius = kDockCornerRadius,
                            .fill = {ColourRole::white, 0.35},
                            .stroke = Paint{ColourRole::white, 0.5}});

  // Dock items carry a bundle id only, so the name for the initial and the running state are
  // collected here from the installed applications.
  std::vector<std::string> running;
  std::map<std::string, std::string> names;
  for (const auto& app : desktop_.session.installedApplications()) {
    names[app.bundleId] = app.name;
    if (app.running) running.push_back(app.bundleId);
  }
  for (const auto& item : items) {
    const GlobalRect& f = item.frame;
    if (item.kind == SimDockItemKind::separator) {
      // A thin line across the Dock, in the middle of the separator's place.
      const GlobalRect line = edge == DockEdge::bottom
                                  ? GlobalRect(f.midX() - 0.5, f.minY() + 4, 1, f.height() - 8)
                                  : GlobalRect(f.minX() + 4, f.midY() - 0.5, f.width() - 8, 1);
      scene.push_back(SceneRect{.rect = view(line), .fill = {ColourRole::black, 0.25}});
      continue;
    }
    // The key picks the icon, and for the two folders it also supplies the name whose first letter
    // is drawn.
    std::string key = item.bundleId;
    if (item.kind == SimDockItemKind::downloads) key = "Downloads";
    if (item.kind == SimDockItemKind::trash) key = "Trash";
    const GlobalRect icon(f.minX() + kIconInset, f.minY() + kIconInset, f.width() - 2 * kIconInset,
                          f.height() - 2 * kIconInset);
    scene.push_back(SceneImage{.rect = view(icon), .image = appIcon(key)});
    const bool folder =
        item.kind == SimDockItemKind::downloads || item.kind == SimDockItemKind::trash;
    // An application that is not installed gets an empty name from the map, and its tile then
    // stays without a letter.
    const std::string name = folder ? key : names[item.bundleId];
    if (!name.empty()) {
      scene.push_back(centredText(metrics_, name.substr(0, 1),
                                  {std::round(icon.height() * 0.4), TextWeight::bold}, icon,
                                  {ColourRole::black, 0.75}));
    }
    const bool application =
        item.kind == SimDockItemKind::application || item.kind == SimDockItemKind::applicationByURL;
    if (!application || std::find(running.begin(), running.end(), item.bundleId) == running.end())
      continue;
    // The running dot, between the icon and the screen's edge.
    GlobalRect dot;
    // The dot starts one point outside the item: at the bottom edge, an item ending at y 780 has
    // its dot from 781 to 785.
    switch (edge) {
      case DockEdge::bottom:
        dot = GlobalRect(f.midX() - kRunningDot / 2, f.maxY() + 1, kRunningDot, kRunningDot);
        break;
      case DockEdge::left:
        dot = GlobalRect(f.minX() - 1 - kRunningDot, f.midY() - kRunningDot / 2, kRunningDot,
                         kRunningDot);
        break;
      case DockEdge::right:
        dot = GlobalRect(f.maxX() + 1, f.midY() - kRunningDot / 2, kRunningDot, kRunningDot);
        break;
    }
    scene.push_back(SceneRect{
        .rect = view(dot), .cornerRadius = kRunningDot / 2, .fill = {ColourRole::black, 0.7}});
  }
}

void DesktopPictureMaker::addMenuBar(DesktopPicture& picture) {
  const auto screens = desktop_.session.screens();
  if (screens.empty()) return;
  // The bar spans the first screen only, whose top-left corner is the global origin; hence the
  // plain 0, 0 below.
  const double width = screens.front().frame.width();
  auto& scene = picture.menuBar.items;
  scene.push_back(SceneRect{.rect = ViewRect(0, 0, width, kMenuBarHeight),
                            .fill = {ColourRole::windowBackground, 0.85}});
  const GlobalRect bar(0, 0, width, kMenuBarHeight);
  // Draws one title at x and returns where the next one starts: a title 40 wide at x 20 returns
  // 80.
  auto line = [&](const std::string& text, double x, TextWeight weight, ColourRole role) {
    const FontSpec font{kMenuTextPoints, weight};
    const double w = metrics_.width(text, font), h = metrics_.lineHeight(font);
    scene.push_back(SceneText{ViewRect(x, (kMenuBarHeight - h) / 2, w, h), text, font, {role}});
    return x + w + kMenuTitleGap;
  };
  double x = kMenuBarInset;
  // Without a frontmost process the name and the menus are left out, but the clock and the status
  // items are still drawn.
  if (const auto pid = desktop_.session.frontmostPid()) {
    if (const auto app = desktop_.session.process(*pid)) {
      x = line(app->name, x, TextWeight::bold, ColourRole::primary);
      for (const char* menu : kApplicationMenus)
        x = line(menu, x, TextWeight::regular, ColourRole::primary);
    }
  }
  const FontSpec clockFont{kMenuTextPoints, TextWeight::regular};
  // Measured first so that it ends 12 points before the bar's end: on a bar 1440 wide, a clock 110
  // wide starts at 1318.
  line(kClock, width - 12 - metrics_.width(kClock, clockFont), TextWeight::regular,
       ColourRole::primary);

  const auto open = desktop_.statusBar.openMenu();
  for (const auto& item : desktop_.statusBar.items()) {
    if (!item.visible) continue;
    const GlobalRect& f = item.frame;
    if (open && open->itemId == item.id)  // the item of the open menu stays highlighted
      scene.push_back(SceneRect{.rect = ViewRect(f.minX(), f.minY() + 2, f.width(), f.height() - 4),
                                .cornerRadius = 4,
                                .fill = {ColourRole::black, 0.12}});
    if (item.image.source == StatusItemImage::Source::systemSymbol) {
      scene.push_back(SceneSymbol{.box = view(f), .name = item.image.name, .points = 15});
    } else if (item.image.image) {
      // An image that states no size is drawn at 18 by 18 points, centred in the item's frame.
      const Size s = item.image.size.value_or(Size{18, 18});
      scene.push_back(SceneImage{
          .rect = ViewRect(f.midX() - s.width / 2, f.midY() - s.height / 2, s.width, s.height),
          .image = item.image.image});
    }
  }
  if (!open || !open->menu) return;
  // The menu hangs below its item, the panel's leading edge under the item's.
  const GlobalPoint pointer = desktop_.session.pointer();
  // This first layout has no highlight; it serves to find which entry lies under the pointer.
  auto layout = layoutStatusMenu(*open->menu, std::nullopt, metrics_);
  // The offsets carry the layout's own coordinates into global points: an item at x 900 and a
  // panel at 10 give a dx of 890.
  const double dx = open->itemFrame.minX() - layout.panel.minX();
  const double dy = kMenuBarHeight + 1 - layout.panel.minY();
  std::optional<std::size_t> highlighted;
  for (std::size_t i = 0; i < layout.entries.size(); ++i) {
    const ViewRect& r = layout.entries[i];
    // Skipped, not removed, because the index must keep matching the menu's items, which supply
    // the titles.
    if (r.width() <= 0) continue;  // a separator
    const GlobalRect place(r.minX() + dx, r.minY() + dy, r.width(), r.height());
    picture.menuEntries.push_back({place, open->menu->items[i].title});
    if (place.contains(pointer)) highlighted = i;
  }
  // Laid out again with the highlight, yet dx, dy and the places recorded above come from the
  // first layout, so a highlight must not change the menu's geometry.
  if (highlighted) layout = layoutStatusMenu(*open->menu, highlighted, metrics_);
  appendMoved(picture.menuBar, layout.scene, dx, dy);
}

void DesktopPictureMaker::addOpenedAddress(DesktopPicture& picture) {
  const auto opened = SimSessionControl(desktop_.session).lastOpenedURL();
  const auto screens = desktop_.session.screens();
  if (!opened || screens.empty()) return;
  // The end is exclusive: an address opened at 100 shows until just before 108. The opening time
  // and this clock must share one time base.
  const double until = opened->time + kNoticeSeconds;
  if (desktop_.dispatch.clock().now() >= until) return;
  // Set only while the notice is shown; DesktopView uses it to schedule the refresh that removes
  // it.
  picture.changesAt = until;
  const double width = screens.front().frame.width();
  const GlobalRect box(width - kNoticeWidth - kNoticeMargin, kMenuBarHeight + kNoticeMargin,
                       kNoticeWidth, kNoticeHeight);
  auto& scene = picture.menuBar.items;
  scene.push_back(SceneRect{.rect = view(box),
                            .cornerRadius = 14,
                            .fill = {ColourRole::menuBackground, 0.97},
                            .stroke = Paint{ColourRole::black, 0.08},
                            .shadow = kNoticeShadow});
  scene.push_back(SceneSymbol{.box = ViewRect(box.minX() + 12, box.minY() + 13, 32, 32),
                              .name = "globe",
                              .points = 26,
                              .paint = {ColourRole::accent}});
  // The text column starts right of the globe and stops 14 points before the box ends, which
  // leaves 400 - 54 - 14 = 332 points.
  const double x = box.minX() + 54, textWidth = box.maxX() - 14 - x;
  const FontSpec title{13, TextWeight::semibold}, body{12};
  scene.push_back(SceneText{ViewRect(x, box.minY() + 10, textWidth, metrics_.lineHeight(title)),
                            "Opened in the web browser",
                            title,
                            {ColourRole::primary}});
  // Shortened before it is measured, so the text's rectangle below fits what is really drawn.
  const std::string address = truncateMiddle(opened->url, body, textWidth, metrics_);
  scene.push_back(SceneText{
      ViewRect(x, box.minY() + 30, metrics_.width(address, body), metrics_.lineHeight(body)),
      address,
      body,
      {ColourRole::secondary}});
}

void DesktopPictureMaker::addOwnWindows(DesktopPicture& picture) {
  const auto screens = desktop_.session.screens();
  if (screens.empty()) return;
  const double mainHeight = screens.front().frame.height();
  for (const auto& w : desktop_.floatingWindows.windows()) {
    // The painting code dereferences the content unchecked, so a window without one must not get
    // into the picture.
    if (!w.visible || !w.content) continue;
    // A fully transparent window is kept while it animates; otherwise animating() could turn false
    // and a fade-in would get no further frames.
    if (w.alpha <= 0 && !w.animating) continue;
    picture.ownWindows.push_back({w.id, toGlobalSpace(w.frame, mainHeight), w.level, w.alpha,
                                  w.content, w.displayRequests, w.animating});
  }
  // paintOwnWindowsBelow stops at the first window that reaches its level, so it depends on this
  // order. Windows on the same level keep the order of the list.
  std::stable_sort(picture.ownWindows.begin(), picture.ownWindows.end(),
                   [](const auto& a, const auto& b) { return a.level < b.level; });
}

}  // namespace brellow::sim
