#pragma once

// Quartz event taps. The tap's callback is a C trampoline: it hands the seam's callback a
// CGEvent value made from the system's event (type, location, modifier flags, the scroll
// wheel's deltas in lines) and passes the system's own event on unchanged unless the callback
// swallows it. The disabled notices (timeout, user input) reach the callback as such. A tap is
// invalidated when its last owner lets go, its source is removed from the run loop.

#include "platform/event_taps.h"

namespace brellow::mac {

class MacEventTaps final : public EventTaps {
 public:
  EventTapRef tapCreate(CGEventTapLocation location, CGEventTapPlacement placement,
                        CGEventTapOptions options, CGEventMask mask, CGEventTapCallBack callback,
                        void* userInfo) override;
  void tapEnable(const EventTapRef& tap, bool enable) override;
  bool tapIsEnabled(const EventTapRef& tap) override;
  RunLoopSourceRef createRunLoopSource(const EventTapRef& tap) override;
  void addSourceToCurrentRunLoop(const RunLoopSourceRef& source) override;
  void removeSourceFromCurrentRunLoop(const RunLoopSourceRef& source) override;
};

}  // namespace brellow::mac
