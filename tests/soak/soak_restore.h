#pragma once

// The user brings back everything that was put away, with the application's own means: a
// click on a hidden application's Dock icon, and for each minimized window a hover on its
// application's icon and a click on the window's card. Then every window must be on screen.

#include <optional>
#include <string>

#include "soak/soak_world.h"

namespace brellow::soak {

struct RestoreOutcome {
  int unhidden = 0;
  int unminimized = 0;
  std::optional<std::string> failure;
};

// Faults should be over (SoakUser::endAllFaults) before this runs.
RestoreOutcome restoreEverything(SoakWorld& world);

}  // namespace brellow::soak
