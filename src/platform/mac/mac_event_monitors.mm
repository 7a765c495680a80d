#include "platform/mac/mac_event_monitors.h"

#include "platform/mac/mac_guard.h"
#include "platform/mac/mac_system.h"

namespace brellow::mac {

namespace {

// The event as the taps see it: type and location from its Quartz event.
brellow::CGEvent eventValue(NSEvent* event) {
  brellow::CGEvent value;
  CGEventRef system = event.CGEvent;
  if (!system) return value;
  value.type = static_cast<brellow::CGEventType>(::CGEventGetType(system));
  const CGPoint location = ::CGEventGetLocation(system);
  value.location = GlobalPoint{location.x, location.y};
  value.flags = ::CGEventGetFlags(system);
  value.buttonNumber = ::CGEventGetIntegerValueField(system, kCGMouseEventButtonNumber);
  return value;
}

Subscription subscription(id monitor) {
  if (!monitor) return {};  // refused: an inert subscription
  return Subscription([monitor] { [NSEvent removeMonitor:monitor]; });
}

}  // namespace

Subscription MacEventMonitors::addGlobalMonitor(CGEventMask mask,
                                                std::function<void(const CGEvent&)> handler) {
  if (!handler) return {};
  id monitor =
      [NSEvent addGlobalMonitorForEventsMatchingMask:static_cast<NSEventMask>(mask)
                                             handler:^(NSEvent* event) {
                                               guarded([&] { handler(eventValue(event)); });
                                             }];
  return subscription(monitor);
}

Subscription MacEventMonitors::addLocalMonitor(
    CGEventMask mask, std::function<std::optional<CGEvent>(const CGEvent&)> handler) {
  if (!handler) return {};
  id monitor =
      [NSEvent addLocalMonitorForEventsMatchingMask:static_cast<NSEventMask>(mask)
                                            handler:^NSEvent*(NSEvent* event) {
                                              // Nothing swallows the event; anything else lets it
                                              // through.
                                              const bool through = guarded(true, [&] {
                                                return handler(eventValue(event)).has_value();
                                              });
                                              return through ? event : nil;
                                            }];
  return subscription(monitor);
}

}  // namespace brellow::mac
