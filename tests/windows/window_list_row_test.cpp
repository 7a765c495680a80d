// The two questions asked of a window-list entry, on the entries where their edges differ.
#include "windows/window_list_row.h"

#include <gtest/gtest.h>

#include <optional>

namespace brellow {
namespace {

// One window-list entry, described by how it departs from a default that answers yes to both
// questions: 800 by 600, layer 0, alpha 1. An empty optional leaves the key out of the entry,
// which is a different case from a value of zero.
struct RowCase {
  const char* name;
  std::optional<double> width = 800, height = 600;
  // A CFNumber rather than a double, so that a case can choose between an integer and a fractional
  // number.
  std::optional<CFNumber> layer = CFNumber::ofInt(0);
  std::optional<double> alpha = 1.0;
  bool showsContent;   // counted by a Dock click
  bool mayBeOrdinary;  // kept by enumeration before pairing
};

// Builds the dictionary key by key, so that an empty optional gives a missing key and not a null
// value. The owner, the window number and the origin are the same in every case, which leaves
// size, layer and alpha to decide the answers.
CFDictionary entryFor(const RowCase& c) {
  CFDictionary bounds{{"X", CFNumber::ofDouble(10)}, {"Y", CFNumber::ofDouble(20)}};
  if (c.width) bounds.emplace("Width", CFNumber::ofDouble(*c.width));
  if (c.height) bounds.emplace("Height", CFNumber::ofDouble(*c.height));
  CFDictionary entry{{std::string(kCGWindowOwnerPID), CFNumber::ofInt(501)},
                     {std::string(kCGWindowNumber), CFNumber::ofInt(7)},
                     {std::string(kCGWindowBounds), bounds}};
  if (c.layer) entry.emplace(kCGWindowLayer, *c.layer);
  if (c.alpha) entry.emplace(kCGWindowAlpha, CFNumber::ofDouble(*c.alpha));
  return entry;
}

class WindowListRowRules : public ::testing::TestWithParam<RowCase> {};

// The entry is read once and both questions are put to the same row, so a difference between the
// answers comes from the questions and not from the reading.
TEST_P(WindowListRowRules, EachQuestionHasItsOwnEdges) {
  const RowCase& c = GetParam();
  const WindowListRow row = readWindowListRow(entryFor(c));
  EXPECT_EQ(showsApplicationContent(row), c.showsContent);
  EXPECT_EQ(mayBeOrdinaryWindow(row), c.mayBeOrdinary);
}

// The answers part on alpha of exactly 0.1, on a missing alpha or layer, and on layer 0.5: not
// content, yet kept for pairing. Size counts alike for both: 100 by 100 passes, 99.5 wide or no
// height fails. The last argument turns the case name into part of the test name, so names must be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowListRowRules,
    ::testing::Values(
        RowCase{.name = "Ordinary", .showsContent = true, .mayBeOrdinary = true},
        RowCase{.name = "Exactly100",
                .width = 100,
                .height = 100,
                .showsContent = true,
                .mayBeOrdinary = true},
        RowCase{.name = "Narrow", .width = 99.5, .showsContent = false, .mayBeOrdinary = false},
        RowCase{.name = "NoHeight",
                .height = std::nullopt,
                .showsContent = false,
                .mayBeOrdinary = false},
        RowCase{.name = "AlphaExactlyTenth",
                .alpha = 0.1,
                .showsContent = false,
                .mayBeOrdinary = true},
        RowCase{.name = "AlphaBelowTenth",
                .alpha = 0.09,
                .showsContent = false,
                .mayBeOrdinary = false},
        RowCase{
            .name = "NoAlpha", .alpha = std::nullopt, .showsContent = false, .mayBeOrdinary = true},
        RowCase{
            .name = "NoLayer", .layer = std::nullopt, .showsContent = false, .mayBeOrdinary = true},
        RowCase{.name = "FractionalLayer",
                .layer = CFNumber::ofDouble(0.5),
                .showsContent = false,
                .mayBeOrdinary = true},
        RowCase{.name = "RaisedLayer",
                .layer = CFNumber::ofInt(3),
                .showsContent = false,
                .mayBeOrdinary = false},
        RowCase{.name = "NegativeLayer",
                .layer = CFNumber::ofInt(-1),
                .showsContent = false,
                .mayBeOrdinary = false}),
    [](const auto& info) { return std::string(info.param.name); });

// A value of the wrong type reads as if it were absent: the optional fields stay empty and the
// owner's name becomes an empty text. The bounds are empty because the entry has no such key.
TEST(WindowListRow, ReadsTypesStrictlyAndTextsAsTheyAre) {
  CFDictionary entry{{std::string(kCGWindowOwnerPID), "501"},  // text, not a number
                     {std::string(kCGWindowNumber), CFNumber::ofInt(-4)},
                     {std::string(kCGWindowIsOnscreen), true},
                     {std::string(kCGWindowName), "Inbox"},
                     {std::string(kCGWindowOwnerName), CFNumber::ofInt(1)}};
  const WindowListRow row = readWindowListRow(entry);
  EXPECT_FALSE(row.ownerPID);
  EXPECT_FALSE(row.number);  // negative: not a window number
  EXPECT_FALSE(row.bounds);
  EXPECT_TRUE(row.isOnscreen);
  EXPECT_EQ(row.name, "Inbox");
  EXPECT_EQ(row.ownerName, "");
}

}  // namespace
}  // namespace brellow
