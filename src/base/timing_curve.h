#pragma once

// The timing curves of animations: how far an animation has come (0 to 1) at a fraction of
// its duration (0 to 1). The eased curves are the platform's cubic Béziers: ease-in-ease-out
// (0.42, 0, 0.58, 1), ease-in (0.42, 0, 1, 1), ease-out (0, 0, 0.58, 1) and the system's
// default (0.25, 0.1, 0.25, 1), used where an animation names no curve.

namespace brellow {

enum class TimingCurve { linear, easeIn, easeOut, easeInEaseOut, systemDefault };

// Progress at `fraction` of the duration; fractions outside [0, 1] are clamped.
double timingCurveValue(TimingCurve curve, double fraction);

}  // namespace brellow
