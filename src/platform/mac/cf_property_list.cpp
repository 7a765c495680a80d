#include "platform/mac/cf_property_list.h"

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/mac/cf_text.h"

namespace brellow::mac {

namespace {

// As deep as a JSON settings file may nest.
constexpr int kMaximumNesting = 128;

std::optional<DefaultsValue> valueAt(CFTypeRef value, int depth) {
  if (!value || depth > kMaximumNesting) return std::nullopt;
  const CFTypeID type = CFGetTypeID(value);
  if (type == CFBooleanGetTypeID())
    return DefaultsValue(CFBooleanGetValue(static_cast<CFBooleanRef>(value)) != 0);
  if (type == CFNumberGetTypeID()) {
    const auto number = static_cast<CFNumberRef>(value);
    std::int64_t i = 0;
    if (!CFNumberIsFloatType(number) && CFNumberGetValue(number, kCFNumberSInt64Type, &i))
      return DefaultsValue(i);
    double d = 0;
    CFNumberGetValue(number, kCFNumberFloat64Type, &d);
    return DefaultsValue(d);
  }
  if (type == CFStringGetTypeID()) {
    auto text = utf8String(static_cast<CFStringRef>(value));
    if (!text) return std::nullopt;
    return DefaultsValue(std::move(*text));
  }
  if (type == CFArrayGetTypeID()) {
    const auto array = static_cast<CFArrayRef>(value);
    DefaultsValue result = DefaultsValue::array();
    for (CFIndex i = 0, n = CFArrayGetCount(array); i < n; ++i) {
      auto entry = valueAt(CFArrayGetValueAtIndex(array, i), depth + 1);
      if (!entry) return std::nullopt;
      result.push_back(std::move(*entry));
    }
    return result;
  }
  if (type == CFDictionaryGetTypeID()) {
    const auto dictionary = static_cast<CFDictionaryRef>(value);
    const CFIndex count = CFDictionaryGetCount(dictionary);
    std::vector<const void*> keys(static_cast<std::size_t>(count));
    std::vector<const void*> values(static_cast<std::size_t>(count));
    CFDictionaryGetKeysAndValues(dictionary, keys.data(), values.data());
    DefaultsValue result = DefaultsValue::object();
    for (std::size_t i = 0; i < keys.size(); ++i) {
      auto key = utf8StringOf(keys[i]);
      auto entry = valueAt(values[i], depth + 1);
      if (!key || !entry) return std::nullopt;
      result[*key] = std::move(*entry);
    }
    return result;
  }
  return std::nullopt;  // data, dates and anything else
}

CFRef<CFTypeRef> adopted(CFTypeRef ref) {
  return CFRef<CFTypeRef>::adopt(ref);
}

CFRef<CFTypeRef> number(std::int64_t i) {
  return adopted(CFNumberCreate(kCFAllocatorDefault, kCFNumberSInt64Type, &i));
}
CFRef<CFTypeRef> number(double d) {
  return adopted(CFNumberCreate(kCFAllocatorDefault, kCFNumberFloat64Type, &d));
}

CFRef<CFTypeRef> listAt(const DefaultsValue& value, int depth) {
  if (depth > kMaximumNesting) return {};
  switch (value.type()) {
    case nlohmann::json::value_t::boolean:
      return CFRef<CFTypeRef>::retain(value.get<bool>() ? kCFBooleanTrue : kCFBooleanFalse);
    case nlohmann::json::value_t::number_integer:
      return number(value.get<std::int64_t>());
    case nlohmann::json::value_t::number_unsigned: {
      const auto u = value.get<std::uint64_t>();
      if (u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        return number(static_cast<std::int64_t>(u));
      return number(static_cast<double>(u));  // past a property list's integers
    }
    case nlohmann::json::value_t::number_float:
      return number(value.get<double>());
    case nlohmann::json::value_t::string: {
      CFRef<CFStringRef> text = makeCFString(value.get_ref<const std::string&>());
      return CFRef<CFTypeRef>::retain(text.get());
    }
    case nlohmann::json::value_t::array: {
      std::vector<CFRef<CFTypeRef>> owners;
      std::vector<const void*> entries;
      for (const auto& entry : value) {
        owners.push_back(listAt(entry, depth + 1));
        if (!owners.back()) return {};
        entries.push_back(owners.back().get());
      }
      return adopted(CFArrayCreate(kCFAllocatorDefault, entries.data(),
                                   static_cast<CFIndex>(entries.size()), &kCFTypeArrayCallBacks));
    }
    case nlohmann::json::value_t::object: {
      std::vector<CFRef<CFStringRef>> keyOwners;
      std::vector<CFRef<CFTypeRef>> valueOwners;
      std::vector<const void*> keys, values;
      for (const auto& [key, entry] : value.items()) {
        CFRef<CFStringRef> k = makeCFString(key);
        CFRef<CFTypeRef> v = listAt(entry, depth + 1);
        if (!k || !v) return {};
        keys.push_back(k.get());
        values.push_back(v.get());
        keyOwners.push_back(std::move(k));
        valueOwners.push_back(std::move(v));
      }
      return adopted(CFDictionaryCreate(
          kCFAllocatorDefault, keys.data(), values.data(), static_cast<CFIndex>(keys.size()),
          &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks));
    }
    default:
      return {};  // null, binary
  }
}

}  // namespace

std::optional<DefaultsValue> defaultsValue(CFTypeRef propertyList) {
  return valueAt(propertyList, 0);
}

CFRef<CFTypeRef> propertyList(const DefaultsValue& value) {
  return listAt(value, 0);
}

}  // namespace brellow::mac
