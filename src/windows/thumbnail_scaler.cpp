#include "windows/thumbnail_scaler.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) && \
    !defined(BRELLOW_SCALER_PORTABLE_ONLY)
#define BRELLOW_SCALER_AVX2 1
#include <immintrin.h>
#endif

// How it is computed (and why this way: see docs/thumbnails.md for the measurements).
//
// Lengths along an axis are measured in units where a source pixel is `dst` long and a
// destination pixel `src` long, so every overlap of the two grids is a whole number. A
// destination pixel's weights then add up to `src`; the source pixels wholly inside it weigh
// `dst` ("full" rows and columns), at most two at its ends weigh less ("partial").
//
// Pass 1, per destination row: the weighted sums, per source column, of the premultiplied
// samples of its source rows: red, green and blue times alpha, and alpha times 255, so all
// four channels share one scale (at most 65,025) and one code path. Each source row is read
// once (twice when two destination rows share it). With AVX2, full rows of an opaque block of
// 8 pixels are summed as plain bytes in 16 bits and scaled once at the end; blocks with
// transparency take the premultiplying path, which multiplies the bytes in place (16-bit lanes,
// one pixel per 32-bit lane) rather than widening them. Both give the same integers.
//
// Pass 2, per destination pixel: the weighted sum of those column sums across its columns,
// in 64 bits, then un-premultiplied (colour = 255 × Σc / Σa) and rounded once.

namespace brellow {

namespace {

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

// The source rows of one destination row.
struct RowSet {
  std::vector<const std::uint8_t*> full;  // each weighing fullWeight
  std::uint32_t fullWeight = 0;
  const std::uint8_t* partial[2] = {nullptr, nullptr};
  std::uint32_t partialWeight[2] = {0, 0};
  int partialCount = 0;
};

// ---- Pass 1, portable ---------------------------------------------------------------------

void premultiplyRow(const std::uint8_t* __restrict row, std::uint32_t* __restrict sums, int n) {
  for (int k = 0; k < n; ++k) {
    const std::uint32_t a = row[4 * k + 3];
    sums[4 * k + 0] = row[4 * k + 0] * a;
    sums[4 * k + 1] = row[4 * k + 1] * a;
    sums[4 * k + 2] = row[4 * k + 2] * a;
    sums[4 * k + 3] = 255 * a;
  }
}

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

// Pixels [from, to) of the column sums, row by row.
void columnSumsPortable(const RowSet& set, int from, int to, std::uint32_t* sums,
                        std::uint32_t* scratch) {
  const int n = to - from;
  if (n <= 0) return;
  const std::size_t at = 4 * static_cast<std::size_t>(from);
  std::uint32_t* out = sums + at;
  if (set.full.empty()) {
    std::fill(out, out + 4 * n, 0u);
  } else {
    std::uint32_t* middle = scratch + at;
    premultiplyRow(set.full[0] + at, middle, n);
    for (std::size_t r = 1; r < set.full.size(); ++r)
      addPremultipliedRow(set.full[r] + at, middle, n);
    for (int i = 0; i < 4 * n; ++i) out[i] = set.fullWeight * middle[i];
  }
  for (int p = 0; p < set.partialCount; ++p)
    addWeighedPremultipliedRow(set.partial[p] + at, set.partialWeight[p], out, n);
}

// ---- Pass 1, AVX2 -------------------------------------------------------------------------

#ifdef BRELLOW_SCALER_AVX2

bool hasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

// Byte sums of at most this many rows fit 16 bits.
constexpr std::size_t kMaxRowsIn16Bits = 257;

// Widens 16 bytes (4 pixels) to 16-bit lanes.
__attribute__((target("avx2"))) inline __m256i load16(const std::uint8_t* p) {
  return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}

__attribute__((target("avx2"))) inline __m256i low32(__m256i v16) {
  return _mm256_cvtepu16_epi32(_mm256_castsi256_si128(v16));
}
__attribute__((target("avx2"))) inline __m256i high32(__m256i v16) {
  return _mm256_cvtepu16_epi32(_mm256_extracti128_si256(v16, 1));
}

// Eight pixels' channels, one register per channel, one pixel per 32-bit lane.
struct Channels8 {
  __m256i r, g, b, a;
};

__attribute__((target("avx2"))) inline void add(Channels8& sum, const Channels8& x) {
  sum.r = _mm256_add_epi32(sum.r, x.r);
  sum.g = _mm256_add_epi32(sum.g, x.g);
  sum.b = _mm256_add_epi32(sum.b, x.b);
  sum.a = _mm256_add_epi32(sum.a, x.a);
}

__attribute__((target("avx2"))) inline void multiply(Channels8& x, __m256i weight) {
  x.r = _mm256_mullo_epi32(x.r, weight);
  x.g = _mm256_mullo_epi32(x.g, weight);
  x.b = _mm256_mullo_epi32(x.b, weight);
  x.a = _mm256_mullo_epi32(x.a, weight);
}

// As the column sums lay them out: red, green, blue, alpha of pixel 0, then of pixel 1, ...
__attribute__((target("avx2"))) inline void storeInterleaved(const Channels8& x, __m256i* out) {
  const __m256i rg0 = _mm256_unpacklo_epi32(x.r, x.g);  // pixels 0, 1 | 4, 5
  const __m256i rg1 = _mm256_unpackhi_epi32(x.r, x.g);  // pixels 2, 3 | 6, 7
  const __m256i ba0 = _mm256_unpacklo_epi32(x.b, x.a);
  const __m256i ba1 = _mm256_unpackhi_epi32(x.b, x.a);
  const __m256i p04 = _mm256_unpacklo_epi64(rg0, ba0);
  const __m256i p15 = _mm256_unpackhi_epi64(rg0, ba0);
  const __m256i p26 = _mm256_unpacklo_epi64(rg1, ba1);
  const __m256i p37 = _mm256_unpackhi_epi64(rg1, ba1);
  _mm256_storeu_si256(out + 0, _mm256_permute2x128_si256(p04, p15, 0x20));
  _mm256_storeu_si256(out + 1, _mm256_permute2x128_si256(p26, p37, 0x20));
  _mm256_storeu_si256(out + 2, _mm256_permute2x128_si256(p04, p15, 0x31));
  _mm256_storeu_si256(out + 3, _mm256_permute2x128_si256(p26, p37, 0x31));
}

// The premultiplied samples of 8 pixels: red·a, green·a, blue·a and 255·a. Seen as 16-bit
// lanes a pixel is (red, green) and (blue, alpha) bytes: the even bytes give red and blue, the
// odd ones green and alpha (replaced by 255), each multiplied by the pixel's alpha in both of
// its lanes. Every product is below 2^16, so the 16-bit multiply is exact, and each 32-bit lane
// then holds one pixel's two products, split with a mask and a shift. No byte is widened and
// only the alpha needs a shuffle, which keeps translucent content close to opaque in cost.
__attribute__((target("avx2"))) inline void premultiply8(const std::uint8_t* pixels,
                                                         Channels8& result) {
  const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels));
  const __m256i alphaInBothLanes =
      _mm256_setr_epi8(3, -1, 3, -1, 7, -1, 7, -1, 11, -1, 11, -1, 15, -1, 15, -1, 3, -1, 3, -1, 7,
                       -1, 7, -1, 11, -1, 11, -1, 15, -1, 15, -1);
  const __m256i alpha = _mm256_shuffle_epi8(v, alphaInBothLanes);
  const __m256i redBlue = _mm256_and_si256(v, _mm256_set1_epi16(0x00FF));
  const __m256i green255 = _mm256_or_si256(_mm256_srli_epi16(v, 8), _mm256_set1_epi32(0x00FF0000));
  const __m256i even = _mm256_mullo_epi16(redBlue, alpha);
  const __m256i odd = _mm256_mullo_epi16(green255, alpha);
  const __m256i low = _mm256_set1_epi32(0xFFFF);
  result.r = _mm256_and_si256(even, low);
  result.g = _mm256_and_si256(odd, low);
  result.b = _mm256_srli_epi32(even, 16);
  result.a = _mm256_srli_epi32(odd, 16);
}

__attribute__((target("avx2"))) void columnSumsAvx2(const RowSet& set, int width,
                                                    std::uint32_t* sums, std::uint32_t* scratch) {
  const __m256i alphaWords = _mm256_set1_epi64x(0x00FF000000000000LL);
  const std::size_t fullCount = set.full.size();
  const __m256i fullWeight = _mm256_set1_epi32(static_cast<int>(set.fullWeight));
  const __m256i fullWeight255 = _mm256_set1_epi32(static_cast<int>(set.fullWeight * 255));
  __m256i partialWeight[2];
  __m256i partialWeight255[2];
  for (int p = 0; p < 2; ++p) {
    partialWeight[p] = _mm256_set1_epi32(static_cast<int>(set.partialWeight[p]));
    partialWeight255[p] = _mm256_set1_epi32(static_cast<int>(set.partialWeight[p] * 255));
  }
  const int blocks = width / 8;
  for (int block = 0; block < blocks; ++block) {
    const std::size_t at = 32 * static_cast<std::size_t>(block);
    __m256i* out = reinterpret_cast<__m256i*>(sums + at);

    // Opaque blocks: sums of plain bytes, scaled by weight × 255 at the end (c·a = 255·c).
    if (fullCount <= kMaxRowsIn16Bits) {
      __m256i sum[2] = {_mm256_setzero_si256(), _mm256_setzero_si256()};
      __m256i all = _mm256_set1_epi16(-1);
      for (std::size_t r = 0; r < fullCount; ++r) {
        const __m256i v0 = load16(set.full[r] + at);
        const __m256i v1 = load16(set.full[r] + at + 16);
        sum[0] = _mm256_add_epi16(sum[0], v0);
        sum[1] = _mm256_add_epi16(sum[1], v1);
        all = _mm256_and_si256(all, _mm256_and_si256(v0, v1));
      }
      __m256i part[2][2];
      for (int p = 0; p < set.partialCount; ++p) {
        part[p][0] = load16(set.partial[p] + at);
        part[p][1] = load16(set.partial[p] + at + 16);
        all = _mm256_and_si256(all, _mm256_and_si256(part[p][0], part[p][1]));
      }
      if (_mm256_testc_si256(all, alphaWords)) {
        for (int h = 0; h < 2; ++h) {
          __m256i lo = _mm256_mullo_epi32(low32(sum[h]), fullWeight255);
          __m256i hi = _mm256_mullo_epi32(high32(sum[h]), fullWeight255);
          for (int p = 0; p < set.partialCount; ++p) {
            lo = _mm256_add_epi32(lo, _mm256_mullo_epi32(low32(part[p][h]), partialWeight255[p]));
            hi = _mm256_add_epi32(hi, _mm256_mullo_epi32(high32(part[p][h]), partialWeight255[p]));
          }
          _mm256_storeu_si256(out + 2 * h, lo);
          _mm256_storeu_si256(out + 2 * h + 1, hi);
        }
        continue;
      }
    }

    // Blocks with transparency: premultiplied sums in 32 bits, one register per channel.
    const __m256i zero = _mm256_setzero_si256();
    Channels8 sum{zero, zero, zero, zero};
    Channels8 row;
    for (std::size_t r = 0; r < fullCount; ++r) {
      premultiply8(set.full[r] + at, row);
      add(sum, row);
    }
    multiply(sum, fullWeight);
    for (int p = 0; p < set.partialCount; ++p) {
      premultiply8(set.partial[p] + at, row);
      multiply(row, partialWeight[p]);
      add(sum, row);
    }
    storeInterleaved(sum, out);
  }
  columnSumsPortable(set, blocks * 8, width, sums, scratch);
}

#endif  // BRELLOW_SCALER_AVX2

void columnSums(const RowSet& set, int width, std::uint32_t* sums, std::uint32_t* scratch) {
#ifdef BRELLOW_SCALER_AVX2
  if (hasAvx2()) return columnSumsAvx2(set, width, sums, scratch);
#endif
  columnSumsPortable(set, 0, width, sums, scratch);
}

// ---- Pass 2 -------------------------------------------------------------------------------

// One destination row from its column sums. `alphaScale` = 1 / (255 × total weight).
void reduceColumnsPortable(const std::uint32_t* sums, const std::vector<Span>& spans,
                           std::uint32_t fullWeight, double alphaScale, std::uint8_t* out) {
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
      for (int c = 0; c < 4; ++c) t[c] += fullWeight * m[c] + std::uint64_t{span.lastWeight} * q[c];
    }
    if (t[3] == 0) {
      out[0] = out[1] = out[2] = out[3] = 0;
    } else {
      const double toColour = 255.0 / static_cast<double>(t[3]);
      for (int c = 0; c < 3; ++c)
        out[c] = static_cast<std::uint8_t>(static_cast<double>(t[c]) * toColour + 0.5);
      out[3] = static_cast<std::uint8_t>(static_cast<double>(t[3]) * alphaScale + 0.5);
    }
    out += 4;
  }
}

#ifdef BRELLOW_SCALER_AVX2

bool hasAvx2Fma() {
  static const bool has = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  return has;
}

// The same sums in double precision, one pixel's four channels per register: every value is
// an integer below 2^53, so each sum is exact, as in 64-bit integers. Column sums must be
// below 2^31 (they are read as signed), which holds for sources up to 33,025 rows.
constexpr int kMaxRowsForSignedSums = 33'025;

__attribute__((target("avx2,fma"))) inline __m256d columnAt(const std::uint32_t* sums, int j) {
  return _mm256_cvtepi32_pd(
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(sums + 4 * static_cast<std::size_t>(j))));
}

__attribute__((target("avx2,fma"))) void reduceColumnsAvx2(const std::uint32_t* sums,
                                                           const std::vector<Span>& spans,
                                                           std::uint32_t fullWeight,
                                                           double alphaScale, std::uint8_t* out) {
  const __m256d full = _mm256_set1_pd(static_cast<double>(fullWeight));
  const __m256d half = _mm256_set1_pd(0.5);
  for (const Span& span : spans) {
    __m256d t = _mm256_mul_pd(columnAt(sums, span.first), _mm256_set1_pd(span.firstWeight));
    if (span.last > span.first) {
      __m256d middle = _mm256_setzero_pd();
      for (int j = span.first + 1; j < span.last; ++j)
        middle = _mm256_add_pd(middle, columnAt(sums, j));
      t = _mm256_fmadd_pd(middle, full, t);
      t = _mm256_fmadd_pd(columnAt(sums, span.last), _mm256_set1_pd(span.lastWeight), t);
    }
    const __m128d blueAndAlpha = _mm256_extractf128_pd(t, 1);
    const double alpha = _mm_cvtsd_f64(_mm_unpackhi_pd(blueAndAlpha, blueAndAlpha));
    std::uint32_t pixel = 0;
    if (alpha > 0) {
      const double toColour = 255.0 / alpha;
      const __m256d scale = _mm256_setr_pd(toColour, toColour, toColour, alphaScale);
      const __m128i v = _mm256_cvttpd_epi32(_mm256_fmadd_pd(t, scale, half));
      pixel = static_cast<std::uint32_t>(
          _mm_cvtsi128_si32(_mm_packus_epi16(_mm_packus_epi32(v, v), _mm_setzero_si128())));
    }
    std::memcpy(out, &pixel, 4);
    out += 4;
  }
}

#endif  // BRELLOW_SCALER_AVX2

void reduceColumns(const std::uint32_t* sums, const std::vector<Span>& spans, int sourceHeight,
                   std::uint32_t fullWeight, double alphaScale, std::uint8_t* out) {
#ifdef BRELLOW_SCALER_AVX2
  if (sourceHeight <= kMaxRowsForSignedSums && hasAvx2Fma())
    return reduceColumnsAvx2(sums, spans, fullWeight, alphaScale, out);
#else
  (void)sourceHeight;
#endif
  reduceColumnsPortable(sums, spans, fullWeight, alphaScale, out);
}

// A length in points truncated to whole pixels, forgiving only the rounding error of the
// multiplication and division that made it (a few units in the last place): 321 × (320 / 535)
// comes out as 191.99999999999997 and is 192, while a side that is really a hair short of a
// whole number, 200 × (320 / 320.0000001) = 199.99999994, is 199.
double truncatedLength(double length) {
  const double whole = std::floor(length);
  const double next = whole + 1;
  return next - length <= 4 * std::numeric_limits<double>::epsilon() * next ? next : whole;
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
  const double alphaScale = 1.0 / (255.0 * static_cast<double>(srcW) * static_cast<double>(srcH));

  Image out(width, height);
  std::vector<std::uint32_t> sums(4 * static_cast<std::size_t>(srcW));
  std::vector<std::uint32_t> scratch(4 * static_cast<std::size_t>(srcW));
  RowSet set;
  set.fullWeight = static_cast<std::uint32_t>(height);
  for (int y = 0; y < height; ++y) {
    const Span& span = rows[static_cast<std::size_t>(y)];
    set.full.clear();
    set.partialCount = 0;
    const auto add = [&](int row, std::uint32_t weight) {
      if (weight == set.fullWeight) {
        set.full.push_back(source.row(row));
      } else {
        set.partial[set.partialCount] = source.row(row);
        set.partialWeight[set.partialCount++] = weight;
      }
    };
    add(span.first, span.firstWeight);
    for (int r = span.first + 1; r < span.last; ++r) set.full.push_back(source.row(r));
    if (span.last > span.first) add(span.last, span.lastWeight);
    columnSums(set, srcW, sums.data(), scratch.data());
    reduceColumns(sums.data(), columns, srcH, static_cast<std::uint32_t>(width), alphaScale,
                  out.row(y));
  }
  return out;
}

std::optional<ThumbnailSize> thumbnailSize(Size points, double maxWidth, double maxHeight) {
  const double w = points.width;
  const double h = points.height;
  if (!(w > 0) || !(h > 0) || !(maxWidth > 0) || !(maxHeight > 0)) return std::nullopt;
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
  const double pixelWidth = truncatedLength(newWidth);
  const double pixelHeight = truncatedLength(newHeight);
  if (pixelWidth < 1 || pixelHeight < 1 || pixelWidth > kMaxResampleSide ||
      pixelHeight > kMaxResampleSide) {
    return std::nullopt;
  }
  return ThumbnailSize{
      static_cast<int>(pixelWidth), static_cast<int>(pixelHeight), {newWidth, newHeight}};
}

Image createThumbnail(const Image& source, double maxWidth, double maxHeight) {
  const auto size = thumbnailSize(source.pointSize, maxWidth, maxHeight);
  if (!size) return source;
  const int pw = size->width;
  const int ph = size->height;
  Image thumbnail;
  if (pw == source.width && ph == source.height &&
      source.pixels.size() >= source.bytesPerRow() * static_cast<std::size_t>(source.height)) {
    thumbnail = source;
  } else {
    thumbnail = resampleAreaAverage(source, pw, ph);
    if (thumbnail.isEmpty()) return source;
  }
  thumbnail.pointSize = size->points;
  return thumbnail;
}

}  // namespace brellow
