#pragma once

// Session files: a simulated session described in JSON (see docs/simulated_session.md for the
// format). Loading never throws and never crashes on a bad file: the result is either a
// configuration or one line naming the file, the field and what is wrong, e.g.
//   sessions/x.json: applications[2].windows[0].frame: expected an array of 4 numbers

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/sim/model/sim_session_config.h"

namespace brellow {

struct SessionFileResult {
  std::optional<SimSessionConfig> config;
  std::string error;  // when config is absent
};

SessionFileResult loadSessionFile(const std::filesystem::path& file);
// `name` is what error lines call the document (usually its path).
SessionFileResult parseSessionJson(std::string_view text, std::string_view name);

}  // namespace brellow
