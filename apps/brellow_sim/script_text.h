#pragma once

// How brellow-sim's script verbs write what they found.

#include <cstdio>
#include <string>

#include "base/geometry.h"

namespace brellow::sim {

// "(x, y, w × h)"
inline std::string describe(const ScreenRect& r) {
  char text[96];
  std::snprintf(text, sizeof text, "(%g, %g, %g × %g)", r.origin.x, r.origin.y, r.size.width,
                r.size.height);
  return text;
}

}  // namespace brellow::sim
