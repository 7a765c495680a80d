#pragma once

// A bitmap: 8-bit RGBA pixels with straight (not premultiplied) alpha, rows top to bottom,
// width * 4 bytes per row, and the size in points it stands for (pixels / backing scale).

#include <cstdint>
#include <memory>
#include <vector>

#include "base/geometry.h"

namespace brellow {

struct Image {
  int width = 0;   // pixels
  int height = 0;  // pixels
  std::vector<std::uint8_t> pixels;
  Size pointSize;

  Image() = default;
  Image(int w, int h)
      : width(w),
        height(h),
        pixels(static_cast<std::size_t>(w) * h * 4),
        pointSize{double(w), double(h)} {}

  bool isEmpty() const { return width <= 0 || height <= 0; }
  std::size_t bytesPerRow() const { return static_cast<std::size_t>(width) * 4; }
  std::uint8_t* row(int y) { return pixels.data() + bytesPerRow() * y; }
  const std::uint8_t* row(int y) const { return pixels.data() + bytesPerRow() * y; }
  // The same size and the same pixels. Comparing the bytes of a thumbnail (at most 1280 × 800
  // pixels, 320 × 200 at its usual size) costs a fraction of what making it costs, and unlike
  // a hash it cannot take a changed picture for the old one.
  bool operator==(const Image&) const = default;
};

using ImageRef = std::shared_ptr<const Image>;

// A part of an image in its pixels (x right, y down).
struct PixelRect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  bool operator==(const PixelRect&) const = default;
};

}  // namespace brellow
