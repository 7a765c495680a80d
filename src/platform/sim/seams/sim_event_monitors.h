#pragma once

// Application event monitors on a simulated session. The scenario driver hands them the
// mouse events that passed the taps: presses on this application's own floating windows go
// to the local monitors (which may swallow them), every other event to the global ones.
// Handlers run on the calling (main) thread, in the order they were added; a handler removed
// meanwhile is not called.

#include <functional>
#include <optional>

#include "base/subscriber_list.h"
#include "platform/event_monitors.h"

namespace brellow {

class SimEventMonitors final : public EventMonitors {
 public:
  Subscription addGlobalMonitor(CGEventMask mask,
                                std::function<void(const CGEvent&)> handler) override;
  Subscription addLocalMonitor(
      CGEventMask mask, std::function<std::optional<CGEvent>(const CGEvent&)> handler) override;

  void deliverGlobal(const CGEvent& event);
  // What remains of the event after the local monitors; nothing when one swallowed it.
  std::optional<CGEvent> deliverLocal(const CGEvent& event);
  std::size_t globalMonitorCount() const;
  std::size_t localMonitorCount() const;

 private:
  struct GlobalMonitor {
    CGEventMask mask;
    std::function<void(const CGEvent&)> handler;
  };
  struct LocalMonitor {
    CGEventMask mask;
    std::function<std::optional<CGEvent>(const CGEvent&)> handler;
  };
  SubscriberList<GlobalMonitor> global_;
  SubscriberList<LocalMonitor> local_;
};

}  // namespace brellow
