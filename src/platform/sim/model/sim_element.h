#pragma once

// An accessibility element of the simulated session: a name for something in the model
// (an application, one of its windows or buttons, the Dock's list or one of its items),
// never a pointer into it. Reads through a handle whose thing has gone fail cleanly.

#include <sys/types.h>

#include <cstdint>
#include <memory>

#include "platform/accessibility.h"

namespace brellow {

enum class SimElementKind : std::uint8_t {
  application,
  window,
  closeButton,
  minimizeButton,
  dockList,
  dockItem,
};

struct SimElementKey {
  pid_t pid = 0;
  SimElementKind kind = SimElementKind::application;
  std::uint32_t target = 0;  // window number or Dock item index; 0 for the others
  bool operator==(const SimElementKey&) const = default;
};

class SimElement final : public AXUIElement {
 public:
  explicit SimElement(SimElementKey key) : key_(key) {}
  bool isSameElement(const AXUIElement& other) const override {
    auto* o = dynamic_cast<const SimElement*>(&other);
    return o && o->key_ == key_;
  }
  const SimElementKey& key() const { return key_; }

  static AXUIElementRef make(SimElementKey key) { return std::make_shared<SimElement>(key); }
  // The key of an element made by the session; nothing for foreign or null handles.
  static const SimElementKey* keyOf(const AXUIElementRef& element) {
    auto* e = dynamic_cast<const SimElement*>(element.get());
    return e ? &e->key_ : nullptr;
  }

 private:
  SimElementKey key_;
};

}  // namespace brellow
