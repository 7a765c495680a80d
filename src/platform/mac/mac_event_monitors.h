#pragma once

// AppKit's event monitors: global ones see other applications' mouse events (no permission
// is needed for mouse events), local ones this application's own and may swallow them. The
// mask's mouse bits are the event types' numbers, so it passes through.

#include "platform/event_monitors.h"

namespace brellow::mac {

class MacEventMonitors final : public EventMonitors {
 public:
  Subscription addGlobalMonitor(CGEventMask mask,
                                std::function<void(const CGEvent&)> handler) override;
  Subscription addLocalMonitor(
      CGEventMask mask, std::function<std::optional<CGEvent>(const CGEvent&)> handler) override;
};

}  // namespace brellow::mac
