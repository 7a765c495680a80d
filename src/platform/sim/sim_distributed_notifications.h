#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "base/dispatch.h"
#include "platform/distributed_notifications.h"

namespace brellow {

// The session's distributed notification center: a post reaches every observer of the name
// on the main queue, a turn of the main loop later, as it would from another process.
class SimDistributedNotifications final : public DistributedNotificationCenter {
 public:
  explicit SimDistributedNotifications(Dispatch& dispatch) : dispatch_(dispatch) {}

  Subscription addObserver(std::string name, std::function<void()> handler) override {
    std::lock_guard lock(state_->mutex);
    const int id = state_->nextId++;
    state_->observers.emplace(id, Observer{std::move(name), std::move(handler)});
    std::weak_ptr<State> weak = state_;
    return Subscription([weak, id] {
      if (auto s = weak.lock()) {
        std::lock_guard lock(s->mutex);
        s->observers.erase(id);
      }
    });
  }

  void post(const std::string& name) override {
    std::weak_ptr<State> weak = state_;
    dispatch_.main().async([weak, name] {
      auto s = weak.lock();
      if (!s) return;
      std::map<int, Observer> observers;
      {
        std::lock_guard lock(s->mutex);
        observers = s->observers;
      }
      for (auto& [id, o] : observers) {
        if (o.name != name) continue;
        bool stillThere;
        {
          std::lock_guard lock(s->mutex);
          stillThere = s->observers.count(id) > 0;
        }
        if (stillThere) o.handler();
      }
    });
  }

 private:
  struct Observer {
    std::string name;
    std::function<void()> handler;
  };
  struct State {
    std::mutex mutex;
    int nextId = 1;
    std::map<int, Observer> observers;
  };
  Dispatch& dispatch_;
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace brellow
