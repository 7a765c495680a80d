#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "base/dispatch.h"
#include "base/subscriber_list.h"
#include "platform/distributed_notifications.h"

namespace brellow {

// The session's distributed notification center: a post reaches the observers of the name on
// the main queue, a turn of the main loop later, as it would from another process. While this
// application's notifications are suspended (it is not the active application; the suspension
// probe says so, and without one it is suspended, as a menu-bar application that was never
// activated), a post reaches only the observers that asked for immediate delivery; the
// coalescing ones get each held name once at applicationBecameActive().
class SimDistributedNotifications final : public DistributedNotificationCenter {
 public:
  explicit SimDistributedNotifications(Dispatch& dispatch) : dispatch_(dispatch) {}

  Subscription addObserver(std::string name, std::function<void()> handler,
                           NotificationSuspension suspension) override {
    return state_->observers.add(Observer{std::move(name), std::move(handler), suspension});
  }

  void post(const std::string& name) override {
    std::weak_ptr<State> weak = state_;
    dispatch_.main().async([weak, name] {
      if (auto s = weak.lock()) s->deliver(name);
    });
  }

  // True while this application's notifications are held. Set once, before any post.
  void setSuspensionProbe(std::function<bool()> suspended) {
    std::lock_guard lock(state_->mutex);
    state_->suspended = std::move(suspended);
  }

  // This application became the active one: the held names reach their coalescing observers,
  // each once, on the main queue.
  void applicationBecameActive() {
    std::weak_ptr<State> weak = state_;
    dispatch_.main().async([weak] {
      if (auto s = weak.lock()) s->deliverHeld();
    });
  }

  // Names held now, in order of their first post.
  std::vector<std::string> heldNames() const {
    std::lock_guard lock(state_->mutex);
    return state_->held;
  }

 private:
  struct Observer {
    std::string name;
    std::function<void()> handler;
    NotificationSuspension suspension = NotificationSuspension::coalesce;
  };
  // Shared with the queued deliveries, which find it gone once the center is.
  struct State {
    SubscriberList<Observer> observers;
    mutable std::mutex mutex;
    std::function<bool()> suspended;  // guarded by mutex; none: always suspended
    std::vector<std::string> held;    // guarded by mutex; each name once

    void deliver(const std::string& name) {
      bool holding = true;
      {
        std::lock_guard lock(mutex);
        if (suspended) holding = suspended();
        if (holding && std::find(held.begin(), held.end(), name) == held.end())
          held.push_back(name);
      }
      observers.forEach([&](const Observer& o) {
        if (o.name == name &&
            (!holding || o.suspension == NotificationSuspension::deliverImmediately))
          o.handler();
      });
    }
    void deliverHeld() {
      std::vector<std::string> names;
      {
        std::lock_guard lock(mutex);
        if (suspended && suspended()) return;  // inactive again before the turn came
        names.swap(held);
      }
      for (const auto& name : names) {
        observers.forEach([&](const Observer& o) {
          if (o.name == name && o.suspension == NotificationSuspension::coalesce) o.handler();
        });
      }
    }
  };
  Dispatch& dispatch_;
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace brellow
