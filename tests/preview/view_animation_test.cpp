// The animation curves the views are drawn with: the ease-in-ease-out timing curve, the damped
// spring (checked against the equation of motion and its textbook overshoot, not against
// itself), and animated values that are retargeted mid-flight.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "base/timing_curve.h"
#include "preview/animated_value.h"
#include "preview/spring_animation.h"

namespace brellow {
namespace {

TEST(CubicBezier, EaseInEaseOutIsSymmetricFlatAtBothEndsAndMonotone) {
  const CubicBezier ease = CubicBezier::of(TimingCurve::easeInEaseOut);
  EXPECT_EQ(ease.progress(0), 0);
  EXPECT_EQ(ease.progress(1), 1);
  EXPECT_EQ(ease.progress(-1), 0);
  EXPECT_EQ(ease.progress(2), 1);
  EXPECT_NEAR(ease.progress(0.5), 0.5, 1e-12);
  double previous = 0;
  for (int i = 1; i < 100; ++i) {
    const double x = i / 100.0;
    EXPECT_NEAR(ease.progress(x) + ease.progress(1 - x), 1, 1e-9) << x;
    EXPECT_GT(ease.progress(x), previous) << x;
    previous = ease.progress(x);
  }
  EXPECT_NEAR(ease.slope(0), 0, 1e-9);
  EXPECT_NEAR(ease.slope(1), 0, 1e-9);
  // The slope is the derivative of the progress.
  for (double x : {0.1, 0.3, 0.5, 0.8}) {
    const double h = 1e-6;
    EXPECT_NEAR(ease.slope(x), (ease.progress(x + h) - ease.progress(x - h)) / (2 * h), 1e-5);
  }
  // Slow start: after a quarter of the time, well under a quarter of the way.
  EXPECT_LT(ease.progress(0.25), 0.15);
}

struct SpringCase {
  double response;
  double damping;
};

class DampedSpringTest : public ::testing::TestWithParam<SpringCase> {};

TEST_P(DampedSpringTest, FollowsTheEquationOfMotionFromItsStart) {
  const DampedSpring spring(GetParam().response, GetParam().damping);
  const double w0 = 2 * std::numbers::pi / GetParam().response;
  const DampedSpring::Motion start{-8, 3};
  EXPECT_EQ(spring.at(0, start).displacement, -8);
  EXPECT_EQ(spring.at(0, start).velocity, 3);
  const double h = 1e-5;
  for (double t : {0.01, 0.05, 0.1, 0.2, 0.4}) {
    const auto m = spring.at(t, start);
    const double x1 = spring.at(t - h, start).displacement,
                 x2 = spring.at(t + h, start).displacement;
    const double acceleration = (x2 - 2 * m.displacement + x1) / (h * h);
    // x'' + 2ζω₀x' + ω₀²x = 0, relative to the size of its terms.
    const double residual =
        acceleration + 2 * GetParam().damping * w0 * m.velocity + w0 * w0 * m.displacement;
    EXPECT_NEAR(residual / (w0 * w0 * 8), 0, 1e-3) << "t=" << t;
    EXPECT_NEAR(m.velocity, (x2 - x1) / (2 * h), 1e-4 * w0 * 8) << "t=" << t;
  }
}

TEST_P(DampedSpringTest, SettlesForGoodWithinItsSettlingTime) {
  const DampedSpring spring(GetParam().response, GetParam().damping);
  const DampedSpring::Motion start{8, 0};
  const double settle = spring.settlingTime(start, 0.01);
  EXPECT_GT(settle, 0);
  for (double t = settle; t < settle + 2; t += 0.001)
    ASSERT_LE(std::abs(spring.at(t, start).displacement), 0.01) << t;
  EXPECT_EQ(spring.settlingTime({0, 0}, 0.01), 0);
}

INSTANTIATE_TEST_SUITE_P(Springs, DampedSpringTest,
                         ::testing::Values(SpringCase{0.3, 0.6}, SpringCase{0.3, 0.7},
                                           SpringCase{0.3, 1.0}, SpringCase{0.5, 1.6}),
                         // "Response300msDamping60": the case in the test's name.
                         [](const ::testing::TestParamInfo<SpringCase>& info) {
                           return "Response" +
                                  std::to_string(std::lround(info.param.response * 1000)) +
                                  "msDamping" +
                                  std::to_string(std::lround(info.param.damping * 100));
                         });

TEST(DampedSpring, UnderdampedOvershootIsTheTextbookOne) {
  // A released spring first overshoots at π/ω_d, by exp(-ζπ/√(1-ζ²)) of its travel: 9.48% for
  // ζ = 0.6 and 4.60% for ζ = 0.7.
  for (const auto& [damping, overshoot] : {std::pair{0.6, 0.0948}, std::pair{0.7, 0.0460}}) {
    const DampedSpring spring(0.3, damping);
    const double wd = spring.naturalFrequency() * std::sqrt(1 - damping * damping);
    const auto peak = spring.at(std::numbers::pi / wd, {-1, 0});
    EXPECT_NEAR(peak.displacement, overshoot, 5e-5) << damping;
    EXPECT_NEAR(peak.velocity, 0, 1e-9);
  }
  EXPECT_NEAR(DampedSpring(0.3, 0.6).naturalFrequency(), 2 * std::numbers::pi / 0.3, 1e-12);
}

TEST(AnimatedValue, ACurveRunsItsDurationFromWhereTheValueStands) {
  AnimatedValue v(0);
  v.animate(1, 10, easeInEaseOut(0.2));
  EXPECT_EQ(v.value(10), 0);
  EXPECT_NEAR(v.value(10.1), 0.5, 1e-12);
  EXPECT_TRUE(v.isAnimating(10.19));
  EXPECT_EQ(v.value(10.2), 1);
  EXPECT_FALSE(v.isAnimating(10.2));
  // Turned back halfway: from 0.5 to 0 over a full duration again.
  v.animate(0, 10.3, easeInEaseOut(0.2));
  v.animate(1, 10.4, easeInEaseOut(0.2));
  EXPECT_NEAR(v.value(10.4), 0.5, 1e-12);
  EXPECT_NEAR(v.value(10.5), 0.75, 1e-12);
  // The same target again changes nothing.
  v.animate(1, 10.55, easeInEaseOut(0.2));
  EXPECT_NEAR(v.value(10.5), 0.75, 1e-12);
  EXPECT_EQ(v.value(10.6), 1);
}

TEST(AnimatedValue, ARetargetedSpringKeepsItsPositionAndVelocity) {
  AnimatedValue v(0, 0.01);
  v.animate(8, 0, spring(0.3, 0.6));
  const double before = v.value(0.15), speed = v.velocity(0.15);
  EXPECT_NE(speed, 0);
  v.animate(0, 0.15, spring(0.3, 0.6));
  EXPECT_DOUBLE_EQ(v.value(0.15), before);
  EXPECT_DOUBLE_EQ(v.velocity(0.15), speed);
  // And from there it is the spring's own motion towards the new target.
  const DampedSpring s(0.3, 0.6);
  EXPECT_DOUBLE_EQ(v.value(0.25), s.at(0.1, {before, speed}).displacement);
  EXPECT_TRUE(v.isAnimating(0.5));
  EXPECT_FALSE(v.isAnimating(5));
  EXPECT_EQ(v.value(5), 0);
}

}  // namespace
}  // namespace brellow
