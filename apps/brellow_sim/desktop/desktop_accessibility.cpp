/*
 * Turns the drawn desktop into a tree for a screen reader, and turns an element's id back into an
 * action. The two directions share only the id format: building writes a prefix and a number, and
 * pressing parses them and looks the target up again. Menu ids are positions in the picture's
 * entries, so a press needs a picture showing the same menu as the one read. An id whose target
 * has gone is refused.
 */
#include "brellow_sim/desktop/desktop_accessibility.h"

#include <charconv>
#include <string>

namespace brellow::sim {

namespace {

// Written by desktopAccessibility() and parsed by pressDesktopAccessible(). None is the start of
// another, so an id fits at most one of them.
constexpr std::string_view kStatusItem = "statusItem.";
constexpr std::string_view kMenuItem = "menu.item.";
constexpr std::string_view kWindow = "window.";

// With the prefix "statusItem.", "statusItem.12" gives 12 and "statusItem.12x" gives nothing. When
// rest is asked for, "window.3/card.101" gives 3 and leaves "card.101".
std::optional<std::uint64_t> numberAfter(std::string_view id, std::string_view prefix,
                                         std::string_view* rest = nullptr) {
  if (!id.starts_with(prefix)) return std::nullopt;
  id.remove_prefix(prefix.size());
  std::uint64_t number = 0;
  // For an unsigned number from_chars accepts no sign or leading space, and a value too large for
  // 64 bits is reported as an error, so such ids are refused too.
  const auto [end, error] = std::from_chars(id.data(), id.data() + id.size(), number);
  if (error != std::errc() || end == id.data()) return std::nullopt;
  const std::string_view after(end, static_cast<std::size_t>(id.data() + id.size() - end));
  if (rest) {
    // A caller that wants the rest requires the slash: "window.3" alone is refused, while
    // "window.3/" gives an empty rest.
    if (!after.starts_with('/')) return std::nullopt;
    *rest = after.substr(1);
  } else if (!after.empty()) {
    return std::nullopt;
  }
  return number;
}

}  // namespace

AccessibleElement desktopAccessibility(const DesktopPicture& picture, SimDesktop& desktop,
                                       double now, double scale) {
  // Moves the picture's top-left corner to 0,0, also when a screen lies left of or above the
  // global origin. With minX -1440 and scale 2, a global x of -1340 lands at (-1340 + 1440) * 2 =
  // 200.
  const ViewPoint offset{-picture.bounds.minX(), -picture.bounds.minY()};
  const auto place = [&](const GlobalRect& r) {
    return ViewRect((r.minX() + offset.x) * scale, (r.minY() + offset.y) * scale, r.width() * scale,
                    r.height() * scale);
  };
  AccessibleElement root{.id = "desktop",
                         .role = AccessibleRole::window,
                         .name = "Brellow — simulated desktop",
                         .rect = place(picture.bounds)};

  for (const SimStatusItemSnapshot& item : desktop.statusBar.items()) {
    if (!item.visible) continue;
    root.children.push_back({.id = std::string(kStatusItem) + std::to_string(item.id),
                             .role = AccessibleRole::button,
                             .name = item.image.accessibilityDescription,
                             .rect = place(item.frame),
                             .isPressable = true});
  }
  // The menu element exists only while entries are drawn, so a closed menu leaves no empty element
  // behind.
  if (!picture.menuEntries.empty()) {
    AccessibleElement menu{.id = "menu", .role = AccessibleRole::menu};
    // Read once, so that each entry is compared with the same pointer position.
    const GlobalPoint pointer = desktop.session.pointer();
    for (std::size_t i = 0; i < picture.menuEntries.size(); ++i) {
      const MenuEntryPlace& entry = picture.menuEntries[i];
      menu.children.push_back({.id = std::string(kMenuItem) + std::to_string(i),
                               .role = AccessibleRole::menuItem,
                               .name = entry.title,
                               .rect = place(entry.rect),
                               .isHighlighted = entry.rect.contains(pointer),
                               .isPressable = true});
      // The menu has no rectangle of its own here, so it grows to enclose its entries. The first
      // entry sets it outright, which keeps the default rectangle out of the union.
      menu.rect = i == 0 ? menu.children.back().rect : menu.rect.united(menu.children.back().rect);
    }
    root.children.push_back(std::move(menu));
  }

  // Front to back: the last drawn is read first.
  for (auto it = picture.ownWindows.rbegin(); it != picture.ownWindows.rend(); ++it) {
    const auto* content = dynamic_cast<const AccessibleContent*>(it->content.get());
    if (!content) continue;
    const GlobalRect& frame = it->frame;
    // The window's corner is passed unscaled, with the scale beside it, unlike place(), which has
    // already multiplied. The "window.3/" prefix keeps equal ids in two windows apart and lets a
    // press find its window.
    root.children.push_back(placedAccessible(
        content->accessibility(frame.size, now), {frame.minX() + offset.x, frame.minY() + offset.y},
        scale, std::string(kWindow) + std::to_string(it->id) + "/"));
  }
  return root;
}

// Tries the three kinds of id in turn. The ids "desktop" and "menu" match none of them and end in
// false.
bool pressDesktopAccessible(const DesktopPicture& picture, SimDesktop& desktop,
                            std::string_view id) {
  if (const auto number = numberAfter(id, kStatusItem)) {
    for (const SimStatusItemSnapshot& item : desktop.statusBar.items()) {
      // Looked up again among the current items, since one may have been hidden or removed after
      // the tree was read.
      if (item.id != *number || !item.visible) continue;
      // A click in its middle, as the system's press of a status item's button.
      const GlobalPoint middle{item.frame.midX(), item.frame.midY()};
      // A click is both events, down then up, at the same point.
      desktop.statusBar.handleMouse({.type = CGEventType::leftMouseDown, .location = middle});
      desktop.statusBar.handleMouse({.type = CGEventType::leftMouseUp, .location = middle});
      return true;
    }
    return false;
  }
  if (const auto index = numberAfter(id, kMenuItem)) {
    // The index is unsigned, so only the upper bound needs checking; it fails when the menu has
    // since closed or become shorter.
    if (*index >= picture.menuEntries.size()) return false;
    return desktop.statusBar.chooseMenuItem(picture.menuEntries[*index].title);
  }
  std::string_view rest;
  if (const auto window = numberAfter(id, kWindow, &rest)) {
    for (const OwnWindowPicture& w : picture.ownWindows) {
      if (w.id != *window) continue;
      auto* content = dynamic_cast<AccessibleContent*>(w.content.get());
      // The window's prefix is gone by now, so the content sees its own id. Content without an
      // accessible tree gives false.
      return content && content->pressAccessible(rest);
    }
  }
  return false;
}

}  // namespace brellow::sim
