/*
 * Keeps two lists of handlers, each with an event mask, and runs events past them. Global handlers
 * only observe, while local ones form a chain in which each matching handler gets what the one
 * before it returned, until one returns nothing.
 */
#include "platform/sim/seams/sim_event_monitors.h"

namespace brellow {

Subscription SimEventMonitors::addGlobalMonitor(CGEventMask mask,
                                                std::function<void(const CGEvent&)> handler) {
  return global_.add(GlobalMonitor{mask, std::move(handler)});
}

Subscription SimEventMonitors::addLocalMonitor(
    CGEventMask mask, std::function<std::optional<CGEvent>(const CGEvent&)> handler) {
  return local_.add(LocalMonitor{mask, std::move(handler)});
}

void SimEventMonitors::deliverGlobal(const CGEvent& event) {
  global_.forEach([&](const GlobalMonitor& m) {
    if (m.mask & eventMaskBit(event.type)) m.handler(event);
  });
}

std::optional<CGEvent> SimEventMonitors::deliverLocal(const CGEvent& event) {
  // Works on a copy, so the caller's event stays as it was; if no monitor matches, that copy comes
  // back unchanged.
  std::optional<CGEvent> current = event;
  local_.forEach([&](const LocalMonitor& m) {
    // Once one monitor swallowed the event, the later ones never see it.
    if (current && (m.mask & eventMaskBit(event.type))) current = m.handler(*current);
  });
  return current;
}

std::size_t SimEventMonitors::globalMonitorCount() const {
  return global_.size();
}

std::size_t SimEventMonitors::localMonitorCount() const {
  return local_.size();
}

}  // namespace brellow
