#pragma once

// The rules of macOS the session follows (SimMacBehaviour), by the names the session file's
// "macOS" object and the script verb `macos` give them.

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "platform/sim/model/sim_session_config.h"

namespace brellow {

inline constexpr std::array<std::pair<std::string_view, bool SimMacBehaviour::*>, 9> kSimMacRules =
    {{
        {"raiseOneWindow", &SimMacBehaviour::raiseOneWindow},
        {"activateAllWindowsOnlyWithOption", &SimMacBehaviour::activateAllWindowsOnlyWithOption},
        {"minimizeNeedsButton", &SimMacBehaviour::minimizeNeedsButton},
        {"windowNamesNeedScreenRecording", &SimMacBehaviour::windowNamesNeedScreenRecording},
        {"offscreenWindowsLackOnscreenKey", &SimMacBehaviour::offscreenWindowsLackOnscreenKey},
        {"dockActsOnRelease", &SimMacBehaviour::dockActsOnRelease},
        {"dockClickReopensWindow", &SimMacBehaviour::dockClickReopensWindow},
        {"screenRecordingNeedsRelaunch", &SimMacBehaviour::screenRecordingNeedsRelaunch},
        {"notificationsHeldWhileInactive", &SimMacBehaviour::notificationsHeldWhileInactive},
    }};

// The rule's switch, or nullptr for a name that is none.
inline bool SimMacBehaviour::*simMacRule(std::string_view name) {
  for (const auto& [ruleName, member] : kSimMacRules)
    if (ruleName == name) return member;
  return nullptr;
}

}  // namespace brellow
