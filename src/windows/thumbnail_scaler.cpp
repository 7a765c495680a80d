#include "windows/thumbnail_scaler.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

// The row kernels are plain loops written for the auto-vectoriser; on x86-64 they are also
// compiled for AVX2 and the better one is picked when the program loads.
#if defined(__GNUC__) && defined(__x86_64__) && !defined(__clang__) && \
    !defined(__SANITIZE_ADDRESS__)
#define BRELLOW_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define BRELLOW_VECTOR_CLONES
#endif

namespace brellow {

namespace {

// The source pixels under one destination pixel along one axis. Lengths are measured in units
// where a source pixel is `dst` long and a destination pixel `src` long, so each overlap is a
// whole number: the middle pixels weigh `dst`, the two ends their overlap, and the weights of
// one destination pixel add up to `src`.
struct Span {
  int first = 0;
  int last = 0;  // inclusive
  std::uint32_t firstWeight = 0;
  std::uint32_t lastWeight = 0;  // when last > first
};

std::vector<Span> spansFor(int src, int dst) {
  std::vector<Span> spans(static_cast<std::size_t>(dst));
  const auto s = static_cast<std::uint64_t>(src);
  const auto d = static_cast<std::uint64_t>(dst);
  for (std::uint64_t i = 0; i < d; ++i) {
    const std::uint64_t begin = i * s;
    const std::uint64_t end = begin + s;
    Span& span = spans[i];
    span.first = static_cast<int>(begin / d);
    span.last = static_cast<int>((end - 1) / d);
    if (span.first == span.last) {
      span.firstWeight = static_cast<std::uint32_t>(s);
    } else {
      span.firstWeight = static_cast<std::uint32_t>((span.first + 1) * d - begin);
      span.lastWeight = static_cast<std::uint32_t>(end - span.last * d);
    }
  }
  return spans;
}

// A premultiplied sample: red, green and blue times alpha, and alpha times 255, so that all
// four channels share one scale (at most 65,025) and one code path.

// sums[i] = premultiplied(row)[i]
BRELLOW_VECTOR_CLONES
void premultiplyRow(const std::uint8_t* __restrict row, std::uint32_t* __restrict sums, int n) {
  for (int k = 0; k < n; ++k) {
    const std::uint32_t a = row[4 * k + 3];
    sums[4 * k + 0] = row[4 * k + 0] * a;
    sums[4 * k + 1] = row[4 * k + 1] * a;
    sums[4 * k + 2] = row[4 * k + 2] * a;
    sums[4 * k + 3] = 255 * a;
  }
}

// sums[i] += premultiplied(row)[i]
BRELLOW_VECTOR_CLONES
void addPremultipliedRow(const std::uint8_t* __restrict row, std::uint32_t* __restrict sums,
                         int n) {
  for (int k = 0; k < n; ++k) {
    const std::uint32_t a = row[4 * k + 3];
    sums[4 * k + 0] += row[4 * k + 0] * a;
    sums[4 * k + 1] += row[4 * k + 1] * a;
    sums[4 * k + 2] += row[4 * k + 2] * a;
    sums[4 * k + 3] += 255 * a;
  }
}

// sums[i] = weight * premultiplied(row)[i]
BRELLOW_VECTOR_CLONES
void weighPremultipliedRow(const std::uint8_t* __restrict row, std::uint32_t weight,
                           std::uint32_t* __restrict sums, int n) {
  for (int k = 0; k < n; ++k) {
    const std::uint32_t a = row[4 * k + 3] * weight;
    sums[4 * k + 0] = row[4 * k + 0] * a;
    sums[4 * k + 1] = row[4 * k + 1] * a;
    sums[4 * k + 2] = row[4 * k + 2] * a;
    sums[4 * k + 3] = 255 * a;
  }
}

// sums[i] += weight * premultiplied(row)[i]
BRELLOW_VECTOR_CLONES
void addWeighedPremultipliedRow(const std::uint8_t* __restrict row, std::uint32_t weight,
                                std::uint32_t* __restrict sums, int n) {
  for (int k = 0; k < n; ++k) {
    const std::uint32_t a = row[4 * k + 3] * weight;
    sums[4 * k + 0] += row[4 * k + 0] * a;
    sums[4 * k + 1] += row[4 * k + 1] * a;
    sums[4 * k + 2] += row[4 * k + 2] * a;
    sums[4 * k + 3] += 255 * a;
  }
}

// sums[i] += weight * middle[i]
BRELLOW_VECTOR_CLONES
void addWeighed(const std::uint32_t* __restrict middle, std::uint32_t weight,
                std::uint32_t* __restrict sums, int count) {
  for (int i = 0; i < count; ++i) sums[i] += weight * middle[i];
}

// One destination row from the column sums of its source rows: each pixel's weighted sum
// across its columns, then un-premultiplied and rounded. `scale` = 1 / (255 × total weight).
void reduceColumns(const std::uint32_t* sums, const std::vector<Span>& spans,
                   std::uint32_t middleWeight, double scale, std::uint8_t* out) {
  for (const Span& span : spans) {
    std::uint64_t t[4];
    const std::uint32_t* p = sums + 4 * static_cast<std::size_t>(span.first);
    for (int c = 0; c < 4; ++c) t[c] = std::uint64_t{span.firstWeight} * p[c];
    if (span.last > span.first) {
      std::uint64_t m[4] = {0, 0, 0, 0};
      for (int j = span.first + 1; j < span.last; ++j) {
        const std::uint32_t* q = sums + 4 * static_cast<std::size_t>(j);
        for (int c = 0; c < 4; ++c) m[c] += q[c];
      }
      const std::uint32_t* q = sums + 4 * static_cast<std::size_t>(span.last);
      for (int c = 0; c < 4; ++c)
        t[c] += middleWeight * m[c] + std::uint64_t{span.lastWeight} * q[c];
    }
    if (t[3] == 0) {
      out[0] = out[1] = out[2] = out[3] = 0;
    } else {
      const double toColour = 255.0 / static_cast<double>(t[3]);
      for (int c = 0; c < 3; ++c)
        out[c] = static_cast<std::uint8_t>(static_cast<double>(t[c]) * toColour + 0.5);
      out[3] = static_cast<std::uint8_t>(static_cast<double>(t[3]) * scale + 0.5);
    }
    out += 4;
  }
}

}  // namespace

Image resampleAreaAverage(const Image& source, int width, int height) {
  if (width <= 0 || height <= 0 || width > kMaxResampleSide || height > kMaxResampleSide ||
      source.isEmpty() || source.width > kMaxResampleSide || source.height > kMaxResampleSide ||
      source.pixels.size() < source.bytesPerRow() * static_cast<std::size_t>(source.height)) {
    return Image();
  }
  const int srcW = source.width;
  const int srcH = source.height;
  const std::vector<Span> columns = spansFor(srcW, width);
  const std::vector<Span> rows = spansFor(srcH, height);
  const double scale = 1.0 / (255.0 * static_cast<double>(srcW) * static_cast<double>(srcH));

  Image out(width, height);
  const int values = srcW * 4;
  // Column sums of the current destination row, and of its whole (middle) source rows.
  std::vector<std::uint32_t> sums(static_cast<std::size_t>(values));
  std::vector<std::uint32_t> middle(static_cast<std::size_t>(values));
  const auto middleWeight = static_cast<std::uint32_t>(height);
  for (int y = 0; y < height; ++y) {
    const Span& span = rows[static_cast<std::size_t>(y)];
    if (span.last - span.first >= 2) {
      premultiplyRow(source.row(span.first + 1), middle.data(), srcW);
      for (int r = span.first + 2; r < span.last; ++r)
        addPremultipliedRow(source.row(r), middle.data(), srcW);
      if (span.firstWeight == middleWeight) {
        addPremultipliedRow(source.row(span.first), middle.data(), srcW);
        weighPremultipliedRow(source.row(span.last), span.lastWeight, sums.data(), srcW);
      } else {
        weighPremultipliedRow(source.row(span.first), span.firstWeight, sums.data(), srcW);
        if (span.lastWeight == middleWeight) {
          addPremultipliedRow(source.row(span.last), middle.data(), srcW);
        } else {
          addWeighedPremultipliedRow(source.row(span.last), span.lastWeight, sums.data(), srcW);
        }
      }
      addWeighed(middle.data(), middleWeight, sums.data(), values);
    } else {
      weighPremultipliedRow(source.row(span.first), span.firstWeight, sums.data(), srcW);
      if (span.last > span.first)
        addWeighedPremultipliedRow(source.row(span.last), span.lastWeight, sums.data(), srcW);
    }
    reduceColumns(sums.data(), columns, static_cast<std::uint32_t>(width), scale, out.row(y));
  }
  return out;
}

Image createThumbnail(const Image& source, double maxWidth, double maxHeight) {
  const double w = source.pointSize.width;
  const double h = source.pointSize.height;
  if (!(w > 0) || !(h > 0) || !(maxWidth > 0) || !(maxHeight > 0)) return source;
  const double widthFactor = maxWidth / w;
  const double heightFactor = maxHeight / h;
  double newWidth = w;
  double newHeight = h;
  // The side that meets the box gets the box's length exactly, not w × (maxWidth / w), which
  // can fall a hair short of it and lose a whole pixel to the truncation below.
  if (widthFactor < 1.0 && widthFactor <= heightFactor) {
    newWidth = maxWidth;
    newHeight = h * widthFactor;
  } else if (heightFactor < 1.0) {
    newWidth = w * heightFactor;
    newHeight = maxHeight;
  }
  // A hair of tolerance for the other side too: 1000 × (320 / 1600) is 200, not 199.99….
  const double pixelWidth = std::floor(newWidth + 1e-7);
  const double pixelHeight = std::floor(newHeight + 1e-7);
  if (pixelWidth < 1 || pixelHeight < 1 || pixelWidth > kMaxResampleSide ||
      pixelHeight > kMaxResampleSide) {
    return source;
  }
  const int pw = static_cast<int>(pixelWidth);
  const int ph = static_cast<int>(pixelHeight);
  Image thumbnail;
  if (pw == source.width && ph == source.height &&
      source.pixels.size() >= source.bytesPerRow() * static_cast<std::size_t>(source.height)) {
    thumbnail = source;
  } else {
    thumbnail = resampleAreaAverage(source, pw, ph);
    if (thumbnail.isEmpty()) return source;
  }
  thumbnail.pointSize = {newWidth, newHeight};
  return thumbnail;
}

}  // namespace brellow
