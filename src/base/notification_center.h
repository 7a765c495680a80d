#pragma once

// The in-process notification center: named notifications with a userInfo of typed values.
// Observers are called synchronously on the posting thread, in the order they were added.
// Posting, adding and removing are safe from any thread; an observer removed (or whose token
// is destroyed) is not called by any post that starts afterwards.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>

#include "base/subscriber_list.h"

namespace brellow {

using NotificationValue = std::variant<bool, std::int64_t, double, std::string>;
using UserInfo = std::map<std::string, NotificationValue, std::less<>>;

struct Notification {
  std::string name;
  UserInfo userInfo;

  template <class T>
  std::optional<T> value(std::string_view key) const {
    auto it = userInfo.find(key);
    if (it == userInfo.end()) return std::nullopt;
    if (const T* v = std::get_if<T>(&it->second)) return *v;
    return std::nullopt;
  }
};

// Removing an observer is cancelling its token (or destroying it).
using NotificationToken = Subscription;

class NotificationCenter {
 public:
  using Observer = std::function<void(const Notification&)>;

  NotificationCenter() = default;
  NotificationCenter(const NotificationCenter&) = delete;
  NotificationCenter& operator=(const NotificationCenter&) = delete;

  // An empty name observes every notification.
  [[nodiscard]] NotificationToken addObserver(std::string name, Observer observer);
  void post(const std::string& name, UserInfo userInfo = {});
  // Observers registered now (a long run checks they do not pile up).
  std::size_t observerCount() const { return observers_.size(); }

 private:
  struct Entry {
    std::string name;  // empty: every notification
    Observer observer;
  };
  SubscriberList<Entry> observers_;
};

}  // namespace brellow
