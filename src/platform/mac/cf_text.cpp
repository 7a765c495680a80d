#include "platform/mac/cf_text.h"

#include <limits>

namespace brellow::mac {

std::optional<std::string> utf8String(CFStringRef string) {
  if (!string) return std::nullopt;
  // Measure first (a NULL buffer converts without writing), then convert into a buffer of
  // that size: exact, and an embedded NUL survives, which CFStringGetCString and
  // CFStringGetCStringPtr would cut.
  const CFIndex length = CFStringGetLength(string);
  const CFRange all = CFRangeMake(0, length);
  CFIndex bytes = 0;
  if (CFStringGetBytes(string, all, kCFStringEncodingUTF8, 0, false, nullptr, 0, &bytes) != length)
    return std::nullopt;
  std::string text(static_cast<std::size_t>(bytes), '\0');
  CFIndex used = 0;
  if (CFStringGetBytes(string, all, kCFStringEncodingUTF8, 0, false,
                       reinterpret_cast<UInt8*>(text.data()), bytes, &used) != length)
    return std::nullopt;
  text.resize(static_cast<std::size_t>(used));
  return text;
}

std::optional<std::string> utf8StringOf(CFTypeRef value) {
  if (!value || CFGetTypeID(value) != CFStringGetTypeID()) return std::nullopt;
  return utf8String(static_cast<CFStringRef>(value));
}

CFRef<CFStringRef> makeCFString(std::string_view utf8) {
  if (utf8.size() > static_cast<std::size_t>(std::numeric_limits<CFIndex>::max())) return {};
  return CFRef<CFStringRef>::adopt(
      CFStringCreateWithBytes(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(utf8.data()),
                              static_cast<CFIndex>(utf8.size()), kCFStringEncodingUTF8, false));
}

}  // namespace brellow::mac
