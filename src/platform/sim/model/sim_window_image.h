#pragma once

// The synthetic content of a captured window: a deterministic picture made from the window's
// number and title (a background colour, a title bar and a few vertical bars), at a backing
// scale. Cheap to make: two row patterns copied down the image.

#include <cstdint>
#include <string_view>

#include "base/geometry.h"
#include "base/image.h"

namespace brellow {

// The largest capture the session makes: 16,384 pixels a side and 256 MiB of pixels (a
// 10,000-point window at scale 2 would take 1.6 GB). A larger one fails, as a capture can.
inline constexpr int kMaxSyntheticImageSide = 16'384;
inline constexpr double kMaxSyntheticImageBytes = 256.0 * 1024 * 1024;

// Whether a capture of `points` at `scale` is within those bounds.
bool syntheticWindowImageFits(Size points, double scale);

// `points` × `scale` pixels (rounded, at least 1×1); pointSize = `points`. Nothing when the
// picture would not fit the bounds above.
ImageRef makeSyntheticWindowImage(std::uint32_t windowNumber, std::string_view title, Size points,
                                  double scale);
// The picture of the window at `scale` drawn straight into `width` × `height` pixels (at least
// 1×1), as a capture made at a chosen size: the same picture as the one at `scale` scaled to
// that size, but nothing is drawn at full size first. pointSize = `points`. Nothing when that
// many pixels would not fit the bounds above.
ImageRef makeSyntheticWindowImage(std::uint32_t windowNumber, std::string_view title, Size points,
                                  double scale, int width, int height);

}  // namespace brellow
