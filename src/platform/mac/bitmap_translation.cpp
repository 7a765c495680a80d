#include "platform/mac/bitmap_translation.h"

#include <algorithm>
#include <memory>

namespace brellow::mac {

ImageRef imageFromPremultipliedRGBA(const std::uint8_t* pixels, int width, int height,
                                    std::size_t bytesPerRow) {
  if (!pixels || width <= 0 || height <= 0 || bytesPerRow < static_cast<std::size_t>(width) * 4)
    return nullptr;
  auto image = std::make_shared<Image>(width, height);
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* from = pixels + bytesPerRow * static_cast<std::size_t>(y);
    std::uint8_t* to = image->row(y);
    for (int x = 0; x < width; ++x, from += 4, to += 4) {
      const unsigned a = from[3];
      for (int c = 0; c < 3; ++c)
        to[c] = a == 0 ? 0
                       : static_cast<std::uint8_t>(
                             std::min(255u, (from[c] * 255u + a / 2) / a));  // rounded
      to[3] = static_cast<std::uint8_t>(a);
    }
  }
  return image;
}

}  // namespace brellow::mac
