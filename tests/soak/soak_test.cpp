// The soak itself runs as the ctests soak.seedN (brellow-soak); these show that a run replays
// exactly and that its invariants catch a fault and say how to replay it.
#include <gtest/gtest.h>

#include "platform/posix/captured_output.h"
#include "soak/soak_run.h"

namespace brellow::soak {
namespace {

SoakOptions shortRun(std::uint64_t seed, double hours) {
  SoakOptions options;
  options.seed = seed;
  options.hours = hours;
  options.restoreEveryHours = hours / 2;
  options.sessionFile = BRELLOW_SOURCE_DIR "/sessions/default.json";
  return options;
}

TEST(SoakTest, TheSameSeedReplaysTheSameStepsAndAnotherSeedDoesNot) {
  CapturedOutput out;
  const SoakReport first = runSoak(shortRun(5, 0.25), out);
  const SoakReport again = runSoak(shortRun(5, 0.25), out);
  const SoakReport other = runSoak(shortRun(6, 0.25), out);
  ASSERT_TRUE(first.passed) << first.failure;
  EXPECT_GT(first.steps, 50u);
  EXPECT_EQ(first.digest, again.digest);
  EXPECT_EQ(first.steps, again.steps);
  EXPECT_NE(first.digest, other.digest);
}

TEST(SoakTest, AWindowLostBehindTheUsersBackFailsTheRunWithItsReplayCommand) {
  SoakOptions options = shortRun(3, 0.25);
  std::uint32_t lost = 0;
  options.afterStep = [&lost](SoakWorld& world, std::uint64_t step) {
    if (step != 40) return;
    // Gone without any step having closed it, as a logic fault that closes a window would.
    lost = world.session.windows().back().number;
    world.session.closeWindow(lost);
  };
  CapturedOutput out;
  const SoakReport report = runSoak(options, out);
  EXPECT_FALSE(report.passed);
  EXPECT_EQ(report.steps, 40u);
  EXPECT_NE(report.failure.find("window " + std::to_string(lost) + " was lost"), std::string::npos)
      << report.failure;
  EXPECT_NE(out.text().find("soak: replay with: brellow-soak --seed 3 --hours"), std::string::npos);
}

}  // namespace
}  // namespace brellow::soak
