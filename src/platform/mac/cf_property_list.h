#pragma once

// User-defaults values between property lists (what the preferences system stores) and the
// seam's JSON values: booleans (told from numbers by their type), integers and floating-point
// numbers, strings, arrays, and dictionaries with string keys. A stored value with no JSON
// form anywhere inside it (data, a date, a dictionary with another kind of key, a string
// without a UTF-8 form) reads as absent as a whole, so no part of a value is silently lost.

#include <optional>

#include "platform/mac/cf_ref.h"
#include "platform/user_defaults.h"

namespace brellow::mac {

std::optional<DefaultsValue> defaultsValue(CFTypeRef propertyList);
// Empty for a value with no property-list form (null, a string that is not UTF-8).
CFRef<CFTypeRef> propertyList(const DefaultsValue& value);

}  // namespace brellow::mac
