/*
 * Converts stored JSON values to the type a caller asks for. Each reader fetches a copy through
 * the virtual object(), so a subclass supplies the storage and the conversion rules stay here. A
 * value of the wrong type gives false or nothing.
 */
#include "platform/user_defaults.h"

#include <cctype>
#include <nlohmann/json.hpp>

namespace brellow {

namespace {

// Only the first character after the blanks, one sign and the zeros decides: " +007" stops at 7
// and is true, "-0.5" stops at the point and is false, and "000" runs out of text and is false.
bool textBoolValue(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  while (i < text.size() && text[i] == '0') ++i;
  if (i >= text.size()) return false;
  const char c = text[i];
  return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

}  // namespace

bool defaultsBoolValue(const DefaultsValue& value) {
  if (value.is_boolean()) return value.get<bool>();
  if (value.is_number_integer()) return value.get<std::int64_t>() != 0;
  if (value.is_number_unsigned()) return value.get<std::uint64_t>() != 0;
  if (value.is_number_float()) return value.get<double>() != 0.0;
  if (value.is_string()) return textBoolValue(value.get_ref<const std::string&>());
  return false;
}

bool UserDefaults::hasKey(std::string_view key) const {
  return object(key).has_value();
}

bool UserDefaults::boolForKey(std::string_view key) const {
  auto value = object(key);
  return value && defaultsBoolValue(*value);
}

std::optional<std::string> UserDefaults::stringForKey(std::string_view key) const {
  auto value = object(key);
  if (!value) return std::nullopt;
  if (value->is_string()) return value->get<std::string>();
  // Booleans are not numbers here, so they give nothing, while 5 gives "5".
  if (value->is_number()) return value->dump();
  return std::nullopt;
}

std::optional<std::vector<std::string>> UserDefaults::stringArrayForKey(
    std::string_view key) const {
  auto value = object(key);
  if (!value || !value->is_array()) return std::nullopt;
  std::vector<std::string> result;
  result.reserve(value->size());
  for (const auto& entry : *value) {
    // One entry that is not text rejects the whole list; an empty list still gives an empty
    // vector.
    if (!entry.is_string()) return std::nullopt;
    result.push_back(entry.get<std::string>());
  }
  return result;
}

}  // namespace brellow
