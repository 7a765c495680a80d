#pragma once

// The mouse's buttons and the event types that carry them: one table, read both ways by every
// part of the simulated desktop that makes or reads mouse events (the scenario driver, the
// input route, the Dock and the status items, this application's floating windows, and the
// desktop window that a real mouse drives).

#include <array>
#include <cstdint>
#include <optional>
#include <utility>

#include "platform/event_taps.h"
#include "platform/floating_windows.h"

namespace brellow {

// The buttons are those a floating window's content hears: left, right, middle, and other (the
// fourth and later). The middle and the other buttons share the "other" event types; the
// event's button number tells them apart.
using MouseButton = PointerEvent::Button;

enum class MouseAction { press, release, drag };

struct MouseEventKind {
  MouseButton button = MouseButton::left;
  MouseAction action = MouseAction::press;
  bool operator==(const MouseEventKind&) const = default;
};

inline constexpr std::array<std::pair<CGEventType, MouseEventKind>, 9> kMouseEventTypes = {{
    {CGEventType::leftMouseDown, {MouseButton::left, MouseAction::press}},
    {CGEventType::leftMouseUp, {MouseButton::left, MouseAction::release}},
    {CGEventType::leftMouseDragged, {MouseButton::left, MouseAction::drag}},
    {CGEventType::rightMouseDown, {MouseButton::right, MouseAction::press}},
    {CGEventType::rightMouseUp, {MouseButton::right, MouseAction::release}},
    {CGEventType::rightMouseDragged, {MouseButton::right, MouseAction::drag}},
    {CGEventType::otherMouseDown, {MouseButton::other, MouseAction::press}},
    {CGEventType::otherMouseUp, {MouseButton::other, MouseAction::release}},
    {CGEventType::otherMouseDragged, {MouseButton::other, MouseAction::drag}},
}};

// The button number an event of the button carries (the fourth button for "other").
constexpr std::int64_t mouseButtonNumber(MouseButton button) {
  switch (button) {
    case MouseButton::left:
      return 0;
    case MouseButton::right:
      return 1;
    case MouseButton::middle:
      return 2;
    case MouseButton::other:
      break;
  }
  return 3;
}

// The type of an event that carries a button: a press, a release, or a move while it is held.
constexpr CGEventType mouseEventType(MouseButton button, MouseAction action) {
  if (button == MouseButton::middle) button = MouseButton::other;  // the same types
  for (const auto& [type, kind] : kMouseEventTypes)
    if (kind == MouseEventKind{button, action}) return type;
  return CGEventType::null;
}

// A press, release or drag of the button at `location`, with its button number.
inline CGEvent mouseEvent(MouseButton button, MouseAction action, GlobalPoint location) {
  CGEvent event{mouseEventType(button, action), location};
  event.buttonNumber = mouseButtonNumber(button);
  return event;
}

// What an event type says of its button and action (the "other" types as the other button);
// nothing for a move without a button, a scroll or a tap's notice.
constexpr std::optional<MouseEventKind> mouseEventKind(CGEventType type) {
  for (const auto& [entry, kind] : kMouseEventTypes)
    if (entry == type) return kind;
  return std::nullopt;
}

// The button and what it did, for an event that carries one: an "other" event of button
// number 2 is the middle button's.
constexpr std::optional<MouseEventKind> mouseEventKind(const CGEvent& event) {
  auto kind = mouseEventKind(event.type);
  if (kind && kind->button == MouseButton::other && event.buttonNumber == 2)
    kind->button = MouseButton::middle;
  return kind;
}

constexpr bool isMouseAction(CGEventType type, MouseAction action) {
  const auto kind = mouseEventKind(type);
  return kind && kind->action == action;
}
constexpr bool isMousePress(CGEventType type) {
  return isMouseAction(type, MouseAction::press);
}
constexpr bool isMouseRelease(CGEventType type) {
  return isMouseAction(type, MouseAction::release);
}

// A move to `location` with the buttons `held` down: a drag of the first of them (in the order
// left, right, middle, other), with its button number, else a plain move.
template <class ButtonSet>
CGEvent pointerMoveEvent(const ButtonSet& held, GlobalPoint location) {
  for (const MouseButton b :
       {MouseButton::left, MouseButton::right, MouseButton::middle, MouseButton::other})
    if (held.count(b)) return mouseEvent(b, MouseAction::drag, location);
  return CGEvent{CGEventType::mouseMoved, location};
}

// What a floating window's content hears of a mouse event; nothing for a tap's notice.
constexpr std::optional<PointerEvent::Kind> pointerEventKind(CGEventType type) {
  if (type == CGEventType::mouseMoved) return PointerEvent::Kind::moved;
  if (type == CGEventType::scrollWheel) return PointerEvent::Kind::scrolled;
  const auto kind = mouseEventKind(type);
  if (!kind) return std::nullopt;
  switch (kind->action) {
    case MouseAction::press:
      return PointerEvent::Kind::pressed;
    case MouseAction::release:
      return PointerEvent::Kind::released;
    case MouseAction::drag:
      break;
  }
  return PointerEvent::Kind::moved;
}

// "left", "right", "middle", "other": as scripts and the record of presses name them.
constexpr const char* mouseButtonName(MouseButton button) {
  switch (button) {
    case MouseButton::left:
      return "left";
    case MouseButton::right:
      return "right";
    case MouseButton::middle:
      return "middle";
    case MouseButton::other:
      break;
  }
  return "other";
}

}  // namespace brellow
