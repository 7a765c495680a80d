/*
 * Checks how images are reduced to thumbnails: the size that createThumbnail chooses for a box,
 * the images it hands back unscaled, and the pixels that resampleAreaAverage computes. Sources are
 * painted by makeImage from a function called for each pixel. For the quality cases a slow but
 * exact average is computed in double precision, and psnr turns the distance between it and the
 * real result into one number. The random sources use fixed seeds.
 */
#include "windows/thumbnail_scaler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

namespace brellow {
namespace {

using PixelFn = std::function<void(int x, int y, std::uint8_t* rgba)>;

// `w` and `h` are pixels, and `scale` only sets the size in points: 2880 x 1800 pixels at scale 2
// are 1440 x 900 points. The fill function receives a pointer to the four RGBA bytes of its pixel.
Image makeImage(int w, int h, const PixelFn& fill, double scale = 1.0) {
  Image image(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) fill(x, y, image.row(y) + 4 * x);
  image.pointSize = {w / scale, h / scale};
  return image;
}

// Neighbouring pixels are as far apart as they can be, so a scaler that picks single pixels gives
// black or white where the average is near the middle grey.
void checkerboard(int x, int y, std::uint8_t* p) {
  const std::uint8_t v = (x + y) % 2 ? 255 : 0;
  p[0] = p[1] = p[2] = v;
  p[3] = 255;
}

// The exact area average in double precision, premultiplied, unrounded: the reference.
std::vector<double> referenceAverage(const Image& src, int dw, int dh) {
  std::vector<double> out(static_cast<std::size_t>(dw) * dh * 4);
  // Source pixels per target pixel, not necessarily whole. From 1440 to 320 it is 4.5, so target
  // column 0 covers columns 0 to 3 fully and column 4 by half.
  const double sx = double(src.width) / dw;
  const double sy = double(src.height) / dh;
  for (int Y = 0; Y < dh; ++Y) {
    const double y0 = Y * sy, y1 = (Y + 1) * sy;
    for (int X = 0; X < dw; ++X) {
      const double x0 = X * sx, x1 = (X + 1) * sx;
      double sum[4] = {0, 0, 0, 0};
      // The upper limit is capped at the image height, because (Y + 1) * sy may be rounded
      // slightly past the last row and its ceiling would then point outside the image.
      for (int y = int(std::floor(y0)); y < std::min<int>(src.height, int(std::ceil(y1))); ++y) {
        const double wy = std::min(y + 1.0, y1) - std::max(double(y), y0);
        for (int x = int(std::floor(x0)); x < std::min<int>(src.width, int(std::ceil(x1))); ++x) {
          // The weight is the area of the source pixel that lies inside the target pixel, between
          // 0 and 1.
          const double w = wy * (std::min(x + 1.0, x1) - std::max(double(x), x0));
          const std::uint8_t* p = src.row(y) + 4 * x;
          // Colours are weighted with their alpha as well, so a transparent pixel adds nothing to
          // the colour however bright its bytes are.
          for (int c = 0; c < 3; ++c) sum[c] += w * p[c] * p[3];
          sum[3] += w * p[3];
        }
      }
      double* o = &out[(std::size_t(Y) * dw + X) * 4];
      // Dividing by the summed alpha turns the colour back to its plain value. Where everything is
      // transparent there is nothing to divide by, and the colour is set to 0.
      for (int c = 0; c < 3; ++c) o[c] = sum[3] > 0 ? sum[c] / sum[3] : 0;
      o[3] = sum[3] / (sx * sy);
    }
  }
  return out;
}

// Peak signal-to-noise ratio in decibels, higher meaning closer. An error of 1 in every byte gives
// about 48 dB. Both arrays must have the same order and length, without padding at the row ends.
double psnr(const Image& image, const std::vector<double>& reference) {
  double squares = 0;
  for (std::size_t i = 0; i < reference.size(); ++i) {
    const double d = image.pixels[i] - reference[i];
    squares += d * d;
  }
  const double mse = squares / double(reference.size());
  // Equal images would divide by zero, so they get a fixed value well above any threshold used
  // here.
  return mse == 0 ? 200.0 : 10 * std::log10(255.0 * 255.0 / mse);
}

struct SizeCase {
  double pointWidth, pointHeight, scale;  // source
  int pixelWidth, pixelHeight;            // expected thumbnail
  double thumbPointWidth, thumbPointHeight;
};

class ThumbnailSize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(ThumbnailSize, FitsTheBoxKeepingAspectAndNeverEnlarges) {
  const SizeCase& c = GetParam();
  const Image source =
      makeImage(int(c.pointWidth * c.scale), int(c.pointHeight * c.scale), checkerboard, c.scale);
  const Image thumb = createThumbnail(source, 320, 200);
  EXPECT_EQ(thumb.width, c.pixelWidth);
  EXPECT_EQ(thumb.height, c.pixelHeight);
  EXPECT_DOUBLE_EQ(thumb.pointSize.width, c.thumbPointWidth);
  EXPECT_DOUBLE_EQ(thumb.pointSize.height, c.thumbPointHeight);
  // Rows must follow each other without a gap, as other code here indexes the pixel array
  // directly.
  EXPECT_EQ(thumb.pixels.size(), thumb.bytesPerRow() * thumb.height);
}

// The size in points keeps its fraction while the pixels are cut off: 768 * 320 / 1366 is about
// 179.9, so the thumbnail has 179 rows. For 535 x 321 the height is exactly 192, which a scaling
// factor rounded slightly down would turn into 191.
INSTANTIATE_TEST_SUITE_P(
    Boxes, ThumbnailSize,
    ::testing::Values(SizeCase{1440, 900, 2, 320, 200, 320, 200},  // Retina capture
                      SizeCase{1440, 900, 1, 320, 200, 320, 200},
                      SizeCase{500, 1000, 1, 100, 200, 100, 200},
                      SizeCase{1366, 768, 1, 320, 179, 320, 768 * (320.0 / 1366)},
                      // w × (320 / w) falls short of 320 in floating point for these
                      SizeCase{1077, 600, 1, 320, 178, 320, 600 * (320.0 / 1077)},
                      SizeCase{535, 321, 1, 320, 192, 320, 321 * (320.0 / 535)},
                      // inside the box: not enlarged
                      SizeCase{200, 100, 1, 200, 100, 200, 100},
                      SizeCase{200, 100, 2, 200, 100, 200, 100}));

// Pixel sizes are point sizes truncated. Only the rounding error of the scaling arithmetic is
// forgiven (the 1077 and 535 cases above); a side that is really a hair short of a whole
// number of points stays short.
TEST(ThumbnailScaler, PixelSizesTruncateSidesAHairOffAWholeNumber) {
  struct Case {
    Size points;
    int pixelWidth, pixelHeight;
  };
  // The excess of 0.0000001 on 320 is a relative error of about 3e-10, far larger than the
  // rounding of doubles. A tolerance wide enough to swallow it would give 200 rows instead of 199.
  const Case cases[] = {
      {{320.0000001, 200}, 320, 199},  // a hair wider than the box: the height falls short of 200
      {{640.0000002, 400}, 320, 199},
      {{199.9999999, 100}, 199, 100},  // inside the box
      {{100.0000001, 50.0000001}, 100, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.points.width << "x" << c.points.height);
    Image source = makeImage(int(c.points.width), int(c.points.height), checkerboard);
    // Set by hand because makeImage derives the points from whole pixels and would lose the tiny
    // fraction under test.
    source.pointSize = c.points;
    const Image thumb = createThumbnail(source, 320, 200);
    EXPECT_EQ(thumb.width, c.pixelWidth);
    EXPECT_EQ(thumb.height, c.pixelHeight);
  }
}

TEST(ThumbnailScaler, ImageInsideTheBoxKeepsItsPixels) {
  std::mt19937 random(7);
  // Alpha is random too, so even a pass through the resampler at the same size could show, as
  // weighting by alpha and rounding back may change colours.
  const Image source = makeImage(120, 80, [&](int, int, std::uint8_t* p) {
    for (int c = 0; c < 4; ++c) p[c] = std::uint8_t(random());
  });
  const Image thumb = createThumbnail(source, 320, 200);
  EXPECT_EQ(thumb.pixels, source.pixels);
}

TEST(ThumbnailScaler, UnscalableImagesComeBackUnchanged) {
  // The factor is 320 / 2000 = 0.16, so one row would shrink to 0.16 and be cut to 0 pixels. The
  // source is returned instead of an image without rows.
  const Image sliver = makeImage(2000, 1, checkerboard);  // would be 320 × 0.16 points
  EXPECT_EQ(createThumbnail(sliver, 320, 200).width, 2000);
  const Image empty;
  EXPECT_TRUE(createThumbnail(empty, 320, 200).isEmpty());
  Image noPixels = makeImage(10, 10, checkerboard);
  // A 10 x 10 image needs 400 bytes. With only 7 the scaler must notice the mismatch before
  // reading and return the image as it came.
  noPixels.pixels.resize(7);
  EXPECT_EQ(createThumbnail(noPixels, 5, 5).pixels.size(), 7u);
}

struct QualityCase {
  const char* name;
  int srcW, srcH, dstW, dstH;
  PixelFn fill;
};

class ThumbnailQuality : public ::testing::TestWithParam<QualityCase> {};

// Against the exact area average, only the final rounding to 8 bits may differ (≈ 59 dB).
// Sampling instead of averaging scores about 11 dB on the checkerboard.
TEST_P(ThumbnailQuality, MatchesTheExactAreaAverage) {
  const QualityCase& c = GetParam();
  const Image source = makeImage(c.srcW, c.srcH, c.fill);
  // Called directly and not through createThumbnail, which would choose the size itself and would
  // not enlarge.
  const Image result = resampleAreaAverage(source, c.dstW, c.dstH);
  ASSERT_EQ(result.width, c.dstW);
  ASSERT_EQ(result.height, c.dstH);
  // Errors from rounding spread evenly between -0.5 and 0.5 have a mean square of 1/12, which
  // gives the 59 dB mentioned above. The limit of 50 dB allows a mean square of about 0.65.
  EXPECT_GE(psnr(result, referenceAverage(source, c.dstW, c.dstH)), 50.0);
}

void translucentNoise(int, int, std::uint8_t* p) {
  // The generator is static so that its sequence continues from pixel to pixel. One created anew
  // in each call would give every pixel the same value.
  static std::mt19937 random(42);
  for (int c = 0; c < 4; ++c) p[c] = std::uint8_t(random());
}

void clearPixelsAmongOpaque(int x, int y, std::uint8_t* p) {
  p[0] = std::uint8_t(x);
  p[1] = std::uint8_t(y);
  p[2] = 200;
  // One pixel in five along a row is fully transparent, and the others have an alpha between 247
  // and 255. The transparent ones keep their colour bytes, so a scaler that ignores alpha is found
  // out.
  p[3] = (x * 7 + y * 3) % 5 == 0 ? 0 : std::uint8_t(255 - x % 9);
}

const QualityCase kQualityCases[] = {
    {"RetinaCheckerboard", 2880, 1800, 320, 200, checkerboard},
    {"HalfPixelSteps", 1440, 900, 320, 200, checkerboard},
    {"OddRatios", 997, 613, 285, 200, checkerboard},
    {"Enlarging", 37, 23, 100, 61, checkerboard},
    {"TranslucentNoise", 1001, 667, 320, 200, translucentNoise},
    {"ClearPixelsAmongOpaque", 640, 400, 213, 133, clearPixelsAmongOpaque},
};

INSTANTIATE_TEST_SUITE_P(Sources, ThumbnailQuality, ::testing::ValuesIn(kQualityCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ThumbnailScaler, TransparentPixelsLendNoColour) {
  // Opaque red beside fully transparent green: half-transparent pure red.
  Image pair(2, 1);
  const std::uint8_t pixels[] = {255, 0, 0, 255, 0, 255, 0, 0};
  std::copy(std::begin(pixels), std::end(pixels), pair.pixels.begin());
  // Red is weighted by 255 and green by 0, so the colour stays 255, 0, 0. The alpha is (255 + 0) /
  // 2 = 127.5 and is rounded to 128. A plain average of the bytes would give a muddy 128, 128, 0.
  const Image one = resampleAreaAverage(pair, 1, 1);
  EXPECT_EQ(one.pixels, (std::vector<std::uint8_t>{255, 0, 0, 128}));
}

}  // namespace
}  // namespace brellow
