#pragma once

// One entry of the window server's window list, read once with its types checked, and the two
// questions the system asks of such an entry. A key that is missing or holds a value of
// another type reads as absent; which absences a question forgives is part of the question.

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string_view>

#include "base/geometry.h"
#include "platform/window_server.h"

namespace brellow {

struct WindowListRow {
  std::optional<pid_t> ownerPID;        // kCGWindowOwnerPID, a signed 32-bit number
  std::optional<std::uint32_t> number;  // kCGWindowNumber, an unsigned 32-bit number
  std::optional<GlobalRect> bounds;     // kCGWindowBounds with all of X, Y, Width, Height
  std::optional<std::int64_t> layer;    // kCGWindowLayer, when it is a whole number
  std::optional<double> alpha;          // kCGWindowAlpha
  bool isOnscreen = false;              // kCGWindowIsOnscreen; absent means off screen
  // kCGWindowName and kCGWindowOwnerName, empty when absent. They point into the dictionary
  // and are valid while it lives.
  std::string_view name;
  std::string_view ownerName;
};

WindowListRow readWindowListRow(const CFDictionary& entry);

// A window narrower or lower than this is a palette, a badge or a helper, not a window the
// user works in.
inline constexpr double kMinimumWindowSide = 100.0;
// A window this transparent shows nothing the user could see.
inline constexpr double kMinimumWindowAlpha = 0.1;

// The Dock click's question, asked of the on-screen list: does this window show something of
// its application right now, so that a click on the icon has something to put away? The
// answer must be certain, so an entry lacking any of the keys says no; the window must be on
// the normal layer, more than barely visible (alpha above 0.1) and at least 100 points each
// way.
bool showsApplicationContent(const WindowListRow& row);

// Enumeration's question, asked of the list of all windows before the accessibility side is
// consulted: could this be an ordinary document or dialog window? It forgives what it cannot
// read (no layer counts as the normal layer, no alpha as opaque) because pairing with the
// accessibility windows decides afterwards; a window of alpha 0.1 still counts. It must be at
// least 100 points each way.
bool mayBeOrdinaryWindow(const WindowListRow& row);

}  // namespace brellow
