#include "platform/sim/model/sim_window_image.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace brellow {

namespace {

// FNV-1a over the number and the title.
std::uint32_t patternSeed(std::uint32_t number, std::string_view title) {
  std::uint32_t h = 2166136261u;
  auto mix = [&](std::uint8_t byte) {
    h ^= byte;
    h *= 16777619u;
  };
  for (int i = 0; i < 4; ++i) mix(static_cast<std::uint8_t>(number >> (8 * i)));
  for (char c : title) mix(static_cast<std::uint8_t>(c));
  return h;
}

void fill(std::uint8_t* row, int from, int to, std::uint32_t rgb) {
  for (int x = from; x < to; ++x) {
    row[4 * x + 0] = static_cast<std::uint8_t>(rgb >> 16);
    row[4 * x + 1] = static_cast<std::uint8_t>(rgb >> 8);
    row[4 * x + 2] = static_cast<std::uint8_t>(rgb);
    row[4 * x + 3] = 0xFF;
  }
}

}  // namespace

bool syntheticWindowImageFits(Size points, double scale) {
  const double width = std::max(1.0, std::round(points.width * scale));
  const double height = std::max(1.0, std::round(points.height * scale));
  // Written so that NaN fails too.
  return width <= kMaxSyntheticImageSide && height <= kMaxSyntheticImageSide &&
         width * height * 4 <= kMaxSyntheticImageBytes;
}

ImageRef makeSyntheticWindowImage(std::uint32_t windowNumber, std::string_view title, Size points,
                                  double scale, std::uint32_t contentRevision) {
  if (!syntheticWindowImageFits(points, scale)) return nullptr;
  const int width = std::max(1, static_cast<int>(std::lround(points.width * scale)));
  const int height = std::max(1, static_cast<int>(std::lround(points.height * scale)));
  auto image = std::make_shared<Image>(width, height);
  image->pointSize = points;

  const std::uint32_t seed = patternSeed(windowNumber, title);
  const std::uint32_t background = 0x808080u | (seed & 0x7F7F7Fu);
  // A redraw keeps the window's colours and moves its bars.
  const std::uint32_t bars = contentRevision ? seed ^ (contentRevision * 2654435761u) : seed;
  const std::uint32_t bar = ~background & 0xFFFFFFu;
  const std::uint32_t titleBar = 0xE8E8E8u;
  const int titleBarHeight = std::min(height, static_cast<int>(std::lround(28 * scale)));

  std::vector<std::uint8_t> body(image->bytesPerRow());
  fill(body.data(), 0, width, background);
  for (int i = 0; i < 3; ++i) {
    const int x = static_cast<int>((bars >> (8 * i)) % static_cast<std::uint32_t>(width));
    const int barWidth = std::max(1, width / 24);
    fill(body.data(), x, std::min(width, x + barWidth), bar);
  }
  std::vector<std::uint8_t> header(image->bytesPerRow());
  fill(header.data(), 0, width, titleBar);
  fill(header.data(), 0, std::min(width, static_cast<int>((seed % 7 + 2) * 4 * scale)), 0xFF5F57u);

  for (int y = 0; y < height; ++y)
    std::memcpy(image->row(y), (y < titleBarHeight ? header : body).data(), image->bytesPerRow());
  return image;
}

}  // namespace brellow
