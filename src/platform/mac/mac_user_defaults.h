#pragma once

// The application's user-defaults domain through Core Foundation's preferences (the same
// store NSUserDefaults reads): values convert between JSON and property lists
// (cf_property_list.h). Setting null removes the key, as a nil object does; a value with no
// property-list form is not stored. Each write is synchronized at once. Any thread.

#include "platform/user_defaults.h"

namespace brellow::mac {

class MacUserDefaults final : public UserDefaults {
 public:
  std::optional<DefaultsValue> object(std::string_view key) const override;
  void set(std::string_view key, DefaultsValue value) override;
  void removeObject(std::string_view key) override;
};

}  // namespace brellow::mac
