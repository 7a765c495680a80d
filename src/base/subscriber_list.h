#pragma once

// The one registry of subscribers in the system (observable values, the notification center,
// event monitors, distributed notifications): entries added from any thread, each with a
// Subscription that removes it, and a walk over the entries that calls back outside the lock.
//
// The rules every user relies on:
//  - forEach sees the entries present when it starts, in the order they were added;
//  - an entry cancelled before its turn comes (by an earlier callback of the same walk, or by
//    another thread) is skipped; a callback already running is not waited for;
//  - callbacks may add and cancel entries, and walks may nest (a callback that notifies);
//  - a Subscription may outlive the list: cancelling it then does nothing.

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "base/subscription.h"

namespace brellow {

template <class Entry>
class SubscriberList {
 public:
  SubscriberList() = default;
  SubscriberList(const SubscriberList&) = delete;
  SubscriberList& operator=(const SubscriberList&) = delete;

  [[nodiscard]] Subscription add(Entry entry) {
    auto node = std::make_shared<Node>(std::move(entry));
    {
      std::lock_guard lock(state_->mutex);
      auto next = std::make_shared<Nodes>(*state_->nodes);
      next->push_back(node);
      state_->nodes = std::move(next);
    }
    std::weak_ptr<State> weakState = state_;
    std::weak_ptr<Node> weakNode = node;
    return Subscription([weakState, weakNode] {
      auto node = weakNode.lock();
      if (!node) return;
      node->active.store(false, std::memory_order_release);
      auto state = weakState.lock();
      if (!state) return;
      std::lock_guard lock(state->mutex);
      auto next = std::make_shared<Nodes>(*state->nodes);
      std::erase(*next, node);
      state->nodes = std::move(next);
    });
  }

  // Calls `visit(entry)` for each entry present now and not cancelled by the time its turn
  // comes. The entries are immutable while listed, so `visit` gets them by const reference.
  template <class Visit>
  void forEach(Visit&& visit) const {
    std::shared_ptr<const Nodes> nodes;
    {
      std::lock_guard lock(state_->mutex);
      nodes = state_->nodes;
    }
    for (const auto& node : *nodes) {
      if (node->active.load(std::memory_order_acquire)) visit(node->entry);
    }
  }

  std::size_t size() const {
    std::lock_guard lock(state_->mutex);
    return state_->nodes->size();
  }
  bool empty() const { return size() == 0; }

 private:
  struct Node {
    explicit Node(Entry e) : entry(std::move(e)) {}
    const Entry entry;
    std::atomic<bool> active{true};
  };
  using Nodes = std::vector<std::shared_ptr<Node>>;
  struct State {
    std::mutex mutex;
    std::shared_ptr<const Nodes> nodes = std::make_shared<const Nodes>();
  };

  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace brellow
