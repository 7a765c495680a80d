#pragma once

// What the translation tests need beyond Core Foundation's own calls, on the stand-in here
// and on the system's Core Foundation on a Mac (tests/mac runs the same tests there).

#include <gtest/gtest.h>

#include "platform/mac/cf_ref.h"

namespace brellow::mac::cf_test {

// A new accessibility element the caller owns (an application's, on a Mac); two made with the
// same number are CFEqual.
inline ::AXUIElementRef newElement(int number) {
#if defined(__APPLE__) && !defined(BRELLOW_CF_STAND_IN)
  return AXUIElementCreateApplication(number);
#else
  return cf_stand_in::createElement(number);
#endif
}
inline CFRef<::AXUIElementRef> makeElement(int number) {
  return CFRef<::AXUIElementRef>::adopt(newElement(number));
}

// Fails the test when objects made during its life are still alive at its end (the stand-in
// counts them; the system's Core Foundation keeps caches of its own, so there only the
// retain counts the tests read themselves are checked).
class NoObjectLeft {
 public:
  NoObjectLeft() : before_(live()) {}
  ~NoObjectLeft() { EXPECT_EQ(live(), before_) << "Core Foundation objects left alive"; }

 private:
  static long live() {
#if defined(__APPLE__) && !defined(BRELLOW_CF_STAND_IN)
    return 0;
#else
    return cf_stand_in::liveObjects();
#endif
  }
  long before_;
};

inline CFRef<CFStringRef> string(const char* utf8) {
  return CFRef<CFStringRef>::adopt(CFStringCreateWithBytes(
      kCFAllocatorDefault, reinterpret_cast<const UInt8*>(utf8),
      static_cast<CFIndex>(std::char_traits<char>::length(utf8)), kCFStringEncodingUTF8, false));
}

inline CFRef<CFNumberRef> integer(std::int64_t v) {
  return CFRef<CFNumberRef>::adopt(CFNumberCreate(kCFAllocatorDefault, kCFNumberSInt64Type, &v));
}

inline CFRef<CFNumberRef> floating(double v) {
  return CFRef<CFNumberRef>::adopt(CFNumberCreate(kCFAllocatorDefault, kCFNumberFloat64Type, &v));
}

inline CFRef<CFArrayRef> array(std::initializer_list<CFTypeRef> values) {
  std::vector<const void*> entries(values.begin(), values.end());
  return CFRef<CFArrayRef>::adopt(CFArrayCreate(kCFAllocatorDefault, entries.data(),
                                                static_cast<CFIndex>(entries.size()),
                                                &kCFTypeArrayCallBacks));
}

inline CFRef<CFDictionaryRef> dictionary(
    std::initializer_list<std::pair<CFTypeRef, CFTypeRef>> entries) {
  std::vector<const void*> keys, values;
  for (const auto& [k, v] : entries) {
    keys.push_back(k);
    values.push_back(v);
  }
  return CFRef<CFDictionaryRef>::adopt(CFDictionaryCreate(
      kCFAllocatorDefault, keys.data(), values.data(), static_cast<CFIndex>(keys.size()),
      &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks));
}

}  // namespace brellow::mac::cf_test
