#pragma once

// The accessibility attributes and window-list keys the session answers: the names a fault
// may name. A fault on any other name would never match, so scripts and session files refuse
// it. Keep these lists with what sim_session_accessibility.cpp and
// sim_session_window_list.cpp answer.

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/accessibility.h"

namespace brellow {

inline constexpr std::array<std::string_view, 21> kSimAnsweredAttributes = {
    "AXRole",
    "AXSubrole",
    "AXTitle",
    "AXPosition",
    "AXSize",
    "AXChildren",
    "AXParent",
    "AXWindows",
    "AXHidden",
    "AXFrontmost",
    "AXFocusedWindow",
    "AXMainWindow",
    "AXMinimized",
    "AXMain",
    "AXFocused",
    "AXCloseButton",
    "AXEnabled",
    "AXMinimizeButton",
    "AXURL",
    "AXBundleIdentifier",
    "AXIsApplicationRunning",
};

inline constexpr std::array<std::string_view, 8> kSimWindowListKeys = {
    "kCGWindowNumber", "kCGWindowOwnerPID", "kCGWindowOwnerName", "kCGWindowName",
    "kCGWindowBounds", "kCGWindowLayer",    "kCGWindowAlpha",     "kCGWindowIsOnscreen",
};

// "*" stands for every attribute.
inline bool isSimAnsweredAttribute(std::string_view name) {
  return name == "*" || std::find(kSimAnsweredAttributes.begin(), kSimAnsweredAttributes.end(),
                                  name) != kSimAnsweredAttributes.end();
}

// The actions the session performs ("*": every one).
inline constexpr std::array<std::string_view, 2> kSimAnsweredActions = {"AXRaise", "AXPress"};

inline bool isSimAnsweredAction(std::string_view name) {
  return name == "*" || std::find(kSimAnsweredActions.begin(), kSimAnsweredActions.end(), name) !=
                            kSimAnsweredActions.end();
}

inline std::string unknownActionMessage(std::string_view name) {
  return "unknown action \"" + std::string(name) + "\" (known: AXRaise, AXPress, or * for both)";
}

inline bool isSimWindowListKey(std::string_view name) {
  return std::find(kSimWindowListKeys.begin(), kSimWindowListKeys.end(), name) !=
         kSimWindowListKeys.end();
}

// "unknown attribute \"AXTitel\" (known: AXRole, AXSubrole, ..., or * for every one)".
inline std::string unknownAttributeMessage(std::string_view name) {
  std::string text = "unknown attribute \"" + std::string(name) + "\" (known: ";
  for (std::string_view known : kSimAnsweredAttributes) text += std::string(known) + ", ";
  return text + "or * for every one)";
}

inline std::string unknownWindowListKeyMessage(std::string_view name) {
  std::string text = "unknown window-list key \"" + std::string(name) + "\" (known: ";
  for (std::size_t i = 0; i < kSimWindowListKeys.size(); ++i)
    text += (i ? ", " : "") + std::string(kSimWindowListKeys[i]);
  return text + ")";
}

// The errors an accessibility fault may answer, by the names scripts and session files give them.
inline constexpr std::array<std::pair<std::string_view, AXError>, 7> kSimFaultErrors = {{
    {"failure", AXError::failure},
    {"illegalArgument", AXError::illegalArgument},
    {"invalidUIElement", AXError::invalidUIElement},
    {"cannotComplete", AXError::cannotComplete},
    {"attributeUnsupported", AXError::attributeUnsupported},
    {"apiDisabled", AXError::apiDisabled},
    {"noValue", AXError::noValue},
}};

inline std::optional<AXError> simFaultErrorNamed(std::string_view name) {
  for (const auto& [known, error] : kSimFaultErrors)
    if (known == name) return error;
  return std::nullopt;
}

// "failure, illegalArgument, ..., noValue".
inline std::string simFaultErrorNames() {
  std::string text;
  for (const auto& [known, error] : kSimFaultErrors)
    text += (text.empty() ? "" : ", ") + std::string(known);
  return text;
}

}  // namespace brellow
