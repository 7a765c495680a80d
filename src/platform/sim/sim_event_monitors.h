#pragma once

// Application event monitors on a simulated session. The scenario driver hands them the
// mouse events that passed the taps: presses on this application's own floating windows go
// to the local monitors (which may swallow them), every other event to the global ones.
// Handlers run on the calling (main) thread, in the order they were added; a handler removed
// meanwhile is not called.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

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
  struct Monitor {
    bool global;
    CGEventMask mask;
    std::function<void(const CGEvent&)> globalHandler;
    std::function<std::optional<CGEvent>(const CGEvent&)> localHandler;
  };
  struct Registry {
    std::mutex mutex;
    std::uint64_t nextId = 1;
    std::map<std::uint64_t, std::shared_ptr<Monitor>> monitors;
  };
  Subscription add(std::shared_ptr<Monitor> monitor);
  std::vector<std::pair<std::uint64_t, std::shared_ptr<Monitor>>> matching(bool global,
                                                                           CGEventType type);
  bool isRegistered(std::uint64_t id);

  std::shared_ptr<Registry> registry_ = std::make_shared<Registry>();
};

}  // namespace brellow
