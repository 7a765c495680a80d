/*
 * Keeps the monitors in one registry under a mutex and runs the matching ones for each delivered
 * event. A delivery copies the matching entries under the lock and calls their handlers after
 * releasing it, so a handler may add or remove monitors without deadlocking. Each entry is looked
 * up again just before its call, which is how a removal by an earlier handler takes effect; a
 * monitor added during a delivery waits for the next event. Subscriptions refer to the registry
 * weakly and do nothing once it is gone.
 */
#include "platform/sim/sim_event_monitors.h"

namespace brellow {

Subscription SimEventMonitors::add(std::shared_ptr<Monitor> monitor) {
  std::lock_guard lock(registry_->mutex);
  const std::uint64_t id = registry_->nextId++;
  registry_->monitors.emplace(id, std::move(monitor));
  std::weak_ptr<Registry> weak = registry_;
  return Subscription([weak, id] {
    if (auto r = weak.lock()) {
      // Locals are destroyed in reverse order, so declaring this before the lock makes the unlock
      // come first. A destructor of something the handler captured could otherwise re-enter the
      // registry and block on the mutex this thread holds.
      std::shared_ptr<Monitor> released;  // destroyed outside the lock
      std::lock_guard lock(r->mutex);
      auto it = r->monitors.find(id);
      if (it == r->monitors.end()) return;
      released = std::move(it->second);
      r->monitors.erase(it);
    }
  });
}

Subscription SimEventMonitors::addGlobalMonitor(CGEventMask mask,
                                                std::function<void(const CGEvent&)> handler) {
  return add(std::make_shared<Monitor>(Monitor{true, mask, std::move(handler), nullptr}));
}

Subscription SimEventMonitors::addLocalMonitor(
    CGEventMask mask, std::function<std::optional<CGEvent>(const CGEvent&)> handler) {
  return add(std::make_shared<Monitor>(Monitor{false, mask, nullptr, std::move(handler)}));
}

std::vector<std::pair<std::uint64_t, std::shared_ptr<SimEventMonitors::Monitor>>>
SimEventMonitors::matching(bool global, CGEventType type) {
  std::lock_guard lock(registry_->mutex);
  std::vector<std::pair<std::uint64_t, std::shared_ptr<Monitor>>> result;
  // Ids only grow and the map iterates by key, so the result is in the order the monitors were
  // added.
  for (const auto& [id, m] : registry_->monitors)
    if (m->global == global && (m->mask & eventMaskBit(type))) result.emplace_back(id, m);
  return result;
}

bool SimEventMonitors::isRegistered(std::uint64_t id) {
  std::lock_guard lock(registry_->mutex);
  return registry_->monitors.count(id) > 0;
}

void SimEventMonitors::deliverGlobal(const CGEvent& event) {
  for (const auto& [id, m] : matching(true, event.type))
    if (isRegistered(id)) m->globalHandler(event);
}

std::optional<CGEvent> SimEventMonitors::deliverLocal(const CGEvent& event) {
  std::optional<CGEvent> current = event;
  for (const auto& [id, m] : matching(false, event.type)) {
    if (!isRegistered(id)) continue;
    // Each monitor receives what the previous one returned, but the list was chosen by the
    // original event's type, so a changed type does not change who is called.
    current = m->localHandler(*current);
    if (!current) return std::nullopt;
  }
  return current;
}

std::size_t SimEventMonitors::globalMonitorCount() const {
  std::lock_guard lock(registry_->mutex);
  std::size_t n = 0;
  for (const auto& [id, m] : registry_->monitors) n += m->global;
  return n;
}

std::size_t SimEventMonitors::localMonitorCount() const {
  std::lock_guard lock(registry_->mutex);
  std::size_t n = 0;
  for (const auto& [id, m] : registry_->monitors) n += !m->global;
  return n;
}

}  // namespace brellow
