/*
 * Evaluates a damped spring in closed form, choosing among three formulas by the damping fraction.
 * The motion, its envelope and the settling time split the cases at the same bounds, so their
 * constants must stay in step. settlingTime works on the envelope, not the displacement, because
 * an oscillating spring crosses its target long before it rests.
 */
#include "preview/spring_animation.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace brellow {

namespace {

constexpr double kSmallestDamping = 1e-3;
// Damping fractions this close to 1 take the critically damped solution (the under- and
// over-damped ones divide by a frequency that vanishes there).
constexpr double kCriticalBand = 1e-9;

}  // namespace

// A response of 0 or less becomes 1e-3, which keeps omega_ finite; omega_ is computed from
// response_, so response_ must stay declared before it.
DampedSpring::DampedSpring(double response, double dampingFraction)
    : response_(response > 0 ? response : 1e-3),
      zeta_(std::max(dampingFraction, kSmallestDamping)),
      omega_(2 * std::numbers::pi / response_) {}

DampedSpring::Motion DampedSpring::at(double t, Motion start) const {
  if (t <= 0) return start;
  const double x0 = start.displacement, v0 = start.velocity;
  if (zeta_ < 1 - kCriticalBand) {
    const double wd = omega_ * std::sqrt(1 - zeta_ * zeta_);
    const double decay = zeta_ * omega_;
    // b makes the velocity at t = 0 come out as v0: wd * b - decay * a = v0.
    const double a = x0, b = (v0 + decay * x0) / wd;
    const double e = std::exp(-decay * t), c = std::cos(wd * t), s = std::sin(wd * t);
    return {e * (a * c + b * s), e * ((wd * b - decay * a) * c - (decay * b + wd * a) * s)};
  }
  if (zeta_ <= 1 + kCriticalBand) {
    const double c = v0 + omega_ * x0;
    const double e = std::exp(-omega_ * t);
    return {(x0 + c * t) * e, (c - omega_ * (x0 + c * t)) * e};
  }
  const double root = omega_ * std::sqrt(zeta_ * zeta_ - 1);
  const double r1 = -zeta_ * omega_ + root, r2 = -zeta_ * omega_ - root;
  // Solves a + b = x0 and a * r1 + b * r2 = v0.
  const double a = (v0 - r2 * x0) / (r1 - r2), b = x0 - a;
  const double e1 = std::exp(r1 * t), e2 = std::exp(r2 * t);
  return {a * e1 + b * e2, a * r1 * e1 + b * r2 * e2};
}

double DampedSpring::envelope(double t, Motion start) const {
  const double x0 = start.displacement, v0 = start.velocity;
  if (zeta_ < 1 - kCriticalBand) {
    const double wd = omega_ * std::sqrt(1 - zeta_ * zeta_);
    const double b = (v0 + zeta_ * omega_ * x0) / wd;
    return std::hypot(x0, b) * std::exp(-zeta_ * omega_ * t);
  }
  if (zeta_ <= 1 + kCriticalBand)
    return (std::abs(x0) + std::abs(v0 + omega_ * x0) * t) * std::exp(-omega_ * t);
  const double root = omega_ * std::sqrt(zeta_ * zeta_ - 1);
  const double r1 = -zeta_ * omega_ + root, r2 = -zeta_ * omega_ - root;
  const double a = (v0 - r2 * x0) / (r1 - r2), b = x0 - a;
  return std::abs(a) * std::exp(r1 * t) + std::abs(b) * std::exp(r2 * t);
}

double DampedSpring::settlingTime(Motion start, double tolerance) const {
  // Keeps the logarithm and the doubling search finite for a tolerance of 0 or less.
  tolerance = std::max(tolerance, 1e-12);
  if (start.displacement == 0 && start.velocity == 0) return 0;
  if (zeta_ < 1 - kCriticalBand) {
    const double amplitude = envelope(0, start);
    // With amplitude 1, tolerance 0.01 and zeta_ * omega_ = 10 this is ln(100) / 10, about 0.46 s.
    return amplitude <= tolerance ? 0 : std::log(amplitude / tolerance) / (zeta_ * omega_);
  }
  // The other envelopes rise at most until 1 / ω₀ - |x₀| / |v₀ + ω₀x₀| (critical damping) and
  // fall for good after it: search beyond the highest point.
  double lo = 0;
  if (zeta_ <= 1 + kCriticalBand) {
    const double c = std::abs(start.velocity + omega_ * start.displacement);
    if (c > 0) lo = std::max(0.0, 1 / omega_ - std::abs(start.displacement) / c);
  }
  if (envelope(lo, start) <= tolerance) return 0;
  double hi = lo + 1 / omega_;
  // Doubling leaves lo above the tolerance and hi at or below it; the halving keeps that, so
  // returning hi errs on the settled side.
  while (envelope(hi, start) > tolerance) {
    lo = hi;
    hi *= 2;
  }
  for (int i = 0; i < 60; ++i) {
    const double mid = (lo + hi) / 2;
    (envelope(mid, start) > tolerance ? lo : hi) = mid;
  }
  return hi;
}

}  // namespace brellow
