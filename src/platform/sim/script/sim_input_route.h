#pragma once

// The road of one mouse event through a simulated desktop, as the window server hands it on:
// through the event taps in order (SimEventTaps::deliver); what passes goes to the menu bar's
// status items, else to this application's own floating window under the pointer (through the
// local monitors, then to the window's content, which also hears the pointer enter and leave),
// else to the global monitors and then to the system (SimSession::systemPress: a Dock item, a
// window, the desktop). A left press that reaches another application's title bar starts a
// drag: the window follows the pointer until the button comes up. A press on an entry of an
// open status menu, and its release on the same entry, chooses the entry.
//
// Scripts (ScenarioDriver) and the desktop a person points at (brellow-sim's Qt window) both
// send their events down this road, so a real mouse takes exactly the path a script does.
// Main thread.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/event_taps.h"
#include "platform/sim/model/sim_mouse_events.h"
#include "platform/sim/seams/sim_desktop.h"

namespace brellow {

struct PressRecord {
  enum class Fate {
    swallowedByTap,           // an active tap returned nothing
    swallowedByLocalMonitor,  // on this application's window, a local monitor kept it
    ownWindow,                // on this application's window
    statusItem,               // this application's status item in the menu bar
    closedMenu,               // a status item's menu was open: the press closed it
    menuEntry,                // on an entry of the open menu: its release chooses it
    reachedSystem,            // the Dock, another window or the desktop got it (see outcome)
  };
  double time = 0;
  MouseButton button = MouseButton::left;
  GlobalPoint location;
  Fate fate = Fate::reachedSystem;
  int tapIndex = -1;  // the swallowing tap, in delivery order
  SimClickOutcome outcome;
};

// One line for a press: "left press at (700, 870): reached the Dock item of ...".
std::string describePress(const PressRecord& press);

class SimInputRoute {
 public:
  // A window's title bar: the strip this deep at its top edge drags the window.
  static constexpr double kTitleBarHeight = 28;

  SimInputRoute(SimDesktop& desktop, const Clock& clock) : desktop_(desktop), clock_(clock) {}

  // Sends one event down the road. The pointer's place in the session is the caller's to set
  // (SimSession::setPointer) before a move.
  void deliver(const CGEvent& event);

  // Where a picture of the screen placed the open menu's entries: the title of the enabled
  // entry at a point, if any. Without it (scripts choose entries by title) a press on an
  // open menu closes it.
  using MenuEntryAt = std::function<std::optional<std::string>(GlobalPoint)>;
  void setMenuEntryAt(MenuEntryAt entryAt) { menuEntryAt_ = std::move(entryAt); }

  // Every press so far, with what became of it (a Dock click's outcome is its release's).
  const std::vector<PressRecord>& presses() const { return presses_; }

 private:
  struct Drag {
    std::uint32_t window = 0;
    GlobalPoint grab;  // the pointer's place in the window's frame when the drag began
  };
  void startDragIfOnTitleBar(const SimClickOutcome& outcome, GlobalPoint location);

  SimDesktop& desktop_;
  const Clock& clock_;
  std::vector<PressRecord> presses_;
  std::optional<Drag> drag_;
  MenuEntryAt menuEntryAt_;
  std::optional<std::string> pressedMenuEntry_;
  std::optional<std::size_t> systemPress_;  // the record of a left press the system holds
};

}  // namespace brellow
