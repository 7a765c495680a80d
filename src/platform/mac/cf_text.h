#pragma once

// Text between Core Foundation strings (UTF-16 inside) and the logic's UTF-8.

#include <optional>
#include <string>
#include <string_view>

#include "platform/mac/cf_ref.h"

namespace brellow::mac {

// The UTF-8 form of a string; nothing for NULL or a string holding a lone surrogate (which
// has no UTF-8 form). An embedded NUL is kept.
std::optional<std::string> utf8String(CFStringRef string);
// The same for any object: nothing unless it is a string (an information-dictionary value, an
// attribute, a window-list entry).
std::optional<std::string> utf8StringOf(CFTypeRef value);
// A new string; empty for bytes that are not UTF-8.
CFRef<CFStringRef> makeCFString(std::string_view utf8);

}  // namespace brellow::mac
