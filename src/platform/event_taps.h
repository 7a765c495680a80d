#pragma once

// Quartz event taps as the system uses them: a tap sees mouse events before the
// applications do; an active tap may swallow an event by returning none from its callback.
// Callbacks run on the thread whose run loop holds the tap's source (the main thread here).

#include <cstdint>
#include <memory>

#include "base/geometry.h"

namespace brellow {

enum class CGEventType : std::uint32_t {
  null = 0,
  leftMouseDown = 1,
  leftMouseUp = 2,
  rightMouseDown = 3,
  rightMouseUp = 4,
  mouseMoved = 5,
  leftMouseDragged = 6,
  rightMouseDragged = 7,
  scrollWheel = 22,
  otherMouseDown = 25,
  otherMouseUp = 26,
  otherMouseDragged = 27,
  tapDisabledByTimeout = 0xFFFFFFFE,
  tapDisabledByUserInput = 0xFFFFFFFF,
};

using CGEventMask = std::uint64_t;
constexpr CGEventMask eventMaskBit(CGEventType type) {
  return CGEventMask{1} << static_cast<std::uint32_t>(type);
}

enum class CGEventTapLocation : std::uint32_t { hid = 0, session = 1, annotatedSession = 2 };
enum class CGEventTapPlacement : std::uint32_t { headInsert = 0, tailAppend = 1 };
enum class CGEventTapOptions : std::uint32_t { defaultTap = 0, listenOnly = 1 };

// One event as a tap sees it.
struct CGEvent {
  CGEventType type = CGEventType::null;
  GlobalPoint location;     // global coordinates: origin top-left of the main display, y down
  double scrollDeltaY = 0;  // lines; positive scrolls up
  double scrollDeltaX = 0;
  std::uint64_t flags = 0;  // modifier keys held (kCGEventFlagMask...)
  // Mouse events: which button (kCGMouseEventButtonNumber): 0 left, 1 right, 2 the middle one,
  // 3 and up the others. The "other" event types carry every button but the first two.
  std::int64_t buttonNumber = 0;
};

inline constexpr std::uint64_t kCGEventFlagMaskControl = 0x40000;

inline CGEventType CGEventGetType(const CGEvent& event) {
  return event.type;
}
inline GlobalPoint CGEventGetLocation(const CGEvent& event) {
  return event.location;
}
inline std::uint64_t CGEventGetFlags(const CGEvent& event) {
  return event.flags;
}

struct CGEventTapProxyOpaque;
using CGEventTapProxy = CGEventTapProxyOpaque*;

// Returns the event to pass it on, or nullptr to swallow it (active taps only).
using CGEventTapCallBack = CGEvent* (*)(CGEventTapProxy proxy, CGEventType type, CGEvent* event,
                                        void* userInfo);

// A tap (a mach port on macOS). Releasing the last reference removes the tap for good.
class EventTap {
 public:
  virtual ~EventTap() = default;
};
using EventTapRef = std::shared_ptr<EventTap>;

class RunLoopSource {
 public:
  virtual ~RunLoopSource() = default;
};
using RunLoopSourceRef = std::shared_ptr<RunLoopSource>;

class EventTaps {
 public:
  virtual ~EventTaps() = default;
  // A new tap, not yet delivering (it needs its source on a run loop and to be enabled), or
  // nullptr when the process lacks the Accessibility permission.
  virtual EventTapRef tapCreate(CGEventTapLocation location, CGEventTapPlacement placement,
                                CGEventTapOptions options, CGEventMask mask,
                                CGEventTapCallBack callback, void* userInfo) = 0;
  virtual void tapEnable(const EventTapRef& tap, bool enable) = 0;
  virtual bool tapIsEnabled(const EventTapRef& tap) = 0;
  virtual RunLoopSourceRef createRunLoopSource(const EventTapRef& tap) = 0;
  // The current (main) run loop, common modes.
  virtual void addSourceToCurrentRunLoop(const RunLoopSourceRef& source) = 0;
  virtual void removeSourceFromCurrentRunLoop(const RunLoopSourceRef& source) = 0;
};

}  // namespace brellow
