#pragma once

// The system status bar (the right-hand side of the menu bar) and this application's items in
// it: an item's image, its visibility, the action its button sends and for which mouse
// buttons, and a pop-up menu of entries and separators attached to it while it opens.
//
// A menu is a value: a list of entries, each with a title, an optional system symbol, a key
// equivalent and what choosing it does (an action of this application, or one of the
// application's standard actions such as terminating). Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/geometry.h"
#include "base/image.h"

namespace brellow {

struct MenuItem {
  enum class Kind { entry, separator };
  // The application's standard actions, sent without an explicit target.
  enum class StandardAction { none, terminate };

  Kind kind = Kind::entry;
  std::string title{};
  std::string symbolName{};        // a system symbol shown before the title; empty: none
  std::string keyEquivalent{};     // empty: none
  std::function<void()> action{};  // runs when the entry is chosen (with StandardAction::none)
  StandardAction standardAction = StandardAction::none;

  static MenuItem separator() { return MenuItem{.kind = Kind::separator}; }
};

struct Menu {
  std::vector<MenuItem> items;
};
using MenuRef = std::shared_ptr<const Menu>;

// What a status item shows: an image of the application's bundle (by name, optionally resized,
// optionally a template drawn in the menu bar's own colour) or a system symbol.
struct StatusItemImage {
  enum class Source { applicationImage, systemSymbol };
  Source source = Source::systemSymbol;
  std::string name{};
  ImageRef image{};            // the application image's pixels; nothing for a symbol
  std::optional<Size> size{};  // resized to this; nothing: its own size
  bool isTemplate = false;
  std::string accessibilityDescription{};
};

// Mouse buttons whose release sends a status item button's action.
enum StatusItemButtonMask : unsigned {
  kStatusItemLeftMouseUp = 1u << 0,
  kStatusItemRightMouseUp = 1u << 1,
};

class StatusItem {
 public:
  virtual ~StatusItem() = default;
  virtual void setImage(StatusItemImage image) = 0;
  virtual void setVisible(bool visible) = 0;
  virtual bool isVisible() const = 0;
  // The button's action, sent when one of the `sendOn` buttons is released over the item.
  virtual void setAction(std::function<void()> action, unsigned sendOn) = 0;
  // Attaches a menu (nullptr detaches it). An attached menu opens on a click instead of the
  // action being sent.
  virtual void setMenu(MenuRef menu) = 0;
  // Clicks the button: with a menu attached, the menu pops up below the item. On macOS this
  // returns when the menu closes; the menu keeps the entries it opened with either way.
  virtual void performClick() = 0;
};

// The standard width of a square status item: the menu bar's thickness.
inline constexpr double kSquareStatusItemLength = -2;

class StatusBar {
 public:
  virtual ~StatusBar() = default;
  // A new item of `length` points (kSquareStatusItemLength for a square one); it stays in the
  // menu bar while the object lives. Nothing when there is no menu bar.
  virtual std::unique_ptr<StatusItem> statusItem(double length) = 0;
};

}  // namespace brellow
