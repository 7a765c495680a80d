#include "preview/animated_value.h"

#include <algorithm>
#include <cmath>

namespace brellow {

namespace {

template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

}  // namespace

void AnimatedValue::set(double value) {
  from_ = target_ = value;
  startVelocity_ = 0;
  endTime_ = 0;
  animation_.reset();
}

void AnimatedValue::animate(double target, double now, const Animation& animation) {
  if (target == target_) return;
  // Sampled before any field changes, because both calls read the old start state, target and
  // animation.
  const double current = value(now);
  const double velocity = this->velocity(now);
  from_ = current;
  startVelocity_ = velocity;
  target_ = target;
  start_ = now;
  animation_ = animation;
  // A negative duration counts as 0: endTime_ equals now, value(now) is already the target, and
  // the divisions by a.duration are not reached.
  endTime_ = std::visit(
      Overloaded{[&](const CurveAnimation& a) { return now + std::max(a.duration, 0.0); },
                 [&](const SpringParameters& s) {
                   const DampedSpring spring(s.response, s.dampingFraction);
                   return now + spring.settlingTime({from_ - target_, startVelocity_}, resolution_);
                 }},
      animation);
}

double AnimatedValue::value(double now) const {
  if (!animation_ || now >= endTime_) return target_;
  const double t = now - start_;
  if (t <= 0) return from_;
  return std::visit(
      Overloaded{[&](const CurveAnimation& a) {
                   return from_ + (target_ - from_) * a.curve.progress(t / a.duration);
                 },
                 [&](const SpringParameters& s) {
                   const DampedSpring spring(s.response, s.dampingFraction);
                   // The spring works relative to the target: from 10 to 4 it starts at
                   // displacement 6, and displacement 1.5 reads as 5.5.
                   return target_ + spring.at(t, {from_ - target_, startVelocity_}).displacement;
                 }},
      *animation_);
}

double AnimatedValue::velocity(double now) const {
  if (!animation_ || now >= endTime_) return 0;
  const double t = now - start_;
  if (t < 0) return startVelocity_;
  return std::visit(Overloaded{[&](const CurveAnimation& a) {
                                 // Dividing by the duration gives units per second: 0 to 100 in
                                 // 0.5 s at slope 1 is 200.
                                 return (target_ - from_) * a.curve.slope(t / a.duration) /
                                        a.duration;
                               },
                               [&](const SpringParameters& s) {
                                 const DampedSpring spring(s.response, s.dampingFraction);
                                 return spring.at(t, {from_ - target_, startVelocity_}).velocity;
                               }},
                    *animation_);
}

}  // namespace brellow
