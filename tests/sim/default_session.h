#pragma once

// The shipped sessions, for tests on the simulation.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "platform/sim/model/session_file.h"

namespace brellow::testing {

inline SimSessionConfig loadShippedSession(const char* path) {
  auto loaded = loadSessionFile(path);
  if (!loaded.config) ADD_FAILURE() << loaded.error;
  return loaded.config.value_or(SimSessionConfig{});
}

// The shipped default session, its calls instant: for tests that pin the logic's own timers.
inline SimSessionConfig instantSessionConfig() {
  return loadShippedSession(BRELLOW_SOURCE_DIR "/sessions/default.json");
}

// The session scenario tests run on: the default one, or the harsh one (its lags and costs
// on) when BRELLOW_TEST_HARSH is set, as the test suite's "harsh." runs do.
inline SimSessionConfig defaultSessionConfig() {
  const char* harsh = std::getenv("BRELLOW_TEST_HARSH");
  if (harsh && *harsh) return loadShippedSession(BRELLOW_SOURCE_DIR "/sessions/harsh.json");
  return instantSessionConfig();
}

// How long a scenario lets the session catch up after each action: nothing where effects are
// instant; on a session with lags, the slower of the window and focus lags plus the cost of
// the icon map's read of the Dock.
inline double catchUpSeconds(const SimSessionConfig& config) {
  const double lag = std::max(config.timing.effectLag, config.timing.focusLag);
  return lag > 0 ? lag + 0.25 : 0;
}

}  // namespace brellow::testing
