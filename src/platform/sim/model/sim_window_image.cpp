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

// Paints [left, right) of the row (pixels, fractions allowed) in `rgb`: a pixel the span covers
// in part takes that part of the colour over what it had, as area averaging would give it.
void fill(std::uint8_t* row, int width, double left, double right, std::uint32_t rgb) {
  left = std::clamp(left, 0.0, static_cast<double>(width));
  right = std::clamp(right, left, static_cast<double>(width));
  const std::uint8_t colour[3] = {static_cast<std::uint8_t>(rgb >> 16),
                                  static_cast<std::uint8_t>(rgb >> 8),
                                  static_cast<std::uint8_t>(rgb)};
  for (int x = static_cast<int>(left); x < width && x < right; ++x) {
    const double cover = std::min<double>(x + 1, right) - std::max<double>(x, left);
    std::uint8_t* pixel = row + 4 * x;
    for (int c = 0; c < 3; ++c)
      pixel[c] = static_cast<std::uint8_t>(std::lround(pixel[c] + (colour[c] - pixel[c]) * cover));
    pixel[3] = 0xFF;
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
                                  double scale) {
  if (!syntheticWindowImageFits(points, scale)) return nullptr;
  const int width = std::max(1, static_cast<int>(std::lround(points.width * scale)));
  const int height = std::max(1, static_cast<int>(std::lround(points.height * scale)));
  return makeSyntheticWindowImage(windowNumber, title, points, scale, width, height);
}

ImageRef makeSyntheticWindowImage(std::uint32_t windowNumber, std::string_view title, Size points,
                                  double scale, int width, int height) {
  width = std::max(1, width);
  height = std::max(1, height);
  if (width > kMaxSyntheticImageSide || height > kMaxSyntheticImageSide ||
      4.0 * width * height > kMaxSyntheticImageBytes)
    return nullptr;
  auto image = std::make_shared<Image>(width, height);
  image->pointSize = points;
  // The picture's features are placed on the full-size picture and mapped onto this one.
  const int fullWidth = std::max(1, static_cast<int>(std::lround(points.width * scale)));
  const int fullHeight = std::max(1, static_cast<int>(std::lround(points.height * scale)));
  const double across = static_cast<double>(width) / fullWidth;
  const double down = static_cast<double>(height) / fullHeight;

  const std::uint32_t seed = patternSeed(windowNumber, title);
  const std::uint32_t background = 0x808080u | (seed & 0x7F7F7Fu);
  const std::uint32_t bar = ~background & 0xFFFFFFu;
  const std::uint32_t titleBar = 0xE8E8E8u;

  std::vector<std::uint8_t> body(image->bytesPerRow());
  fill(body.data(), width, 0, width, background);
  for (int i = 0; i < 3; ++i) {
    const int from = static_cast<int>((seed >> (8 * i)) % static_cast<std::uint32_t>(fullWidth));
    const int barWidth = std::max(1, fullWidth / 24);
    fill(body.data(), width, from * across, std::min(fullWidth, from + barWidth) * across, bar);
  }
  std::vector<std::uint8_t> header(image->bytesPerRow());
  fill(header.data(), width, 0, width, titleBar);
  const int closeBox = std::min(fullWidth, static_cast<int>((seed % 7 + 2) * 4 * scale));
  fill(header.data(), width, 0, closeBox * across, 0xFF5F57u);

  // The title bar's last row may be covered in part: it blends the two.
  const double titleBarHeight =
      std::min<double>(fullHeight, static_cast<double>(std::lround(28 * scale))) * down;
  std::vector<std::uint8_t> edge(body);
  const double edgeCover = titleBarHeight - std::floor(titleBarHeight);
  for (std::size_t i = 0; i < edge.size(); ++i)
    edge[i] = static_cast<std::uint8_t>(std::lround(edge[i] + (header[i] - edge[i]) * edgeCover));
  for (int y = 0; y < height; ++y) {
    const auto& row = y + 1 <= titleBarHeight ? header : y < titleBarHeight ? edge : body;
    std::memcpy(image->row(y), row.data(), image->bytesPerRow());
  }
  return image;
}

}  // namespace brellow
