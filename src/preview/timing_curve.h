#pragma once

// Timing curves of the views' animations: a cubic Bézier from (0, 0) to (1, 1) through two
// control points, as the platform's media timing functions are defined. Ease-in-ease-out is
// (0.42, 0) and (0.58, 1): slow at both ends, symmetric about the middle.

namespace brellow {

class TimingCurve {
 public:
  constexpr TimingCurve(double x1, double y1, double x2, double y2)
      : x1_(x1), y1_(y1), x2_(x2), y2_(y2) {}

  static constexpr TimingCurve easeInEaseOut() { return {0.42, 0.0, 0.58, 1.0}; }
  static constexpr TimingCurve linear() { return {0.0, 0.0, 1.0, 1.0}; }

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
