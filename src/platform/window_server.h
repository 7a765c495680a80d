#pragma once

// The window server: the list of windows as dictionaries of typed values (so a missing key or
// a value of another type reaches the logic as it would on macOS), window capture through the
// private and the public call, and the screen-recording permission.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/geometry.h"
#include "base/image.h"

namespace brellow {

struct CFValue;
using CFDictionary = std::map<std::string, CFValue, std::less<>>;

// A number keeps whether it was stored as an integer or a floating-point value; reading it as
// another kind converts where the platform's number conversion would succeed.
struct CFNumber {
  bool isFloat = false;
  std::int64_t integer = 0;
  double floating = 0;

  static CFNumber ofInt(std::int64_t v) { return {false, v, static_cast<double>(v)}; }
  static CFNumber ofDouble(double v) { return {true, static_cast<std::int64_t>(v), v}; }
  double asDouble() const { return isFloat ? floating : static_cast<double>(integer); }
  // Integers only when the value fits; a fractional value does not read as an integer.
  std::optional<std::int64_t> asInt64() const;
  std::optional<std::int32_t> asInt32() const;
  std::optional<std::uint32_t> asUInt32() const;
};

struct CFValue {
  std::variant<bool, CFNumber, std::string, std::shared_ptr<const CFDictionary>> value;

  CFValue() : value(false) {}
  CFValue(bool b) : value(b) {}                      // NOLINT: literal-like
  CFValue(CFNumber n) : value(n) {}                  // NOLINT
  CFValue(std::string s) : value(std::move(s)) {}    // NOLINT
  CFValue(const char* s) : value(std::string(s)) {}  // NOLINT
  CFValue(CFDictionary d) : value(std::make_shared<const CFDictionary>(std::move(d))) {}  // NOLINT
};

// Typed lookups: absent key or another type → nothing.
std::optional<bool> cfBool(const CFDictionary& dict, std::string_view key);
std::optional<CFNumber> cfNumber(const CFDictionary& dict, std::string_view key);
std::optional<std::string> cfString(const CFDictionary& dict, std::string_view key);
const CFDictionary* cfDictionary(const CFDictionary& dict, std::string_view key);
// "X", "Y", "Width", "Height" of a bounds dictionary, all four present as numbers.
std::optional<GlobalRect> cfBounds(const CFDictionary& dict, std::string_view key);

inline constexpr std::string_view kCGWindowNumber = "kCGWindowNumber";
inline constexpr std::string_view kCGWindowOwnerPID = "kCGWindowOwnerPID";
inline constexpr std::string_view kCGWindowOwnerName = "kCGWindowOwnerName";
inline constexpr std::string_view kCGWindowName = "kCGWindowName";
inline constexpr std::string_view kCGWindowBounds = "kCGWindowBounds";
inline constexpr std::string_view kCGWindowLayer = "kCGWindowLayer";
inline constexpr std::string_view kCGWindowAlpha = "kCGWindowAlpha";
inline constexpr std::string_view kCGWindowIsOnscreen = "kCGWindowIsOnscreen";

// Window list options.
inline constexpr std::uint32_t kCGWindowListOptionAll = 0;
inline constexpr std::uint32_t kCGWindowListOptionOnScreenOnly = 1 << 0;
inline constexpr std::uint32_t kCGWindowListOptionIncludingWindow = 1 << 3;
inline constexpr std::uint32_t kCGWindowListExcludeDesktopElements = 1 << 4;
// Image options.
inline constexpr std::uint32_t kCGWindowImageBoundsIgnoreFraming = 1 << 0;
inline constexpr std::uint32_t kCGWindowImageBestResolution = 1 << 3;

// The window list: immutable and shared, so handing it out costs nothing; empty pointer for
// "no list".
using CFDictionaryList = std::shared_ptr<const std::vector<CFDictionary>>;

class WindowServer {
 public:
  virtual ~WindowServer() = default;
  // Option 0: every window of the login, front-most first for those on screen; 0x11: the
  // on-screen windows without desktop elements; 8: only `relativeToWindow`. Nothing when the
  // window server gives no list.
  virtual CFDictionaryList copyWindowInfo(std::uint32_t option, std::uint32_t relativeToWindow) = 0;

  virtual std::int32_t mainConnectionID() = 0;
  // The private capture of one window: a list of images whose first is the window, nothing,
  // or an empty list.
  virtual std::optional<std::vector<ImageRef>> hwCaptureWindowList(std::int32_t connection,
                                                                   std::uint32_t windowId,
                                                                   std::uint32_t options) = 0;
  // The public capture of one window within a frame (global coordinates), or nothing.
  virtual ImageRef createWindowListImage(const GlobalRect& frame, std::uint32_t listOption,
                                         std::uint32_t windowId, std::uint32_t imageOption) = 0;
  // One window's image made at a chosen size: the window scaled by the system to fit
  // `width` × `height` pixels, its aspect ratio kept (ScreenCaptureKit's screenshot of one
  // window, configured with that width and height). Nothing where the system cannot choose a
  // capture's size (then the caller captures at full size and scales it itself) or the
  // capture fails. Any thread but the main one: the system answers asynchronously and this
  // waits for it.
  virtual ImageRef captureWindowImage(std::uint32_t windowId, int width, int height) = 0;

  virtual bool preflightScreenCaptureAccess() = 0;
  virtual bool requestScreenCaptureAccess() = 0;
};

}  // namespace brellow
