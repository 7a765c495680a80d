#pragma once

// The simulated menu bar's status items: the session's part of what the system does for this
// application's items. It draws nothing; it records each item (visibility, image, the action's
// buttons, an attached menu), places the visible ones in the menu bar, takes the mouse presses
// and releases that land on them, and holds the pop-up menu an item opened until a script
// chooses an entry or a click dismisses it.
//
// Places: the system's own items fill the right end of the main screen's menu bar; this
// application's visible items sit to the left of them, the first made rightmost, each as wide
// as its length (a square item is as wide as the status bar is thick) and as tall as the menu
// bar. A hidden item takes no place.
//
// A click: the press over an item is taken; its release over the same item sends the item's
// action when the released button is one the item asked for. While a menu is open, a press
// anywhere closes it and is taken (with its release), as a click outside a menu is on macOS.
// An entry is chosen by its title (chooseMenuItem): the menu closes first, then the entry's
// action runs; the standard terminate action goes to the terminate handler the host gives.
//
// Main thread, but for the read-only queries (items, openMenu, terminateRequests), which any
// thread may call. Nothing is called out while the bar's lock is held.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/event_taps.h"
#include "platform/sim/model/sim_session.h"
#include "platform/sim/seams/sim_change_signal.h"
#include "platform/status_bar.h"

namespace brellow {

struct SimStatusItemSnapshot {
  std::uint64_t id = 0;  // this item's number among the session's status items, from 1
  double length = 0;     // points, as asked (kSquareStatusItemLength for a square one)
  bool visible = true;
  GlobalRect frame{};  // where it sits in the menu bar; empty while hidden
  StatusItemImage image{};
  unsigned sendActionOn = kStatusItemLeftMouseUp;
  bool hasMenu = false;  // a menu is attached now
};

struct SimOpenMenu {
  std::uint64_t itemId = 0;
  GlobalRect itemFrame{};  // the menu hangs below this
  MenuRef menu{};
};

class SimStatusBar final : public StatusBar {
 public:
  // The width of the status bar's standard square item: its thickness.
  static constexpr double kThickness = 22;
  // The right end of the menu bar that the system's own items (clock, controls) take.
  static constexpr double kSystemItemsWidth = 150;

  explicit SimStatusBar(SimSession& session) : session_(session) {}

  std::unique_ptr<StatusItem> statusItem(double length) override;

  // ---- What the session shows.
  // The items alive now, in creation order.
  std::vector<SimStatusItemSnapshot> items() const;
  std::optional<SimOpenMenu> openMenu() const;
  // How often the terminate action was chosen.
  int terminateRequests() const;

  // ---- Input and the user's choices.
  // A mouse event that reached the menu bar (after the taps): true when the status bar took
  // it (a press or release on an item, or any press while a menu is open).
  bool handleMouse(const CGEvent& event);
  // Chooses the open menu's first entry titled `title`. False (nothing happens) when no menu
  // is open or it has no such entry.
  bool chooseMenuItem(std::string_view title);
  // Closes the open menu without choosing; false when none was open.
  bool dismissMenu();
  // What choosing the standard terminate action does (the host quits through its shut-down).
  void setTerminateHandler(std::function<void()> handler);
  // Called after an item or the open menu changed, on the thread of the change, without the
  // bar's lock (what a picture of the menu bar redraws from). Nothing: no calls.
  void setChangeHandler(std::function<void()> handler) { changes_.setHandler(std::move(handler)); }

  struct ItemState;

 private:
  class Item;
  std::vector<std::shared_ptr<ItemState>> alive() const;  // mutex_ held
  GlobalRect frameOf(const ItemState& item) const;        // mutex_ held
  std::shared_ptr<ItemState> itemAt(GlobalPoint location) const;
  void open(const std::shared_ptr<ItemState>& item, MenuRef menu);

  SimSession& session_;
  mutable std::mutex mutex_;
  mutable std::vector<std::weak_ptr<ItemState>> items_;
  std::uint64_t nextId_ = 1;
  std::optional<SimOpenMenu> openMenu_;
  std::weak_ptr<ItemState> pressedItem_;
  bool swallowRelease_ = false;
  int terminateRequests_ = 0;
  std::function<void()> terminateHandler_;
  SimChangeSignal changes_;
};

}  // namespace brellow
