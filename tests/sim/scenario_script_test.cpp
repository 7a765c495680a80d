#include "platform/sim/scenario_script.h"

#include <gtest/gtest.h>

namespace brellow {
namespace {

TEST(ScenarioScript, ReadsEveryCommand) {
  auto parsed = parseScenarioScript(R"(# a tour
move 10 20
click 700 870 right
click-dock com.apple.Safari
press
release right
scroll -3
wait 0.5
expect frontmost com.apple.Safari
expect minimized com.apple.TextEdit "Draft Letter.rtf"   # quoted title
expect swallowed 2
print state
permission accessibility denied
disable-taps user-input
quit com.apple.Preview
restart-dock 2
)",
                                    "t.txt");
  ASSERT_TRUE(parsed.commands) << parsed.error;
  const auto& c = *parsed.commands;
  ASSERT_EQ(c.size(), 15u);
  EXPECT_EQ(c[0].op, ScriptOp::move);
  EXPECT_EQ(c[0].point, (GlobalPoint{10, 20}));
  EXPECT_EQ(c[0].line, 2);
  EXPECT_EQ(c[1].button, MouseButton::right);
  EXPECT_EQ(c[2].name, "com.apple.Safari");
  EXPECT_EQ(c[2].button, MouseButton::left);
  EXPECT_EQ(c[5].number, -3);
  EXPECT_EQ(c[8].title, "Draft Letter.rtf");
  EXPECT_EQ(c[9].number, 2);
  EXPECT_FALSE(c[11].flag);
  EXPECT_EQ(c[12].name, "user-input");
  EXPECT_EQ(c[14].op, ScriptOp::restartDock);
}

struct BadLine {
  const char* script;
  const char* error;
};
void PrintTo(const BadLine& c, std::ostream* os) {
  *os << c.error;
}

class BadScriptTest : public ::testing::TestWithParam<BadLine> {};

TEST_P(BadScriptTest, NamesTheLine) {
  auto parsed = parseScenarioScript(GetParam().script, "tour.txt");
  EXPECT_FALSE(parsed.commands);
  EXPECT_EQ(parsed.error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadScriptTest,
    ::testing::Values(
        BadLine{"move 1 2\nclik 3 4", "tour.txt:2: unknown command \"clik\""},
        BadLine{"move 1", "tour.txt:1: move: expected X Y"},
        BadLine{"\n\nclick 1 2 middle", "tour.txt:3: click: expected X Y [left|right]"},
        BadLine{"click x 2", "tour.txt:1: click: expected X Y [left|right]"},
        BadLine{"click-dock", "tour.txt:1: click-dock: expected BUNDLE_ID [left|right]"},
        BadLine{"wait -1", "tour.txt:1: wait: expected SECONDS"},
        BadLine{"scroll", "tour.txt:1: scroll: expected DY [DX]"},
        BadLine{"expect minimized com.a \"Untitled", "tour.txt:1: unterminated quoted text"},
        BadLine{"expect minimized com.a",
                "tour.txt:1: expect minimized: expected BUNDLE_ID \"TITLE\""},
        BadLine{"expect swallowed 1.5", "tour.txt:1: expect swallowed: expected a count"},
        // Counts beyond what the driver keeps (it once converted them to int).
        BadLine{"expect swallowed 2147483648", "tour.txt:1: expect swallowed: expected a count"},
        BadLine{"expect swallowed 1e300", "tour.txt:1: expect swallowed: expected a count"},
        BadLine{"expect nothing",
                "tour.txt:1: expect: expected frontmost|hidden|visible BUNDLE_ID, minimized "
                "BUNDLE_ID \"TITLE\" or swallowed N"},
        BadLine{"print everything", "tour.txt:1: print: expected state"},
        BadLine{"permission camera granted",
                "tour.txt:1: permission: expected accessibility|screen-recording granted|denied"}));

}  // namespace
}  // namespace brellow
