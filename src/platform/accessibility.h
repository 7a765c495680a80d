#pragma once

// The accessibility interface of the platform, as the system uses it: application elements,
// typed attribute reads, attribute writes, actions, element-to-window numbers and the
// process's trust. Writes and actions only start the change; their status is informative.

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/geometry.h"

namespace brellow {

// An element of some application's accessibility tree. Handles compare equal when they name
// the same element; holding one does not keep the element's window or application alive.
class AXUIElement {
 public:
  virtual ~AXUIElement() = default;
  virtual bool isSameElement(const AXUIElement& other) const = 0;
};
using AXUIElementRef = std::shared_ptr<const AXUIElement>;

struct AXURL {
  std::string path;  // a file URL's path
  bool operator==(const AXURL&) const = default;
};

// Values an attribute can hold. Positions are in global (top-left) coordinates.
using AXValue = std::variant<std::string, bool, double, GlobalPoint, Size, AXURL, AXUIElementRef,
                             std::vector<AXUIElementRef>>;

enum class AXError : std::int32_t {
  success = 0,
  failure = -25200,
  illegalArgument = -25201,
  invalidUIElement = -25202,
  cannotComplete = -25204,
  attributeUnsupported = -25205,
  actionUnsupported = -25206,
  notImplemented = -25208,
  apiDisabled = -25211,
  noValue = -25212,
};

struct AXCopyResult {
  AXError error = AXError::failure;
  std::optional<AXValue> value;
};

inline constexpr std::string_view kAXChildren = "AXChildren";
inline constexpr std::string_view kAXRole = "AXRole";
inline constexpr std::string_view kAXSubrole = "AXSubrole";
inline constexpr std::string_view kAXTitle = "AXTitle";
inline constexpr std::string_view kAXPosition = "AXPosition";
inline constexpr std::string_view kAXSize = "AXSize";
inline constexpr std::string_view kAXBundleIdentifier = "AXBundleIdentifier";
inline constexpr std::string_view kAXURLAttribute = "AXURL";
inline constexpr std::string_view kAXWindows = "AXWindows";
inline constexpr std::string_view kAXMinimized = "AXMinimized";
inline constexpr std::string_view kAXMain = "AXMain";
inline constexpr std::string_view kAXFocusedWindow = "AXFocusedWindow";
inline constexpr std::string_view kAXCloseButton = "AXCloseButton";
inline constexpr std::string_view kAXMinimizeButton = "AXMinimizeButton";
inline constexpr std::string_view kAXRaiseAction = "AXRaise";
inline constexpr std::string_view kAXPressAction = "AXPress";

class Accessibility {
 public:
  virtual ~Accessibility() = default;
  // Whether this process holds the Accessibility permission now.
  virtual bool isProcessTrusted() = 0;
  // The same query with the prompt option: the system shows its permission prompt.
  virtual bool isProcessTrustedWithPrompt() = 0;

  // An application element for a process id: always given, even for no such process (reads
  // on it then fail).
  virtual AXUIElementRef createApplication(pid_t pid) = 0;
  virtual AXCopyResult copyAttributeValue(const AXUIElementRef& element,
                                          std::string_view attribute) = 0;
  virtual AXError setAttributeValue(const AXUIElementRef& element, std::string_view attribute,
                                    const AXValue& value) = 0;
  virtual AXError performAction(const AXUIElementRef& element, std::string_view action) = 0;
  // The window-server number of a window element.
  virtual AXError getWindow(const AXUIElementRef& element, std::uint32_t& windowId) = 0;
};

// A typed read: any failure, an absent value or a value of another type is "unreadable".
template <class T>
std::optional<T> axRead(Accessibility& ax, const AXUIElementRef& element,
                        std::string_view attribute) {
  if (!element) return std::nullopt;
  AXCopyResult result = ax.copyAttributeValue(element, attribute);
  if (result.error != AXError::success || !result.value) return std::nullopt;
  if (T* v = std::get_if<T>(&*result.value)) return std::move(*v);
  return std::nullopt;
}

// A read that only asks whether the attribute has a value (of any type).
inline bool axHasValue(Accessibility& ax, const AXUIElementRef& element,
                       std::string_view attribute) {
  if (!element) return false;
  AXCopyResult result = ax.copyAttributeValue(element, attribute);
  return result.error == AXError::success && result.value.has_value();
}

}  // namespace brellow
