#pragma once

// Window thumbnails: a capture scaled down to fit a box, by area averaging.
//
// Every destination pixel is the average of the source area it covers, each source pixel
// weighted by exactly how much of it lies inside (a box filter with exact coverage). Colours
// are averaged premultiplied by their alpha and divided by the averaged alpha afterwards, so
// transparent pixels lend no colour to their neighbours. The arithmetic is exact in integers
// up to the final rounding to 8 bits.

#include <optional>

#include "base/image.h"

namespace brellow {

// What createThumbnail makes of an image of `points`: its pixels and its size in points.
struct ThumbnailSize {
  int width = 0;
  int height = 0;
  Size points;
};
// Nothing when createThumbnail would return the image unchanged (no size, or less than one
// pixel after scaling).
std::optional<ThumbnailSize> thumbnailSize(Size points, double maxWidth, double maxHeight);

// Scales `source` (its size in points) down to fit inside maxWidth × maxHeight points,
// keeping its aspect ratio; an image that already fits keeps its size. The result's size in
// points is the scaled size exactly and its pixels are that size truncated to whole numbers
// (1440×900 points → 320×200 pixels for a 320×200 box, whatever the backing scale). An image
// that cannot be scaled (no size, no pixels, or a result of less than one pixel) is returned
// unchanged.
Image createThumbnail(const Image& source, double maxWidth, double maxHeight);

// The resampling step on its own: `source`'s pixels area-averaged onto width × height pixels
// (also upwards, where each destination pixel then averages the one or two source pixels under
// it). Gives an empty image when a size is not positive, the source has fewer pixels than its
// size says, or a side exceeds kMaxResampleSide.
Image resampleAreaAverage(const Image& source, int width, int height);

// Sums are exact in 32 bits per column up to this many source rows (65,025 × rows < 2^32).
inline constexpr int kMaxResampleSide = 65'535;

}  // namespace brellow
