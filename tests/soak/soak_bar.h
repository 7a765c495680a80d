#pragma once

// The preview bar as the soak's user meets it: a card can be clicked only where the bar shows
// it; a card scrolled out of the bar's view is first scrolled back in.

#include <cstdint>
#include <optional>

#include "base/geometry.h"
#include "soak/soak_world.h"

namespace brellow::soak {

// The middle of the window's card if the bar is up and shows it; nothing otherwise.
std::optional<GlobalPoint> visibleCardPoint(SoakWorld& world, std::uint32_t windowId);

// Scrolls the bar with the pointer on it until the card is in view (a few wheel turns at most);
// the card's point, or nothing when it does not come into view.
std::optional<GlobalPoint> scrollCardIntoView(SoakWorld& world, std::uint32_t windowId);

}  // namespace brellow::soak
