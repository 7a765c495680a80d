/*
 * Creates the session's floating windows, finds which one lies under a point and passes pointer
 * events to its content. It keeps only weak references to the window states, so a window's
 * lifetime stays with its owner. For a pointer event, trackPointer() picks the target and reports
 * exits and entries, and deliver() then hands that target the event itself.
 */
#include "platform/sim/seams/sim_floating_windows.h"

#include "platform/sim/model/sim_mouse_events.h"

namespace brellow {

std::unique_ptr<FloatingWindow> SimFloatingWindows::createWindow(const ScreenRect& frame) {
  std::shared_ptr<SimFloatingWindow::State> state;
  {
    std::lock_guard lock(mutex_);
    // Drops the entries of destroyed windows; the rest stay in creation order, which targetAt()
    // relies on.
    std::erase_if(states_, [](const auto& weak) { return weak.expired(); });
    state = SimFloatingWindow::makeState(nextId_++, frame, changes_, keyWindow_);
    states_.push_back(state);
  }
  return std::make_unique<SimFloatingWindow>(dispatch_, std::move(state), screens_);
}

// Returns strong references, so callers can take each state's own mutex after the list's mutex is
// released.
std::vector<std::shared_ptr<SimFloatingWindow::State>> SimFloatingWindows::alive() const {
  std::vector<std::shared_ptr<SimFloatingWindow::State>> result;
  std::lock_guard lock(mutex_);
  std::erase_if(states_, [](const auto& weak) { return weak.expired(); });
  for (const auto& weak : states_)
    if (auto s = weak.lock()) result.push_back(std::move(s));
  return result;
}

std::vector<SimFloatingWindowSnapshot> SimFloatingWindows::windows() const {
  std::vector<SimFloatingWindowSnapshot> result;
  const double now = dispatch_.clock().now();
  for (const auto& s : alive()) result.push_back(SimFloatingWindow::snapshot(*s, now));
  return result;
}

SimFloatingWindows::Target SimFloatingWindows::targetAt(ScreenPoint location) const {
  const double now = dispatch_.clock().now();
  Target best;
  int bestLevel = 0;
  for (const auto& s : alive()) {
    const SimFloatingWindowSnapshot w = SimFloatingWindow::snapshot(*s, now);
    if (!w.visible || w.ignoresMouseEvents || !w.frame.contains(location)) continue;
    // At equal levels the later-created window wins: levels 0, 3, 3 give the third. Testing for an
    // empty best lets a window with a negative level be found too.
    if (!best || w.level >= bestLevel) {
      best = s;
      bestLevel = w.level;
    }
  }
  return best;
}

std::optional<SimFloatingWindowSnapshot> SimFloatingWindows::windowAt(ScreenPoint location) const {
  const Target target = targetAt(location);
  if (!target) return std::nullopt;
  return SimFloatingWindow::snapshot(*target, dispatch_.clock().now());
}

namespace {

void tellContent(const SimFloatingWindows::Target& window, PointerEvent::Kind kind,
                 ScreenPoint location, double now, const CGEvent* event = nullptr) {
  // The snapshot holds a reference to the content, so it survives being replaced while it handles
  // the event, and no window lock is held during the call.
  const SimFloatingWindowSnapshot w = SimFloatingWindow::snapshot(*window, now);
  if (!w.content) return;
  PointerEvent pointer;
  pointer.kind = kind;
  pointer.location = toViewSpace(location, w.frame);
  if (event) {
    // A button is told for its press and release; a drag is a move.
    const auto mouse = mouseEventKind(*event);
    if (mouse && mouse->action != MouseAction::drag) pointer.button = mouse->button;
    pointer.scrollDeltaX = event->scrollDeltaX;
    pointer.scrollDeltaY = event->scrollDeltaY;
  }
  w.content->handlePointer(pointer);
}

}  // namespace

SimFloatingWindows::Target SimFloatingWindows::trackPointer(ScreenPoint location) {
  const Target target = targetAt(location);
  const Target previous = pointerWindow_.lock();
  if (previous == target) return target;
  // Recorded before the contents are told, so a handler that calls back in finds the new window in
  // place. The old window hears of the exit before the new one hears of the entry.
  pointerWindow_ = target;
  const double now = dispatch_.clock().now();
  if (previous) tellContent(previous, PointerEvent::Kind::exited, location, now);
  if (target) tellContent(target, PointerEvent::Kind::entered, location, now);
  return target;
}

void SimFloatingWindows::deliver(const Target& target, const CGEvent& event, ScreenPoint location) {
  if (!target) return;
  // Event types without a pointer kind are dropped here.
  const auto kind = pointerEventKind(event.type);
  if (!kind) return;
  tellContent(target, *kind, location, dispatch_.clock().now(), &event);
}

}  // namespace brellow
