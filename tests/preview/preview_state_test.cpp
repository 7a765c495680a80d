/*
 * Pins the exact text form of hidden, showing and peeking states, quotes and argument labels
 * included, and checks that equality takes in the payload.
 */
#include "preview/preview_state.h"

#include <gtest/gtest.h>

namespace brellow {
namespace {

TEST(PreviewState, TextFormsAndEquality) {
  EXPECT_EQ(PreviewState::hidden().textForm(), "hidden");
  EXPECT_EQ(PreviewState::showing("com.apple.Safari").textForm(),
            "showing(appBundleId: \"com.apple.Safari\")");
  EXPECT_EQ(PreviewState::peeking(4711).textForm(), "peeking(windowId: 4711)");
  EXPECT_EQ(PreviewState::showing("a"), PreviewState::showing("a"));
  EXPECT_NE(PreviewState::showing("a"), PreviewState::showing("b"));
  EXPECT_NE(PreviewState::peeking(1), PreviewState::peeking(2));
  // Window id 0 is the edge case: peeking at it must still differ from hidden.
  EXPECT_NE(PreviewState::hidden(), PreviewState::peeking(0));
}

}  // namespace
}  // namespace brellow
