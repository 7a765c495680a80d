#pragma once

// The mouse's buttons and the event types that carry them: one table, read both ways by every
// part of the simulated desktop that makes or reads mouse events (the scenario driver, the
// input route, the Dock and the status items, this application's floating windows, and the
// desktop window that a real mouse drives).

#include <array>
#include <optional>
#include <utility>

#include "platform/event_taps.h"
#include "platform/floating_windows.h"

namespace brellow {

// The buttons are those a floating window's content hears (left, right, other: the middle one).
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

// The type of an event that carries a button: a press, a release, or a move while it is held.
constexpr CGEventType mouseEventType(MouseButton button, MouseAction action) {
  for (const auto& [type, kind] : kMouseEventTypes)
    if (kind == MouseEventKind{button, action}) return type;
  return CGEventType::null;
}

// The button and what it did, for an event type that carries one; nothing for a move without
// a button, a scroll or a tap's notice.
constexpr std::optional<MouseEventKind> mouseEventKind(CGEventType type) {
  for (const auto& [entry, kind] : kMouseEventTypes)
    if (entry == type) return kind;
  return std::nullopt;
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

// A pointer move: a drag of the first held button of left, right and other, else a plain move.
constexpr CGEventType pointerMoveType(bool left, bool right, bool other) {
  if (left) return CGEventType::leftMouseDragged;
  if (right) return CGEventType::rightMouseDragged;
  if (other) return CGEventType::otherMouseDragged;
  return CGEventType::mouseMoved;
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

// "left", "right", "other": as scripts and the record of presses name them.
constexpr const char* mouseButtonName(MouseButton button) {
  switch (button) {
    case MouseButton::left:
      return "left";
    case MouseButton::right:
      return "right";
    case MouseButton::other:
      break;
  }
  return "other";
}

}  // namespace brellow
