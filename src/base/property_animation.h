#pragma once

// One animation of a window's property (its opacity or its frame): from a value to another
// along a timing curve, over a duration on a clock, with a completion to run once. The
// simulated windows and the Qt ones move their properties by it.

#include <algorithm>
#include <functional>

#include "base/geometry.h"
#include "base/timing_curve.h"
#include "base/work_item.h"

namespace brellow {

inline double interpolate(double a, double b, double t) {
  return a + (b - a) * t;
}
inline ScreenRect interpolate(const ScreenRect& a, const ScreenRect& b, double t) {
  return ScreenRect(interpolate(a.minX(), b.minX(), t), interpolate(a.minY(), b.minY(), t),
                    interpolate(a.width(), b.width(), t), interpolate(a.height(), b.height(), t));
}

template <class T>
struct PropertyAnimation {
  T from;
  T to;
  double start = 0;
  double duration = 0;
  TimingCurve curve = TimingCurve::linear;
  std::function<void()> completion;
  WorkItemRef item{};  // the queued work that lands it, where one does

  // Where the property stands at `now`: `from` before the start, `to` from the end on.
  T valueAt(double now) const {
    if (duration <= 0) return to;
    const double t = std::clamp((now - start) / duration, 0.0, 1.0);
    return interpolate(from, to, timingCurveValue(curve, t));
  }
  bool hasEnded(double now) const { return now >= start + duration; }
};

}  // namespace brellow
