/*
 * Observers of all names share one list, and each post walks it whole, filtering by name.
 */
#include "base/notification_center.h"

namespace brellow {

NotificationToken NotificationCenter::addObserver(std::string name, Observer observer) {
  return observers_.add(Entry{std::move(name), std::move(observer)});
}

void NotificationCenter::post(const std::string& name, UserInfo userInfo) {
  const Notification notification{name, std::move(userInfo)};
  observers_.forEach([&](const Entry& entry) {
    // A post with an empty name reaches only the catch-all observers.
    if (entry.name.empty() || entry.name == name) entry.observer(notification);
  });
}

}  // namespace brellow
