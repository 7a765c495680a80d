#include "base/timing_curve.h"

#include <algorithm>
#include <cmath>

namespace brellow {

namespace {

// One coordinate of the Bézier with end points 0 and 1 and control values a and b, at u.
double bezier(double a, double b, double u) {
  const double v = 1 - u;
  return 3 * v * v * u * a + 3 * v * u * u * b + u * u * u;
}

double bezierDerivative(double a, double b, double u) {
  const double v = 1 - u;
  return 3 * v * v * a + 6 * v * u * (b - a) + 3 * u * u * (1 - b);
}

}  // namespace

CubicBezier CubicBezier::of(TimingCurve curve) {
  switch (curve) {
    case TimingCurve::linear:
      return {0, 0, 1, 1};
    case TimingCurve::easeIn:
      return {0.42, 0, 1, 1};
    case TimingCurve::easeOut:
      return {0, 0, 0.58, 1};
    case TimingCurve::easeInEaseOut:
      return {0.42, 0, 0.58, 1};
    case TimingCurve::systemDefault:
      return {0.25, 0.1, 0.25, 1};
  }
  return {0, 0, 1, 1};
}

double CubicBezier::solveParameter(double x) const {
  // Newton's method converges in a few steps for the curves in use; bisection takes over
  // where the slope is too flat for it.
  double u = x;
  for (int i = 0; i < 8; ++i) {
    const double error = bezier(x1_, x2_, u) - x;
    if (std::abs(error) < 1e-12) return u;
    const double d = bezierDerivative(x1_, x2_, u);
    if (std::abs(d) < 1e-9) break;
    u = std::clamp(u - error / d, 0.0, 1.0);
  }
  double lo = 0, hi = 1;
  u = x;
  for (int i = 0; i < 60; ++i) {
    const double value = bezier(x1_, x2_, u);
    if (std::abs(value - x) < 1e-12) break;
    (value < x ? lo : hi) = u;
    u = (lo + hi) / 2;
  }
  return u;
}

double CubicBezier::progress(double fraction) const {
  if (fraction <= 0) return 0;
  if (fraction >= 1) return 1;
  return bezier(y1_, y2_, solveParameter(fraction));
}

double CubicBezier::slope(double fraction) const {
  if (fraction < 0 || fraction > 1) return 0;
  const double u = solveParameter(fraction);
  const double dx = bezierDerivative(x1_, x2_, u);
  if (dx <= 0) return 0;
  return bezierDerivative(y1_, y2_, u) / dx;
}

double timingCurveValue(TimingCurve curve, double fraction) {
  const double x = std::clamp(fraction, 0.0, 1.0);
  if (curve == TimingCurve::linear) return x;
  return CubicBezier::of(curve).progress(x);
}

}  // namespace brellow
