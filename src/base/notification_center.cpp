#include "base/notification_center.h"

#include <algorithm>

namespace brellow {

NotificationToken NotificationCenter::addObserver(std::string name, Observer observer) {
  std::lock_guard lock(state_->mutex);
  const std::uint64_t id = state_->nextId++;
  auto next = std::make_shared<std::vector<Entry>>(*state_->entries);
  next->push_back({id, std::move(name), std::make_shared<Observer>(std::move(observer))});
  state_->entries = std::move(next);
  std::weak_ptr<State> weak = state_;
  return NotificationToken([weak, id] {
    auto state = weak.lock();
    if (!state) return;
    std::lock_guard lock(state->mutex);
    auto next = std::make_shared<std::vector<Entry>>(*state->entries);
    std::erase_if(*next, [id](const Entry& e) { return e.id == id; });
    state->entries = std::move(next);
  });
}

bool NotificationCenter::isRegistered(std::uint64_t id) const {
  std::lock_guard lock(state_->mutex);
  const auto& entries = *state_->entries;
  return std::any_of(entries.begin(), entries.end(), [id](const Entry& e) { return e.id == id; });
}

void NotificationCenter::post(const std::string& name, UserInfo userInfo) {
  std::shared_ptr<const std::vector<Entry>> entries;
  {
    std::lock_guard lock(state_->mutex);
    entries = state_->entries;
  }
  const Notification notification{name, std::move(userInfo)};
  for (const auto& entry : *entries) {
    if (!entry.name.empty() && entry.name != name) continue;
    // An observer removed by an earlier observer of this same post is skipped.
    if (!isRegistered(entry.id)) continue;
    (*entry.fn)(notification);
  }
}

}  // namespace brellow
