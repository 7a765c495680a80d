#pragma once

// The session's timing figures (SimTiming), by the names the session file's "timing" object and
// the script verb `timing` give them.

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "platform/sim/model/sim_session_config.h"

namespace brellow {

inline constexpr std::array<std::pair<std::string_view, double SimTiming::*>, 5> kSimTimingKeys = {{
    {"axCallCost", &SimTiming::axCallCost},
    {"windowListCost", &SimTiming::windowListCost},
    {"messagingTimeout", &SimTiming::messagingTimeout},
    {"effectLag", &SimTiming::effectLag},
    {"focusLag", &SimTiming::focusLag},
}};

// The longest figure a session takes: a minute is far beyond anything a Mac shows.
inline constexpr double kSimTimingMaximum = 60;

// The figure's member, or nullptr for a name that is none.
inline double SimTiming::*simTimingKey(std::string_view name) {
  for (const auto& [keyName, member] : kSimTimingKeys)
    if (keyName == name) return member;
  return nullptr;
}

// "axCallCost, windowListCost, ..." for error lines.
inline std::string simTimingKeyNames() {
  std::string names;
  for (const auto& [keyName, member] : kSimTimingKeys)
    names += (names.empty() ? "" : ", ") + std::string(keyName);
  return names;
}

}  // namespace brellow
