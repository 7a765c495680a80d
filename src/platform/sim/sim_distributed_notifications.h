#pragma once

#include <functional>
#include <memory>
#include <string>

#include "base/dispatch.h"
#include "base/subscriber_list.h"
#include "platform/distributed_notifications.h"

namespace brellow {

// The session's distributed notification center: a post reaches every observer of the name
// on the main queue, a turn of the main loop later, as it would from another process.
class SimDistributedNotifications final : public DistributedNotificationCenter {
 public:
  explicit SimDistributedNotifications(Dispatch& dispatch) : dispatch_(dispatch) {}

  Subscription addObserver(std::string name, std::function<void()> handler) override {
    return state_->observers.add(Observer{std::move(name), std::move(handler)});
  }

  void post(const std::string& name) override {
    std::weak_ptr<State> weak = state_;
    dispatch_.main().async([weak, name] {
      if (auto s = weak.lock()) {
        s->observers.forEach([&](const Observer& o) {
          if (o.name == name) o.handler();
        });
      }
    });
  }

 private:
  struct Observer {
    std::string name;
    std::function<void()> handler;
  };
  // Shared with the queued deliveries, which find it gone once the center is.
  struct State {
    SubscriberList<Observer> observers;
  };
  Dispatch& dispatch_;
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace brellow
