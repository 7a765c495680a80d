#pragma once

// A user-defaults domain held in memory, for tests and hosts that keep nothing.

#include <map>
#include <mutex>
#include <string>

#include "platform/user_defaults.h"

namespace brellow {

class InMemoryUserDefaults final : public UserDefaults {
 public:
  InMemoryUserDefaults();
  ~InMemoryUserDefaults() override;  // where the JSON values are complete
  std::optional<DefaultsValue> object(std::string_view key) const override;
  void set(std::string_view key, DefaultsValue value) override;
  void removeObject(std::string_view key) override;
  std::map<std::string, DefaultsValue, std::less<>> snapshot() const;

 private:
  mutable std::mutex mutex_;
  std::map<std::string, DefaultsValue, std::less<>> values_;
};

}  // namespace brellow
