/*
 * Turns one window-server dictionary into typed fields and then judges those fields by two sets of
 * thresholds. The reader rejects nothing itself: a bad entry leaves fields unset or empty, and the
 * two predicates decide what an absence means.
 */
#include "windows/window_list_row.h"

#include <variant>

namespace brellow {

namespace {

std::string_view textAt(const CFDictionary& entry, std::string_view key) {
  auto it = entry.find(key);
  if (it == entry.end()) return {};
  const auto* text = std::get_if<std::string>(&it->second.value);
  return text ? std::string_view(*text) : std::string_view();
}

}  // namespace

WindowListRow readWindowListRow(const CFDictionary& entry) {
  WindowListRow row;
  if (auto owner = cfNumber(entry, kCGWindowOwnerPID)) row.ownerPID = owner->asInt32();
  if (auto number = cfNumber(entry, kCGWindowNumber)) row.number = number->asUInt32();
  row.bounds = cfBounds(entry, kCGWindowBounds);
  if (auto layer = cfNumber(entry, kCGWindowLayer)) row.layer = layer->asInt64();
  if (auto alpha = cfNumber(entry, kCGWindowAlpha)) row.alpha = alpha->asDouble();
  row.isOnscreen = cfBool(entry, kCGWindowIsOnscreen).value_or(false);
  row.name = textAt(entry, kCGWindowName);
  row.ownerName = textAt(entry, kCGWindowOwnerName);
  return row;
}

namespace {

bool largeEnough(const GlobalRect& bounds) {
  return bounds.width() >= kMinimumWindowSide && bounds.height() >= kMinimumWindowSide;
}

}  // namespace

bool showsApplicationContent(const WindowListRow& row) {
  // An empty optional compares unequal to 0, so a missing layer is refused here without a test of
  // its own.
  return row.ownerPID && row.bounds && row.layer == 0 && row.alpha &&
         *row.alpha > kMinimumWindowAlpha && largeEnough(*row.bounds);
}

bool mayBeOrdinaryWindow(const WindowListRow& row) {
  // Presence is tested first because an empty layer compared directly with 0 would be refused; a
  // 100×99 window fails on height alone.
  return row.bounds && largeEnough(*row.bounds) && (!row.layer || *row.layer == 0) &&
         (!row.alpha || *row.alpha >= kMinimumWindowAlpha);
}

}  // namespace brellow
