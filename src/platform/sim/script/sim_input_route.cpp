#include "platform/sim/script/sim_input_route.h"

#include <cstdio>
#include <utility>

namespace brellow {

namespace {

std::string formatPoint(GlobalPoint p) {
  char text[64];
  std::snprintf(text, sizeof text, "(%g, %g)", p.x, p.y);
  return text;
}

}  // namespace

std::string describePress(const PressRecord& p) {
  std::string text =
      std::string(mouseButtonName(p.button)) + " press at " + formatPoint(p.location) + ": ";
  switch (p.fate) {
    case PressRecord::Fate::swallowedByTap:
      return text + "swallowed by tap " + std::to_string(p.tapIndex);
    case PressRecord::Fate::swallowedByLocalMonitor:
      return text + "swallowed by a local monitor on Brellow's window";
    case PressRecord::Fate::ownWindow:
      return text + "reached Brellow's window";
    case PressRecord::Fate::statusItem:
      return text + "reached Brellow's status item in the menu bar";
    case PressRecord::Fate::closedMenu:
      return text + "closed the open menu";
    case PressRecord::Fate::menuEntry:
      return text + "on an entry of the open menu";
    case PressRecord::Fate::reachedSystem:
      break;
  }
  switch (p.outcome.target) {
    case SimClickTarget::dockItem:
      return text + "reached the Dock item of " +
             (p.outcome.bundleId.empty() ? std::string("(no application)") : p.outcome.bundleId) +
             ": " + p.outcome.effect;
    case SimClickTarget::window:
      return text + "reached window " + std::to_string(p.outcome.windowNumber) + " of " +
             p.outcome.bundleId + ": " + p.outcome.effect;
    case SimClickTarget::desktop:
      return text + "reached the desktop" +
             (p.outcome.effect.empty() ? std::string() : ": " + p.outcome.effect);
    case SimClickTarget::nothing:
      break;
  }
  return text + "reached nothing" +
         (p.outcome.effect.empty() ? std::string() : " (" + p.outcome.effect + ")");
}

void SimInputRoute::deliver(const CGEvent& event) {
  const auto passed = desktop_.eventTaps.deliver(event);
  const bool press = isMousePress(event.type);
  PressRecord record;
  if (press) {
    systemPress_.reset();
    record.time = clock_.now();
    record.button = mouseEventKind(event)->button;
    record.location = event.location;
  }
  if (!passed.event) {
    if (press) {
      record.fate = PressRecord::Fate::swallowedByTap;
      record.tapIndex = passed.swallowedBy;
      presses_.push_back(record);
    }
    return;
  }
  const CGEvent& e = *passed.event;
  // A window being dragged by its title bar follows the pointer wherever it goes, as the
  // window server keeps the drag to itself until the button comes up.
  if (drag_ && (e.type == CGEventType::leftMouseDragged || e.type == CGEventType::leftMouseUp)) {
    if (const auto window = desktop_.session.window(drag_->window)) {
      const GlobalRect& f = window->frame;
      desktop_.session.setWindowFrame(
          drag_->window, GlobalRect(e.location.x - drag_->grab.x, e.location.y - drag_->grab.y,
                                    f.width(), f.height()));
    }
    if (e.type == CGEventType::leftMouseUp) drag_.reset();
    return;
  }
  // The release of a press the Dock took goes to the Dock wherever it lands: the item acts on
  // it.
  if (systemPress_ && e.type == CGEventType::leftMouseUp) {
    const std::size_t index = *std::exchange(systemPress_, std::nullopt);
    const double held = clock_.now() - presses_[index].time;
    auto outcome = desktop_.session.systemRelease(e.location, e.type, held);
    if (outcome.target != SimClickTarget::nothing) {
      presses_[index].outcome = std::move(outcome);
      return;
    }
  }
  // An open menu lies above everything: a click on one of its entries chooses it.
  if (menuEntryAt_ && press && desktop_.statusBar.openMenu()) {
    if (auto entry = menuEntryAt_(e.location)) {
      pressedMenuEntry_ = std::move(entry);
      record.fate = PressRecord::Fate::menuEntry;
      presses_.push_back(record);
      return;
    }
  }
  if (pressedMenuEntry_ && isMouseRelease(e.type)) {
    const auto pressed = std::exchange(pressedMenuEntry_, std::nullopt);
    if (menuEntryAt_(e.location) == pressed) desktop_.statusBar.chooseMenuItem(*pressed);
    return;
  }
  // The menu bar lies above every window: this application's status items come first, and
  // an open menu takes the next press wherever it lands.
  const bool menuWasOpen = press && desktop_.statusBar.openMenu().has_value();
  if (desktop_.statusBar.handleMouse(e)) {
    if (press) {
      record.fate = menuWasOpen ? PressRecord::Fate::closedMenu : PressRecord::Fate::statusItem;
      presses_.push_back(record);
    }
    return;
  }
  const auto screens = desktop_.session.screens();
  const double height = screens.empty() ? 0 : screens.front().frame.height();
  const ScreenPoint location = toScreenSpace(e.location, height);
  // This application's own window under the pointer gets the event, after its local
  // monitors; the pointer's coming and going is tracked on every event.
  if (const auto own = desktop_.floatingWindows.trackPointer(location)) {
    const auto local = desktop_.eventMonitors.deliverLocal(e);
    if (local) desktop_.floatingWindows.deliver(own, *local, location);
    if (press) {
      record.fate =
          local ? PressRecord::Fate::ownWindow : PressRecord::Fate::swallowedByLocalMonitor;
      presses_.push_back(record);
    }
    return;
  }
  desktop_.eventMonitors.deliverGlobal(e);
  if (press) {
    record.fate = PressRecord::Fate::reachedSystem;
    record.outcome = desktop_.session.systemPress(e.location, e.type, e.flags);
    if (e.type == CGEventType::leftMouseDown) systemPress_ = presses_.size();
    if (e.type == CGEventType::leftMouseDown) startDragIfOnTitleBar(record.outcome, e.location);
    presses_.push_back(record);
  }
}

void SimInputRoute::startDragIfOnTitleBar(const SimClickOutcome& outcome, GlobalPoint location) {
  if (outcome.target != SimClickTarget::window) return;
  const auto window = desktop_.session.window(outcome.windowNumber);
  if (!window || location.y >= window->frame.minY() + kTitleBarHeight) return;
  drag_ = Drag{outcome.windowNumber,
               {location.x - window->frame.minX(), location.y - window->frame.minY()}};
}

}  // namespace brellow
