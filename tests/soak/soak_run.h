#pragma once

// The soak: the application on the default session, a seeded user, the invariants after every
// step, and once per simulated hour (and at the end) the user brings everything back while the
// run counts what must not grow. On the virtual clock, so a day takes minutes and a seed
// replays exactly.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/standard_output.h"
#include "soak/soak_resources.h"
#include "soak/soak_world.h"

namespace brellow::soak {

struct SoakOptions {
  std::uint64_t seed = 1;
  double hours = 24;  // simulated
  std::filesystem::path sessionFile;
  double restoreEveryHours = 1;
  bool printSteps = false;  // every step as it happens (a replay's detail)
  // Called after each step, before the invariants: a test breaks something behind the user's
  // back to show that the invariants notice.
  std::function<void(SoakWorld&, std::uint64_t step)> afterStep;
};

struct SoakReport {
  bool passed = false;
  std::string failure;  // with the step and the time, when not passed
  std::uint64_t steps = 0;
  double simulatedSeconds = 0;
  double wallSeconds = 0;
  std::uint64_t digest = 0;  // of every step's text: the same seed gives the same digest
  int restoreRounds = 0;
  int unhidden = 0;
  int unminimized = 0;
  int logRotations = 0;
  std::uint64_t logLines = 0;
  std::size_t peakPendingTasks = 0;
  std::vector<SoakResources> hourly;  // at each restore round
};

// Prints an hourly line, and for a failure the step, the last steps and log lines, and the
// command that replays it.
SoakReport runSoak(const SoakOptions& options, StandardOutput& out);

}  // namespace brellow::soak
