#pragma once

// A damped spring as the platform's view animations define it: a unit mass on a spring whose
// undamped period is the response (stiffness (2π / response)²) with the given fraction of
// critical damping, moving towards its target. Positions are the exact solution of
//
//   x'' + 2ζω₀ x' + ω₀² x = 0,  ω₀ = 2π / response, ζ = damping fraction,
//
// for the displacement x from the target, so a test reads the same number the screen shows;
// nothing is stepped. Under-, critically and over-damped springs are all solved.

namespace brellow {

class DampedSpring {
 public:
  // `dampingFraction` below a tiny positive value is raised to it: an undamped spring would
  // never come to rest.
  DampedSpring(double response, double dampingFraction);

  struct Motion {
    double displacement = 0;  // from the target
    double velocity = 0;      // per second
  };
  // Where the spring is `t` seconds after it left `start`.
  Motion at(double t, Motion start) const;
  // How long after `start` the displacement stays within `tolerance` of the target for good
  // (0 when it already does and does not move).
  double settlingTime(Motion start, double tolerance) const;

  double response() const { return response_; }
  double dampingFraction() const { return zeta_; }
  double naturalFrequency() const { return omega_; }  // ω₀, radians per second

 private:
  // An upper bound of |displacement| at t, falling monotonically for large t.
  double envelope(double t, Motion start) const;

  double response_;
  double zeta_;
  double omega_;
};

}  // namespace brellow
