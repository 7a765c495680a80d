#pragma once

// The shipped default session, for tests of the simulation.

#include <gtest/gtest.h>

#include "platform/sim/session_file.h"

namespace brellow::testing {

inline SimSessionConfig defaultSessionConfig() {
  auto loaded = loadSessionFile(BRELLOW_SOURCE_DIR "/sessions/default.json");
  if (!loaded.config) ADD_FAILURE() << loaded.error;
  return loaded.config.value_or(SimSessionConfig{});
}

}  // namespace brellow::testing
