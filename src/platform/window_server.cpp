/*
 * Reads numbers, text, flags and rectangles out of window dictionaries, answering nothing when a
 * value is absent, of another type or out of range. The cf readers share one lookup, and the
 * narrower integer readings go through asInt64 before checking their own range.
 */
#include "platform/window_server.h"

#include <cmath>
#include <limits>

namespace brellow {

std::optional<std::int64_t> CFNumber::asInt64() const {
  if (!isFloat) return integer;
  // 3.0 reads as 3, while 3.5, NaN and infinity read as nothing.
  if (!std::isfinite(floating) || std::trunc(floating) != floating) return std::nullopt;
  // Casting a double outside the 64-bit range is undefined behaviour. The limit sits slightly
  // inside 2^63 (about 9.223e18), so the few values between are refused too.
  if (floating < -9.2e18 || floating > 9.2e18) return std::nullopt;
  return static_cast<std::int64_t>(floating);
}

std::optional<std::int32_t> CFNumber::asInt32() const {
  auto v = asInt64();
  if (!v || *v < std::numeric_limits<std::int32_t>::min() ||
      *v > std::numeric_limits<std::int32_t>::max())
    return std::nullopt;
  return static_cast<std::int32_t>(*v);
}

std::optional<std::uint32_t> CFNumber::asUInt32() const {
  auto v = asInt64();
  // Without the sign check, -1 would wrap to 4294967295.
  if (!v || *v < 0 || *v > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  return static_cast<std::uint32_t>(*v);
}

namespace {
// The result points into dict, so it must not outlive that entry.
template <class T>
const T* lookup(const CFDictionary& dict, std::string_view key) {
  auto it = dict.find(key);
  if (it == dict.end()) return nullptr;
  return std::get_if<T>(&it->second.value);
}
}  // namespace

std::optional<bool> cfBool(const CFDictionary& dict, std::string_view key) {
  if (auto* v = lookup<bool>(dict, key)) return *v;
  return std::nullopt;
}

std::optional<CFNumber> cfNumber(const CFDictionary& dict, std::string_view key) {
  if (auto* v = lookup<CFNumber>(dict, key)) return *v;
  return std::nullopt;
}

std::optional<std::string> cfString(const CFDictionary& dict, std::string_view key) {
  if (auto* v = lookup<std::string>(dict, key)) return *v;
  return std::nullopt;
}

// The caller borrows the nested dictionary; the shared pointer held in dict keeps it alive.
const CFDictionary* cfDictionary(const CFDictionary& dict, std::string_view key) {
  auto* v = lookup<std::shared_ptr<const CFDictionary>>(dict, key);
  return v ? v->get() : nullptr;
}

std::optional<GlobalRect> cfBounds(const CFDictionary& dict, std::string_view key) {
  const CFDictionary* bounds = cfDictionary(dict, key);
  if (!bounds) return std::nullopt;
  auto x = cfNumber(*bounds, "X"), y = cfNumber(*bounds, "Y");
  auto w = cfNumber(*bounds, "Width"), h = cfNumber(*bounds, "Height");
  // Presence and type are checked, not size: a zero width passes.
  if (!x || !y || !w || !h) return std::nullopt;
  return GlobalRect(x->asDouble(), y->asDouble(), w->asDouble(), h->asDouble());
}

}  // namespace brellow
