/*
 * Keeps defaults in one mutex-guarded ordered map and hands out copies from both the lookup and
 * the snapshot, so a caller never holds a reference into the map once the lock is released.
 */
#include "platform/posix/in_memory_user_defaults.h"

#include <nlohmann/json.hpp>

namespace brellow {

InMemoryUserDefaults::InMemoryUserDefaults() = default;
InMemoryUserDefaults::~InMemoryUserDefaults() = default;

std::optional<DefaultsValue> InMemoryUserDefaults::object(std::string_view key) const {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

void InMemoryUserDefaults::set(std::string_view key, DefaultsValue value) {
  std::lock_guard lock(mutex_);
  values_.insert_or_assign(std::string(key), std::move(value));
}

void InMemoryUserDefaults::removeObject(std::string_view key) {
  std::lock_guard lock(mutex_);
  // The lookup takes the string_view without building a string, and an absent key is a no-op.
  if (auto it = values_.find(key); it != values_.end()) values_.erase(it);
}

std::map<std::string, DefaultsValue, std::less<>> InMemoryUserDefaults::snapshot() const {
  std::lock_guard lock(mutex_);
  return values_;
}

}  // namespace brellow
