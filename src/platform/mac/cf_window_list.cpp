/*
 * Copies Core Foundation rows into plain values by mutual recursion: rowAt walks a dictionary's
 * pairs and hands each value to valueOf, which calls rowAt again for a nested dictionary. The
 * depth passed between them bounds that recursion. An empty optional from valueOf makes rowAt drop
 * that key alone, so the rest of the row survives.
 */
#include "platform/mac/cf_window_list.h"

#include <optional>
#include <vector>

#include "platform/mac/cf_text.h"

namespace brellow::mac {

namespace {

// Deeper than any row the window server makes; a limit all the same.
constexpr int kMaximumNesting = 8;

CFDictionary rowAt(CFDictionaryRef row, int depth);

std::optional<CFValue> valueOf(CFTypeRef value, int depth) {
  const CFTypeID type = CFGetTypeID(value);
  if (type == CFBooleanGetTypeID())
    return CFValue(CFBooleanGetValue(static_cast<CFBooleanRef>(value)) != 0);
  if (type == CFNumberGetTypeID()) {
    const auto number = static_cast<CFNumberRef>(value);
    if (CFNumberIsFloatType(number)) {
      double d = 0;
      CFNumberGetValue(number, kCFNumberFloat64Type, &d);
      return CFValue(CFNumber::ofDouble(d));
    }
    std::int64_t i = 0;
    // The call returns false when the number does not fit in 64 signed bits; the value is then
    // dropped rather than kept truncated.
    if (!CFNumberGetValue(number, kCFNumberSInt64Type, &i)) return std::nullopt;
    return CFValue(CFNumber::ofInt(i));
  }
  if (type == CFStringGetTypeID()) {
    if (auto text = utf8String(static_cast<CFStringRef>(value))) return CFValue(std::move(*text));
    return std::nullopt;
  }
  // The outermost row has depth 0, so dictionaries nested one to eight levels below it are
  // converted, and a ninth level is dropped with its key.
  if (type == CFDictionaryGetTypeID() && depth < kMaximumNesting)
    return CFValue(rowAt(static_cast<CFDictionaryRef>(value), depth + 1));
  return std::nullopt;
}

CFDictionary rowAt(CFDictionaryRef row, int depth) {
  CFDictionary result;
  const CFIndex count = CFDictionaryGetCount(row);
  std::vector<const void*> keys(static_cast<std::size_t>(count));
  std::vector<const void*> values(static_cast<std::size_t>(count));
  // Fills both arrays in matching order with borrowed pointers: index i pairs a key with its
  // value, and nothing here is released.
  CFDictionaryGetKeysAndValues(row, keys.data(), values.data());
  for (CFIndex i = 0; i < count; ++i) {
    auto key = utf8StringOf(keys[static_cast<std::size_t>(i)]);
    const void* value = values[static_cast<std::size_t>(i)];
    if (!key || !value) continue;
    if (auto converted = valueOf(value, depth))
      result.insert_or_assign(std::move(*key), std::move(*converted));
  }
  return result;
}

}  // namespace

CFDictionary windowListRow(CFDictionaryRef row) {
  return row ? rowAt(row, 0) : CFDictionary{};
}

CFDictionaryList windowListRows(CFArrayRef list) {
  if (!list) return nullptr;
  auto rows = std::make_shared<std::vector<CFDictionary>>();
  const CFIndex count = CFArrayGetCount(list);
  rows->reserve(static_cast<std::size_t>(count));
  for (CFIndex i = 0; i < count; ++i) {
    const void* entry = CFArrayGetValueAtIndex(list, i);
    if (entry && CFGetTypeID(entry) == CFDictionaryGetTypeID())
      rows->push_back(rowAt(static_cast<CFDictionaryRef>(entry), 0));
  }
  return rows;
}

}  // namespace brellow::mac
