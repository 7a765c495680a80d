#pragma once

// What a screen reader reads of a view: a tree of elements, each with a role, a name, its
// state and where it is, decided by the view's Qt-free half beside what it draws. The platform
// asks for the tree when an assistive application looks (nothing is computed for a person who
// uses none) and presses an element by its id; the toolkit's half only hands the tree over.
//
// Texts are in the interface language, as the view shows them: a card's name is its window's
// full title (the picture may cut it short), a switch's value says "On" or "Off".
//
// Coordinates are view points: from the top-left corner of the window's content, y down.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/geometry.h"

namespace brellow {

// The platform's accessibility roles the views use.
enum class AccessibleRole {
  window,    // a window's content as a whole
  group,     // elements that belong together: a permission card, an application's row
  list,      // the preview bar's strip of cards
  listItem,  // a card: one window
  button,
  link,     // opens a web page
  toggle,   // an on/off switch
  tabList,  // the settings window's tab list
  tab,
  popUpButton,  // a menu-style picker showing its choice
  menu,
  menuItem,
  heading,
  staticText,
  image,
  indicator,  // a state shown by a mark rather than a control: a card's bar, a fade mask
  alert,
};

std::string_view rawValue(AccessibleRole role);

struct AccessibleElement {
  // Unique in its tree and the same for as long as the element stays (a card's follows its
  // window's number): what the platform keeps, and what pressing names.
  std::string id{};
  AccessibleRole role = AccessibleRole::group;
  std::string name{};         // what is read first
  std::string value{};        // its state in words: "On", the tab shown, the language chosen
  std::string description{};  // what else there is to know: a card's application, a tooltip
  ViewRect rect{};
  bool isEnabled = true;
  bool isSelected = false;          // the tab shown, the menu entry in force
  bool isHighlighted = false;       // under the pointer: the hovered card, the lit entry
  std::optional<bool> isChecked{};  // switches and menu entries that can be ticked
  bool isOffscreen = false;         // scrolled out of the part of the window that shows
  bool isPressable = false;         // pressing it does what a click does
  std::vector<AccessibleElement> children{};

  bool operator==(const AccessibleElement&) const = default;
};

// The element with `id` in the tree under `root` (root included), or nullptr.
const AccessibleElement* findAccessible(const AccessibleElement& root, std::string_view id);

// The child of `parent` at `point`: of those whose rectangle holds it, the smallest (a button
// over the list it lies on is what is pointed at, whatever the reading order), never one
// scrolled out of view; nullptr when none.
const AccessibleElement* accessibleChildAt(const AccessibleElement& parent, ViewPoint point);

// `element` placed in a larger tree: every rectangle moved by `offset` and then scaled by
// `scale`, every id behind `prefix` (a window's content on a desktop: "window.3/card.101").
AccessibleElement placedAccessible(AccessibleElement element, ViewPoint offset, double scale,
                                   std::string_view prefix);

// The tree as indented lines, one element a line: role "name" = "value" (description)
// [states], children two spaces deeper. For tests, logs and a script's print.
std::string accessibilityOutline(const AccessibleElement& root);

// What changed from one tree to the next, for telling a screen reader that listens: whether
// elements came, went or moved among their siblings, and which elements kept their place but
// read differently or moved on screen (in the order of `after`).
struct AccessibleChanges {
  bool structure = false;
  struct Change {
    std::string id;
    bool name = false;  // name or description
    bool value = false;
    bool state = false;
    bool place = false;
    bool operator==(const Change&) const = default;
  };
  std::vector<Change> changed{};
  bool operator==(const AccessibleChanges&) const = default;
};
AccessibleChanges compareAccessibility(const AccessibleElement& before,
                                       const AccessibleElement& after);

// A view whose content a screen reader can read: the contents of this application's windows.
class AccessibleContent {
 public:
  virtual ~AccessibleContent() = default;
  // The tree of a window of `size` points at `now` on the dispatch clock.
  virtual AccessibleElement accessibility(Size size, double now) const = 0;
  // Presses the element `id` as a click would; false when there is none or it cannot be
  // pressed now (disabled, gone).
  virtual bool pressAccessible(std::string_view id) = 0;
};

}  // namespace brellow
