#include "platform/sim/model/sim_app_icon.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace brellow {

namespace {

// FNV-1a: a stable hash of the identifier, so each application keeps its colour.
std::uint32_t hashOf(std::string_view text) {
  std::uint32_t h = 2166136261u;
  for (unsigned char c : text) h = (h ^ c) * 16777619u;
  return h;
}

// Coverage of a pixel centre by a rounded square of side `n` and corner radius `r`.
bool insideRoundedSquare(double x, double y, double n, double r) {
  const double cx = std::clamp(x, r, n - r);
  const double cy = std::clamp(y, r, n - r);
  return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
}

}  // namespace

ImageRef makeSyntheticAppIcon(std::string_view bundleId, int pixels) {
  pixels = std::max(pixels, 1);
  auto image = std::make_shared<Image>(pixels, pixels);
  image->pointSize = {32, 32};
  const std::uint32_t h = hashOf(bundleId);
  const std::uint8_t red = 60 + (h & 0x7F), green = 60 + ((h >> 8) & 0x7F),
                     blue = 60 + ((h >> 16) & 0x7F);
  const double n = pixels, radius = n * 0.225, disc = n * 0.22;
  for (int y = 0; y < pixels; ++y) {
    std::uint8_t* row = image->row(y);
    for (int x = 0; x < pixels; ++x) {
      const double px = x + 0.5, py = y + 0.5;
      std::uint8_t* p = row + x * 4;
      if (!insideRoundedSquare(px, py, n, radius)) continue;  // transparent
      const double shade = 1.0 - 0.25 * py / n;               // lighter at the top
      const bool inDisc = std::hypot(px - n / 2, py - n / 2) <= disc;
      p[0] = inDisc ? 250 : static_cast<std::uint8_t>(red * shade);
      p[1] = inDisc ? 250 : static_cast<std::uint8_t>(green * shade);
      p[2] = inDisc ? 250 : static_cast<std::uint8_t>(blue * shade);
      p[3] = 255;
    }
  }
  return image;
}

}  // namespace brellow
