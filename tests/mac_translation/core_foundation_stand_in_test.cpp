// The stand-in behaves as Apple documents Core Foundation, failures included: the
// translation tests are worth only as much as that.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "cf_test_support.h"

namespace brellow::mac {
namespace {

using namespace cf_test;

// Checks strings in both directions: lengths come from the UTF-16 form, so 中文 counts 2 although it
// takes six bytes of UTF-8, and malformed bytes yield NULL instead of a repaired string.
TEST(CoreFoundationStandIn, StringLengthsCountUtf16UnitsAndBytesMustBeUtf8) {
  EXPECT_EQ(CFStringGetLength(string("abc").get()), 3);
  EXPECT_EQ(CFStringGetLength(string("中文").get()), 2);
  EXPECT_EQ(CFStringGetLength(string("a😀").get()), 3);  // the emoji is a surrogate pair

  struct Case {
    const char* title;
    std::string bytes;
  };
  // Each entry breaks one rule of UTF-8: C0 AF spells U+002F in two bytes, F4 90 80 80 would
  // decode to U+110000, and E4 B8 lacks the third byte of 中. The last shows that a valid start
  // does not save the rest.
  const Case invalid[] = {
      {"a lone continuation byte", "\x80"},
      {"an overlong slash", "\xC0\xAF"},
      {"an encoded surrogate", "\xED\xA0\x80"},
      {"past U+10FFFF", "\xF4\x90\x80\x80"},
      {"cut short", "\xE4\xB8"},
      {"a byte that never starts UTF-8", "ok\xFF"},
  };
  for (const Case& c : invalid) {
    SCOPED_TRACE(c.title);
    EXPECT_EQ(
        CFStringCreateWithBytes(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(c.bytes.data()),
                                static_cast<CFIndex>(c.bytes.size()), kCFStringEncodingUTF8, false),
        nullptr);
  }
}

TEST(CoreFoundationStandIn, GetCStringNeedsRoomForTheTextAndItsTerminator) {
  // Declared first so that it is destroyed last, after the references below have let go of their
  // objects.
  NoObjectLeft check;
  CFRef<CFStringRef> s = string("中a");  // four bytes of UTF-8
  char buffer[8];
  // With no zero byte left in the buffer, the later comparison passes only if the call writes the
  // terminator itself.
  std::memset(buffer, 'x', sizeof buffer);
  // The text takes 3 + 1 bytes, so 4 leaves no room for the NUL and 5 is the smallest size that
  // works.
  EXPECT_FALSE(CFStringGetCString(s.get(), buffer, 4, kCFStringEncodingUTF8));
  EXPECT_TRUE(CFStringGetCString(s.get(), buffer, 5, kCFStringEncodingUTF8));
  EXPECT_STREQ(buffer, "中a");
  EXPECT_GE(CFStringGetMaximumSizeForEncoding(CFStringGetLength(s.get()), kCFStringEncodingUTF8),
            4);

  const UniChar lone[] = {'a', 0xD83D};  // half an emoji
  CFRef<CFStringRef> broken =
      CFRef<CFStringRef>::adopt(CFStringCreateWithCharacters(kCFAllocatorDefault, lone, 2));
  EXPECT_FALSE(CFStringGetCString(broken.get(), buffer, sizeof buffer, kCFStringEncodingUTF8));
  CFIndex used = 0;
  EXPECT_EQ(CFStringGetBytes(broken.get(), CFRangeMake(0, 2), kCFStringEncodingUTF8, 0, false,
                             nullptr, 0, &used),
            1);  // stops before what it cannot convert
  EXPECT_EQ(used, 1);
}

TEST(CoreFoundationStandIn, ContainersRetainWhatTheyHoldAndReleaseItWithThemselves) {
  NoObjectLeft check;
  CFRef<CFStringRef> key = string("k");
  CFRef<CFNumberRef> value = integer(7);
  EXPECT_EQ(CFGetRetainCount(value.get()), 1);
  {
    CFRef<CFDictionaryRef> d = dictionary({{key.get(), value.get()}});
    CFRef<CFArrayRef> a = array({value.get(), d.get()});
    // One count each for the local reference, the dictionary and the array; leaving the block must
    // bring it back to 1.
    EXPECT_EQ(CFGetRetainCount(value.get()), 3);
    EXPECT_EQ(CFDictionaryGetValue(d.get(), string("k").get()), value.get());  // equal, not same
    EXPECT_EQ(CFDictionaryGetValue(d.get(), string("K").get()), nullptr);
  }
  EXPECT_EQ(CFGetRetainCount(value.get()), 1);
  EXPECT_TRUE(CFEqual(makeElement(3).get(), makeElement(3).get()));
  EXPECT_FALSE(CFEqual(makeElement(3).get(), makeElement(4).get()));
}

TEST(CoreFoundationStandIn, ANumberReadAsAnotherTypeSaysWhetherItFitExactly) {
  NoObjectLeft check;
  std::int64_t i = 0;
  std::int32_t small = 0;
  double d = 0;
  // False does not mean untouched: 3.5 is still stored, cut to 3.
  EXPECT_FALSE(CFNumberGetValue(floating(3.5).get(), kCFNumberSInt64Type, &i));
  EXPECT_EQ(i, 3);
  EXPECT_TRUE(CFNumberGetValue(floating(-2).get(), kCFNumberSInt64Type, &i));
  EXPECT_EQ(i, -2);
  // 2^40 is beyond 32 bits; only the answer is checked here, not what was stored.
  EXPECT_FALSE(CFNumberGetValue(integer(std::int64_t{1} << 40).get(), kCFNumberSInt32Type, &small));
  EXPECT_TRUE(CFNumberGetValue(integer(-5).get(), kCFNumberFloat64Type, &d));
  EXPECT_EQ(d, -5);
  EXPECT_FALSE(CFNumberIsFloatType(integer(1).get()));
  // The type follows how the number was made, not whether its value is whole.
  EXPECT_TRUE(CFNumberIsFloatType(floating(1).get()));
}

using CoreFoundationStandInDeathTest = ::testing::Test;

TEST(CoreFoundationStandInDeathTest, UsingAReleasedObjectStopsAtOnce) {
  // This style runs the test binary afresh for each death check instead of continuing in a forked
  // copy.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        CFStringRef s = string("x").get();  // the owner released it at the end of the line
        CFGetTypeID(s);
      },
      "not alive");
  EXPECT_DEATH(CFRelease(nullptr), "NULL object");
}

}  // namespace
}  // namespace brellow::mac
