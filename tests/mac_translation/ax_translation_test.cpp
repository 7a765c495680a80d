// Accessibility values and elements between the system's objects and the seam's types.

#include "platform/mac/ax_translation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cf_test_support.h"

namespace brellow::mac {
namespace {

using namespace cf_test;

// Checks the translation of accessibility objects in both directions: axValue reads system
// objects, cfValue writes seam values back, and adoptElement and systemElement move elements
// across. The tests that make Core Foundation objects open with a NoObjectLeft; as the first local
// it is destroyed last, so it counts the live objects only after the other handles have released
// theirs. The cases run from element ownership through round trips to inputs that must give no
// value.
TEST(AXTranslation, ElementsAreOwnedAndComparedByWhatTheyName) {
  NoObjectLeft check;
  const brellow::AXUIElementRef seven = adoptElement(newElement(7));
  const brellow::AXUIElementRef again = adoptElement(newElement(7));
  const brellow::AXUIElementRef eight = adoptElement(newElement(8));
  EXPECT_TRUE(seven->isSameElement(*again));
  EXPECT_FALSE(seven->isSameElement(*eight));
  // A count of 1 shows that adoptElement took over the creator's reference without a retain, and
  // that systemElement lends the pointer without adding one.
  EXPECT_EQ(CFGetRetainCount(systemElement(seven)), 1);
  {
    // An attribute's value is borrowed from its owner: the handles retain what they keep.
    CFRef<CFArrayRef> windows = array({systemElement(seven), systemElement(eight)});
    const auto value = axValue(windows.get());
    ASSERT_TRUE(value);
    const auto& list = std::get<std::vector<brellow::AXUIElementRef>>(*value);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_TRUE(list[0]->isSameElement(*seven));
    EXPECT_EQ(CFGetRetainCount(systemElement(seven)), 3);  // ours, the array's, the list's
  }
  // Leaving the block destroyed the list and then the array, so the count must fall from 3 back to
  // 1.
  EXPECT_EQ(CFGetRetainCount(systemElement(seven)), 1);
  EXPECT_EQ(adoptElement(nullptr), nullptr);
  EXPECT_EQ(systemElement(nullptr), nullptr);
}

TEST(AXTranslation, EachKindOfValueReadsAsTheSeamsTypeAndWritesBack) {
  NoObjectLeft check;
  const brellow::AXUIElementRef element = adoptElement(newElement(3));
  const AXValue values[] = {
      AXValue(std::string("Inbox — 邮件 📬")),
      AXValue(true),
      AXValue(false),
      AXValue(42.5),
      AXValue(GlobalPoint{-1200, 25}),
      AXValue(Size{800, 600}),
      AXValue(AXURL{"/Applications/Safari.app"}),
      AXValue(element),
      AXValue(std::vector<brellow::AXUIElementRef>{element, element}),
      AXValue(std::vector<brellow::AXUIElementRef>{}),
  };
  for (const AXValue& value : values) {
    SCOPED_TRACE(value.index());
    CFRef<CFTypeRef> system = cfValue(value);
    ASSERT_TRUE(system);
    const auto back = axValue(system.get());
    ASSERT_TRUE(back);
    // The index is asserted first because std::get on another alternative would throw instead of
    // reporting a mismatch.
    ASSERT_EQ(back->index(), value.index());
    if (const auto* e = std::get_if<brellow::AXUIElementRef>(&value)) {
      EXPECT_TRUE(std::get<brellow::AXUIElementRef>(*back)->isSameElement(**e));
    } else if (const auto* list = std::get_if<std::vector<brellow::AXUIElementRef>>(&value)) {
      // Only the length is compared here, so the empty list must come back as a list of size 0 and
      // not as no value.
      EXPECT_EQ(std::get<std::vector<brellow::AXUIElementRef>>(*back).size(), list->size());
    } else {
      EXPECT_EQ(*back, value);
    }
  }
  // A whole number the system gives as an integer reads as a number all the same.
  EXPECT_EQ(axValue(integer(3).get()), AXValue(3.0));
}

TEST(AXTranslation, WhatTheSeamCannotHoldIsNoValue) {
  NoObjectLeft check;
  const CGRect rect = {{0, 0}, {10, 10}};
  // Points and sizes translate but a rectangle must not, so the kind inside the AXValue matters,
  // not just its type ID.
  CFRef<CFTypeRef> rectValue = CFRef<CFTypeRef>::adopt(AXValueCreate(kAXValueTypeCGRect, &rect));
  const UInt8 bytes[] = {1};
  CFRef<CFTypeRef> data = CFRef<CFTypeRef>::adopt(CFDataCreate(kCFAllocatorDefault, bytes, 1));
  CFRef<::AXUIElementRef> element = makeElement(5);
  EXPECT_EQ(axValue(rectValue.get()), std::nullopt);
  EXPECT_EQ(axValue(data.get()), std::nullopt);
  // One string among the elements rules out the whole array; the element that fits is not returned
  // alone.
  EXPECT_EQ(axValue(array({element.get(), string("AXButton").get()}).get()), std::nullopt);
  EXPECT_EQ(axValue(nullptr), std::nullopt);
  EXPECT_FALSE(cfValue(AXValue(std::string("caf\xC3"))));
  EXPECT_FALSE(cfValue(AXValue(brellow::AXUIElementRef())));
}

TEST(AXTranslation, StatusesPassThrough) {
  EXPECT_EQ(axError(0), AXError::success);
  EXPECT_EQ(axError(-25204), AXError::cannotComplete);
  EXPECT_EQ(axError(-25212), AXError::noValue);
  EXPECT_EQ(static_cast<std::int32_t>(axError(-25299)), -25299);  // one the seam has no name for
}

}  // namespace
}  // namespace brellow::mac
