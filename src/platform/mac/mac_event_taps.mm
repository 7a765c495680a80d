#include "platform/mac/mac_event_taps.h"

#include <memory>

#include "platform/mac/cf_ref.h"
#include "platform/mac/mac_system.h"

namespace brellow::mac {

namespace {

struct TapContext {
  CGEventTapCallBack callback;
  void* userInfo;
};

class MacEventTap final : public EventTap {
 public:
  MacEventTap(CFRef<CFMachPortRef> port, std::unique_ptr<TapContext> context)
      : port(std::move(port)), context(std::move(context)) {}
  // Invalidated first, so the system stops calling the trampoline with a context about to go.
  ~MacEventTap() override { ::CFMachPortInvalidate(port.get()); }

  const CFRef<CFMachPortRef> port;
  const std::unique_ptr<TapContext> context;
};

class MacRunLoopSource final : public RunLoopSource {
 public:
  explicit MacRunLoopSource(CFRef<CFRunLoopSourceRef> source) : source(std::move(source)) {}
  const CFRef<CFRunLoopSourceRef> source;
};

brellow::CGEvent eventValue(::CGEventType type, CGEventRef event) {
  brellow::CGEvent value;
  value.type = static_cast<brellow::CGEventType>(type);
  const bool disabledNotice =
      type == kCGEventTapDisabledByTimeout || type == kCGEventTapDisabledByUserInput;
  if (event && !disabledNotice) {
    const CGPoint location = ::CGEventGetLocation(event);
    value.location = GlobalPoint{location.x, location.y};
    value.flags = ::CGEventGetFlags(event);
    value.buttonNumber = ::CGEventGetIntegerValueField(event, kCGMouseEventButtonNumber);
    if (type == kCGEventScrollWheel) {
      // In lines, fractions included (a trackpad's); positive up and left as the seam's.
      value.scrollDeltaY =
          ::CGEventGetDoubleValueField(event, kCGScrollWheelEventFixedPtDeltaAxis1);
      value.scrollDeltaX =
          ::CGEventGetDoubleValueField(event, kCGScrollWheelEventFixedPtDeltaAxis2);
    }
  }
  return value;
}

CGEventRef trampoline(::CGEventTapProxy proxy, ::CGEventType type, CGEventRef event, void* info) {
  const auto* context = static_cast<const TapContext*>(info);
  brellow::CGEvent value = eventValue(type, event);
  try {
    brellow::CGEvent* answer = context->callback(reinterpret_cast<brellow::CGEventTapProxy>(proxy),
                                                 value.type, &value, context->userInfo);
    return answer ? event : nullptr;  // the logic never changes an event: pass the original
  } catch (...) {
    return event;  // nothing crosses into the system; the event goes on
  }
}

CFMachPortRef portOf(const EventTapRef& tap) {
  const auto* mac = dynamic_cast<const MacEventTap*>(tap.get());
  return mac ? mac->port.get() : nullptr;
}

CFRunLoopSourceRef sourceOf(const RunLoopSourceRef& source) {
  const auto* mac = dynamic_cast<const MacRunLoopSource*>(source.get());
  return mac ? mac->source.get() : nullptr;
}

}  // namespace

EventTapRef MacEventTaps::tapCreate(CGEventTapLocation location, CGEventTapPlacement placement,
                                    CGEventTapOptions options, CGEventMask mask,
                                    CGEventTapCallBack callback, void* userInfo) {
  if (!callback) return nullptr;
  auto context = std::make_unique<TapContext>(TapContext{callback, userInfo});
  // The seam's numbers are the system's.
  auto port = CFRef<CFMachPortRef>::adopt(::CGEventTapCreate(
      static_cast<::CGEventTapLocation>(location), static_cast<::CGEventTapPlacement>(placement),
      static_cast<::CGEventTapOptions>(options), static_cast<::CGEventMask>(mask), trampoline,
      context.get()));
  if (!port) return nullptr;  // no permission
  return std::make_shared<MacEventTap>(std::move(port), std::move(context));
}

void MacEventTaps::tapEnable(const EventTapRef& tap, bool enable) {
  if (CFMachPortRef port = portOf(tap)) ::CGEventTapEnable(port, enable);
}

bool MacEventTaps::tapIsEnabled(const EventTapRef& tap) {
  CFMachPortRef port = portOf(tap);
  return port && ::CGEventTapIsEnabled(port);
}

RunLoopSourceRef MacEventTaps::createRunLoopSource(const EventTapRef& tap) {
  CFMachPortRef port = portOf(tap);
  if (!port) return nullptr;
  auto source = CFRef<CFRunLoopSourceRef>::adopt(
      ::CFMachPortCreateRunLoopSource(kCFAllocatorDefault, port, 0));
  if (!source) return nullptr;
  return std::make_shared<MacRunLoopSource>(std::move(source));
}

// Common modes: the taps keep working while a menu tracks or an alert is up.
void MacEventTaps::addSourceToCurrentRunLoop(const RunLoopSourceRef& source) {
  if (CFRunLoopSourceRef s = sourceOf(source))
    ::CFRunLoopAddSource(::CFRunLoopGetMain(), s, kCFRunLoopCommonModes);
}

void MacEventTaps::removeSourceFromCurrentRunLoop(const RunLoopSourceRef& source) {
  if (CFRunLoopSourceRef s = sourceOf(source))
    ::CFRunLoopRemoveSource(::CFRunLoopGetMain(), s, kCFRunLoopCommonModes);
}

}  // namespace brellow::mac
