#pragma once

// The timing curves of animations: how far an animation has come (0 to 1) at a fraction of
// its duration (0 to 1). The eased curves are the platform's cubic Béziers: ease-in-ease-out
// (0.42, 0, 0.58, 1), ease-in (0.42, 0, 1, 1), ease-out (0, 0, 0.58, 1) and the system's
// default (0.25, 0.1, 0.25, 1), used where an animation names no curve.

namespace brellow {

enum class TimingCurve { linear, easeIn, easeOut, easeInEaseOut, systemDefault };

// Progress at `fraction` of the duration; fractions outside [0, 1] are clamped.
double timingCurveValue(TimingCurve curve, double fraction);

// A cubic Bézier from (0, 0) to (1, 1) through two control points, as the platform's media
// timing functions are defined: the progress at a fraction of the duration, and its slope (a
// view that retargets a running animation carries its velocity on).
class CubicBezier {
 public:
  constexpr CubicBezier(double x1, double y1, double x2, double y2)
      : x1_(x1), y1_(y1), x2_(x2), y2_(y2) {}

  // The curve behind one of the named timing curves.
  static CubicBezier of(TimingCurve curve);

  // The eased progress at `fraction` of the duration (clamped to 0...1).
  double progress(double fraction) const;
  // d progress / d fraction at `fraction` (0 outside 0...1).
  double slope(double fraction) const;

 private:
  // The Bézier parameter whose x is `fraction`.
  double solveParameter(double fraction) const;

  double x1_, y1_, x2_, y2_;
};

}  // namespace brellow
