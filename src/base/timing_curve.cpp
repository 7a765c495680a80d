#include "base/timing_curve.h"

#include <algorithm>
#include <cmath>

namespace brellow {

namespace {

// y of the cubic Bézier from (0, 0) to (1, 1) with control points (x1, y1), (x2, y2) at the
// x given: the curve's parameter is found for x (Newton's method, bisection where it stalls),
// then y is read there. Accurate to well below a thousandth, more than any frame needs.
double cubicBezier(double x1, double y1, double x2, double y2, double x) {
  auto coordinate = [](double p1, double p2, double t) {
    const double u = 1 - t;
    return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
  };
  auto slope = [](double p1, double p2, double t) {
    const double u = 1 - t;
    return 3 * u * u * p1 + 6 * u * t * (p2 - p1) + 3 * t * t * (1 - p2);
  };
  double t = x;
  for (int i = 0; i < 8; ++i) {
    const double error = coordinate(x1, x2, t) - x;
    if (std::abs(error) < 1e-7) return coordinate(y1, y2, t);
    const double d = slope(x1, x2, t);
    if (std::abs(d) < 1e-6) break;
    t = std::clamp(t - error / d, 0.0, 1.0);
  }
  double low = 0, high = 1;
  t = x;
  for (int i = 0; i < 60; ++i) {
    const double value = coordinate(x1, x2, t);
    if (std::abs(value - x) < 1e-9) break;
    (value < x ? low : high) = t;
    t = (low + high) / 2;
  }
  return coordinate(y1, y2, t);
}

}  // namespace

double timingCurveValue(TimingCurve curve, double fraction) {
  const double x = std::clamp(fraction, 0.0, 1.0);
  switch (curve) {
    case TimingCurve::linear:
      return x;
    case TimingCurve::easeIn:
      return cubicBezier(0.42, 0, 1, 1, x);
    case TimingCurve::easeOut:
      return cubicBezier(0, 0, 0.58, 1, x);
    case TimingCurve::easeInEaseOut:
      return cubicBezier(0.42, 0, 0.58, 1, x);
    case TimingCurve::systemDefault:
      return cubicBezier(0.25, 0.1, 0.25, 1, x);
  }
  return x;
}

}  // namespace brellow
