// Text, window-list rows, user-defaults values and bitmaps between Core Foundation and the
// seams' types.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

#include "cf_test_support.h"
#include "platform/mac/bitmap_translation.h"
#include "platform/mac/cf_property_list.h"
#include "platform/mac/cf_text.h"
#include "platform/mac/cf_window_list.h"

namespace brellow::mac {
namespace {

using namespace cf_test;

// Checks four translations against Core Foundation objects built by the helpers: text, window-list
// rows, property-list values and premultiplied bitmaps. The text and property-list tests send
// values out and back and compare them, then feed in input that must give nothing. The window-list
// test builds one row that mixes usable and unusable entries, and the bitmap test works on plain
// bytes, so it needs no NoObjectLeft. Where Core Foundation objects are made, NoObjectLeft is
// declared first so that it checks the count after the handles are gone.
TEST(CFText, Utf8SurvivesTheRoundTripThroughUtf16) {
  NoObjectLeft check;
  // The last text is built with a length of 3 so that the NUL inside it counts; a conversion that
  // stopped at a terminator would give back only "a". Each emoji takes two UTF-16 units.
  const std::string texts[] = {"", "Safari", "微信 — 聊天", "🙂 a 😀", std::string("a\0b", 3)};
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    CFRef<CFStringRef> s = makeCFString(text);
    ASSERT_TRUE(s);
    EXPECT_EQ(utf8String(s.get()), text);
    EXPECT_EQ(utf8StringOf(s.get()), text);
  }
}

TEST(CFText, WhatHasNoTextFormGivesNothing) {
  NoObjectLeft check;
  EXPECT_FALSE(makeCFString("caf\xC3"));       // cut short
  EXPECT_FALSE(makeCFString("\xED\xA0\x80"));  // an encoded surrogate
  EXPECT_EQ(utf8String(nullptr), std::nullopt);
  EXPECT_EQ(utf8StringOf(integer(3).get()), std::nullopt);  // a number is no text
  // 0xDE00 is a low surrogate with no high one before it. Creating a string from raw units accepts
  // it, so the failure has to come from the conversion to UTF-8.
  const UniChar lone[] = {0xDE00, 'x'};
  CFRef<CFStringRef> broken =
      CFRef<CFStringRef>::adopt(CFStringCreateWithCharacters(kCFAllocatorDefault, lone, 2));
  EXPECT_EQ(utf8String(broken.get()), std::nullopt);
}

TEST(CFWindowList, RowsKeepTheirTypesAndLeaveOutWhatTheSeamCannotHold) {
  NoObjectLeft check;
  const UInt8 bytes[] = {1, 2};
  CFRef<CFTypeRef> data = CFRef<CFTypeRef>::adopt(CFDataCreate(kCFAllocatorDefault, bytes, 2));
  // The height is an integer and the other three numbers are floating-point, so the bounds check
  // further down passes only if both forms are accepted.
  CFRef<CFDictionaryRef> bounds = dictionary({{string("X").get(), floating(10).get()},
                                              {string("Y").get(), floating(-20.5).get()},
                                              {string("Width").get(), floating(800).get()},
                                              {string("Height").get(), integer(600).get()}});
  CFRef<CFDictionaryRef> row =
      dictionary({{string("kCGWindowNumber").get(), integer(4242).get()},
                  {string("kCGWindowOwnerPID").get(), integer(501).get()},
                  {string("kCGWindowOwnerName").get(), string("微信").get()},
                  {string("kCGWindowBounds").get(), bounds.get()},
                  {string("kCGWindowIsOnscreen").get(), kCFBooleanTrue},
                  {string("kCGWindowAlpha").get(), floating(1).get()},
                  {string("kCGWindowSharingState").get(), data.get()},  // no form: left out
                  {integer(9).get(), string("a key that is no text").get()}});
  // The string between the rows must be skipped without failing the list: three entries go in and
  // two rows come out.
  CFRef<CFArrayRef> list = array({row.get(), string("not a row").get(), row.get()});

  const CFDictionaryList rows = windowListRows(list.get());
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->size(), 2u);
  const CFDictionary& r = rows->front();
  // Eight entries went in; the data value and the entry whose key is a number are dropped, which
  // leaves six.
  EXPECT_EQ(r.size(), 6u);
  EXPECT_EQ(cfNumber(r, kCGWindowNumber)->asUInt32(), 4242u);
  EXPECT_FALSE(cfNumber(r, kCGWindowNumber)->isFloat);
  // The alpha was stored as a floating-point 1, so the flag has to follow the stored number type
  // and not whether the value is whole.
  EXPECT_TRUE(cfNumber(r, kCGWindowAlpha)->isFloat);
  EXPECT_EQ(cfString(r, kCGWindowOwnerName), "微信");
  EXPECT_EQ(cfBool(r, kCGWindowIsOnscreen), true);
  EXPECT_EQ(cfBounds(r, kCGWindowBounds), GlobalRect(10, -20.5, 800, 600));
  EXPECT_FALSE(r.count("kCGWindowSharingState"));

  EXPECT_FALSE(windowListRows(nullptr)) << "no list is not an empty list";
  EXPECT_TRUE(windowListRows(array({}).get())->empty());
}

TEST(CFPropertyList, DefaultsValuesComeBackAsTheyWereStored) {
  NoObjectLeft check;
  using nlohmann::json;
  // 1 << 53 needs more than 32 bits, so a narrower integer path would lose it. The empty array and
  // empty object must not turn into null or into each other.
  const json values[] = {
      true,
      false,
      0,
      -5,
      std::int64_t{1} << 53,
      1.5,
      "中文 🙂",
      json::array(),
      json::object(),
      json::array({"com.apple.Safari", "com.tencent.xinWeChat"}),
      json{{"a", {{"b", json::array({1, "x", false})}}}},
  };
  for (const json& value : values) {
    SCOPED_TRACE(value.dump());
    CFRef<CFTypeRef> list = propertyList(value);
    ASSERT_TRUE(list);
    const auto back = defaultsValue(list.get());
    ASSERT_TRUE(back);
    // JSON equality holds between 3 and 3.0, so the types are compared separately.
    EXPECT_EQ(*back, value);
    EXPECT_EQ(back->type(), value.type()) << "booleans stay booleans, integers integers";
  }
  // A whole number stored as floating-point stays floating-point.
  EXPECT_TRUE(defaultsValue(floating(3).get())->is_number_float());
  // Past the property list's integers: the nearest floating-point value.
  const auto big = defaultsValue(propertyList(std::numeric_limits<std::uint64_t>::max()).get());
  // The value is 2^64 - 1, while a signed 64-bit integer ends at 2^63 - 1.
  EXPECT_TRUE(big->is_number_float());
}

TEST(CFPropertyList, AValueWithNoFormAnywhereInsideIsAbsentAsAWhole) {
  NoObjectLeft check;
  const UInt8 bytes[] = {0};
  CFRef<CFTypeRef> data = CFRef<CFTypeRef>::adopt(CFDataCreate(kCFAllocatorDefault, bytes, 1));
  EXPECT_EQ(defaultsValue(data.get()), std::nullopt);
  EXPECT_EQ(defaultsValue(array({string("a").get(), data.get()}).get()), std::nullopt);
  // A JSON object can have only text keys, so a number as key leaves the whole dictionary without
  // a form.
  EXPECT_EQ(defaultsValue(dictionary({{integer(1).get(), string("a").get()}}).get()), std::nullopt);
  EXPECT_EQ(defaultsValue(nullptr), std::nullopt);

  // The null pointer becomes a JSON null, which must give no property list.
  EXPECT_FALSE(propertyList(nullptr));
  EXPECT_FALSE(propertyList("caf\xC3"));
  EXPECT_FALSE(propertyList(nlohmann::json::array({"ok", "caf\xC3"})));
  // The nested braces make an object with one entry, so here the broken text is the key rather
  // than a value.
  EXPECT_FALSE(propertyList(nlohmann::json{{"caf\xC3", 1}}));
}

TEST(BitmapTranslation, PremultipliedPixelsBecomeStraightAlphaRowByRow) {
  // Two rows of two pixels, each row padded to 12 bytes.
  const std::uint8_t pixels[] = {
      128, 64,  0,   128, 0,  0,  0,  0,  /* padding */ 9, 9, 9, 9,  //
      255, 255, 255, 255, 10, 20, 30, 51, /* padding */ 9, 9, 9, 9,
  };
  // Each colour becomes colour * 255 / alpha, rounded: at alpha 128, 128 gives 255 and 64 gives
  // 127.5, so 128; at alpha 51 the factor is 5, so 10, 20, 30 become 50, 100, 150. The pixel with
  // alpha 0 stays all zero. The stride of 12 must skip the four padding bytes after each 8 bytes
  // of pixels.
  const ImageRef image = imageFromPremultipliedRGBA(pixels, 2, 2, 12);
  ASSERT_TRUE(image);
  const std::vector<std::uint8_t> expected = {255, 128, 0,   128, 0,  0,   0,   0,
                                              255, 255, 255, 255, 50, 100, 150, 51};
  EXPECT_EQ(image->pixels, expected);
  EXPECT_EQ(image->pointSize, (Size{2, 2}));

  // Two pixels of four bytes fill a stride of 8 exactly, so only the null pointer can be the
  // reason for refusal.
  EXPECT_FALSE(imageFromPremultipliedRGBA(nullptr, 2, 2, 8));
  EXPECT_FALSE(imageFromPremultipliedRGBA(pixels, 0, 2, 8));
  EXPECT_FALSE(imageFromPremultipliedRGBA(pixels, 2, 2, 7));  // shorter than a row
}

}  // namespace
}  // namespace brellow::mac
