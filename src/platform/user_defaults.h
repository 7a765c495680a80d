#pragma once

// The application's user-defaults domain: typed values (booleans, numbers, text, lists,
// dictionaries) under text keys. The typed readers apply the platform's conversion rules, so
// a value of an unexpected type reads the way it would on macOS. Values are JSON values; this
// header needs only the library's forward declarations, so the full library stays out of the
// many files that include it.

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brellow {

using DefaultsValue = nlohmann::json;

class UserDefaults {
 public:
  virtual ~UserDefaults() = default;
  // The stored value, or nothing when the key is absent. Safe from any thread.
  virtual std::optional<DefaultsValue> object(std::string_view key) const = 0;
  virtual void set(std::string_view key, DefaultsValue value) = 0;
  virtual void removeObject(std::string_view key) = 0;

  // Absent → false; boolean as is; number → non-zero; text → the platform's text rule
  // (optional blanks, sign and zeros, then one of Y y T t 1-9 means true); anything else false.
  bool boolForKey(std::string_view key) const;
  // Text as is; a number is written out as text; anything else → nothing.
  std::optional<std::string> stringForKey(std::string_view key) const;
  // A list whose entries are all text; anything else → nothing.
  std::optional<std::vector<std::string>> stringArrayForKey(std::string_view key) const;
  bool hasKey(std::string_view key) const;
};

// Reads a stored value as a boolean by the rules above.
bool defaultsBoolValue(const DefaultsValue& value);

}  // namespace brellow
