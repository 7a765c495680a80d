#pragma once

// One animatable number of a view (a scale, an offset, a width, an opacity) as a function of
// time on the dispatch clock. Setting a new target starts from wherever the value stands at
// that instant: a timing curve runs its full duration from there, a spring keeps the velocity
// it had, so an interrupted motion never jumps. Nothing is stepped or scheduled: value(now)
// is computed whenever it is asked for.

#include <optional>
#include <variant>

#include "base/timing_curve.h"
#include "preview/spring_animation.h"

namespace brellow {

// An animation along a timing curve over a fixed duration.
struct CurveAnimation {
  CubicBezier curve = CubicBezier::of(TimingCurve::easeInEaseOut);
  double duration = 0;  // seconds
};

// A spring animation (no blend duration).
struct SpringParameters {
  double response = 0;  // seconds
  double dampingFraction = 1;
};

using Animation = std::variant<CurveAnimation, SpringParameters>;

inline Animation easeInEaseOut(double duration) {
  return CurveAnimation{CubicBezier::of(TimingCurve::easeInEaseOut), duration};
}
inline Animation spring(double response, double dampingFraction) {
  return SpringParameters{response, dampingFraction};
}

class AnimatedValue {
 public:
  // `resolution`: the smallest difference worth drawing; a spring within it of its target
  // (for good) counts as at rest, so nothing is redrawn for motion no one can see.
  explicit AnimatedValue(double value = 0, double resolution = 1e-3)
      : from_(value), target_(value), resolution_(resolution) {}

  // Jumps to `value` at once (a view that appears takes its values without animating).
  void set(double value);
  // Moves towards `target` from the value at `now`, with `animation`. A target equal to the
  // current one changes nothing (the running motion goes on).
  void animate(double target, double now, const Animation& animation);

  double value(double now) const;
  double velocity(double now) const;  // per second
  double target() const { return target_; }
  // Whether the value still changes visibly after `now`.
  bool isAnimating(double now) const { return now < endTime_; }

 private:
  double from_;
  double target_;
  double resolution_;
  double start_ = 0;
  double startVelocity_ = 0;
  double endTime_ = 0;  // when the value has come to rest (within the resolution)
  std::optional<Animation> animation_;
};

}  // namespace brellow
