#pragma once

// What a long run must not pile up, counted at a quiet moment: queued tasks and timers,
// observers of notifications and settings, event monitors and taps, floating windows, and the
// heap in use.

#include <cstddef>
#include <optional>
#include <string>

#include "soak/soak_world.h"

namespace brellow::soak {

struct SoakResources {
  std::size_t pendingTasks = 0;
  std::size_t notificationObservers = 0;
  std::size_t settingsObservers = 0;
  std::size_t eventMonitors = 0;
  std::size_t eventTaps = 0;
  std::size_t floatingWindows = 0;
  std::size_t heapBytes = 0;  // 0 where the allocator does not say (under the sanitizers)

  std::string describe() const;
};

SoakResources sampleResources(SoakWorld& world);

// What grew beyond the baseline's allowance, or nothing. The heap is compared separately
// (memoryGrowth), since thumbnails legitimately fill the memory cache up to its bound.
std::optional<std::string> growthBeyond(const SoakResources& baseline, const SoakResources& now);

}  // namespace brellow::soak
