#pragma once

// The synthetic content of a captured window: a deterministic picture made from the window's
// number and title (a background colour, a title bar and a few vertical bars), at a backing
// scale. Cheap to make: two row patterns copied down the image.

#include <cstdint>
#include <string_view>

#include "base/geometry.h"
#include "base/image.h"

namespace brellow {

// `points` × `scale` pixels (rounded, at least 1×1); pointSize = `points`.
ImageRef makeSyntheticWindowImage(std::uint32_t windowNumber, std::string_view title, Size points,
                                  double scale);

}  // namespace brellow
