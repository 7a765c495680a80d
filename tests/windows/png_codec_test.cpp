/*
 * Checks encodePng and decodePng against each other on generated pictures, then decodePng alone on
 * files put together byte by byte. For these, header() builds the IHDR data, zlibOf() compresses
 * the rows and appendChunk() adds length and CRC, so a refusal comes from the rule under test and
 * not from a damaged chunk. A refused file shows as an empty result. With BRELLOW_TEST_WITH_LIBPNG
 * defined, the decoder also has to read what libpng writes.
 */
#include "windows/png_codec.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#ifdef BRELLOW_TEST_WITH_LIBPNG
#include <png.h>
#endif

namespace brellow {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A window-like picture: gradients, flat panels, "text" and, when asked, translucent edges.
Image sampleImage(int w, int h, bool translucent) {
  // A fixed seed, so calls with the same arguments give the same picture.
  std::mt19937 random(3);
  Image image(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = image.row(y) + 4 * x;
      const bool text = y % 12 < 8 && x % 7 < 5 && random() % 3 == 0;
      p[0] = text ? 20 : std::uint8_t(x * 255 / w);
      p[1] = text ? 20 : std::uint8_t(y * 255 / h);
      p[2] = std::uint8_t(x < w / 4 ? 230 : 180 + random() % 8);
      // Edge alpha may be anything, 0 included, while the colours stay; a codec that multiplied
      // colours by alpha or cleared invisible pixels would fail the comparison.
      p[3] = translucent && (x < 3 || y < 3) ? std::uint8_t(random()) : 255;
    }
  }
  return image;
}

// Opaque pictures are stored with 3 bytes a pixel and others with 4, which changes how far back
// the sub, average and paeth filters look for the pixel to the left.
struct RoundTripCase {
  PngFilter filter;
  bool translucent;
};

class PngRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(PngRoundTrip, GivesBackTheSamePixels) {
  const Image image = sampleImage(97, 61, GetParam().translucent);
  const Bytes png = encodePng(image, {.compressionLevel = 2, .filter = GetParam().filter});
  const auto decoded = decodePng(png);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->width, 97);
  EXPECT_EQ(decoded->height, 61);
  EXPECT_EQ(decoded->pointSize, (Size{97, 61}));
  EXPECT_EQ(decoded->pixels, image.pixels);
}

INSTANTIATE_TEST_SUITE_P(
    Filters, PngRoundTrip,
    ::testing::Values(RoundTripCase{PngFilter::none, false}, RoundTripCase{PngFilter::sub, true},
                      RoundTripCase{PngFilter::up, false}, RoundTripCase{PngFilter::average, true},
                      RoundTripCase{PngFilter::paeth, false}, RoundTripCase{PngFilter::paeth, true},
                      RoundTripCase{PngFilter::adaptive, true}));

// Both deflaters at the levels in use, on a window-like picture and on noise that does not
// compress (more than 64 KiB, so the deflater has to fall back to stored blocks).
TEST(PngCodec, EveryDeflaterAndLevelGivesBackTheSamePixels) {
  std::mt19937 random(5);
  // 200 × 150 × 4 = 120,000 bytes of noise, while a stored deflate block holds at most 65,535, so
  // one block is not enough.
  Image noise(200, 150);
  for (auto& b : noise.pixels) b = std::uint8_t(random());
  const Image window = sampleImage(97, 61, true);
  struct Case {
    PngDeflater deflater;
    int level;
  };
  for (const Case c :
       {Case{PngDeflater::isal, 0}, Case{PngDeflater::isal, 1}, Case{PngDeflater::isal, 2},
        Case{PngDeflater::libdeflate, 1}, Case{PngDeflater::libdeflate, 6}}) {
    for (const Image* image : {&window, static_cast<const Image*>(&noise)}) {
      SCOPED_TRACE(::testing::Message()
                   << (c.deflater == PngDeflater::isal ? "ISA-L " : "libdeflate ") << c.level
                   << ", " << image->width << " wide");
      const Bytes png = encodePng(*image, {.compressionLevel = c.level, .deflater = c.deflater});
      const auto decoded = decodePng(png);
      ASSERT_TRUE(decoded);
      EXPECT_EQ(decoded->pixels, image->pixels);
    }
  }
}

TEST(PngCodec, WritesOpaqueImagesAsRgbAndOthersAsRgba) {
  const Bytes opaque = encodePng(sampleImage(8, 8, false));
  const Bytes translucent = encodePng(sampleImage(8, 8, true));
  ASSERT_GT(opaque.size(), 33u);
  ASSERT_GT(translucent.size(), 33u);
  // 8 bytes of signature, 8 of chunk length and type, then width, height and depth (4 + 4 + 1) put
  // this field at offset 25: 2 is RGB, 6 is RGBA.
  EXPECT_EQ(opaque[8 + 8 + 9], 2);  // IHDR colour type
  EXPECT_EQ(translucent[8 + 8 + 9], 6);
}

TEST(PngCodec, EncodesNothingForAnImageWithoutPixels) {
  EXPECT_TRUE(encodePng(Image()).empty());
  // 10 × 10 pixels need 400 bytes; with 100 the size and the buffer disagree, and the encoder must
  // return nothing instead of reading past the end.
  Image cut(10, 10);
  cut.pixels.resize(100);
  EXPECT_TRUE(encodePng(cut).empty());
}

TEST(PngCodec, EveryTruncationGivesNoImage) {
  const Bytes png = encodePng(sampleImage(16, 9, true));
  // Runs from an empty input to a file that lacks only the last byte of IEND's CRC, so the decoder
  // must see the end chunk whole.
  for (std::size_t n = 0; n < png.size(); ++n)
    EXPECT_FALSE(decodePng(std::span(png.data(), n))) << "cut to " << n << " bytes";
}

TEST(PngCodec, EveryCorruptedByteGivesNoImage) {
  const Bytes png = encodePng(sampleImage(16, 9, true));
  for (std::size_t i = 0; i < png.size(); ++i) {
    Bytes bad = png;
    // XOR with a non-zero value changes the byte whatever it was, in the signature, lengths,
    // types, data and CRCs alike.
    bad[i] ^= 0x5a;
    EXPECT_FALSE(decodePng(bad)) << "byte " << i;
  }
}

// Hand-made files, with correct CRCs, to reach the checks behind the CRC.
void appendChunk(Bytes& png, const std::string& type, const Bytes& data) {
  const auto be32 = [&png](std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) png.push_back(std::uint8_t(v >> s));
  };
  // The length counts the data alone, whereas the CRC below covers type and data but not the
  // length.
  be32(std::uint32_t(data.size()));
  Bytes typed(type.begin(), type.end());
  typed.insert(typed.end(), data.begin(), data.end());
  png.insert(png.end(), typed.begin(), typed.end());
  be32(std::uint32_t(crc32(0, typed.data(), uInt(typed.size()))));
}

Bytes header(std::uint32_t w, std::uint32_t h, std::uint8_t depth, std::uint8_t colour,
             std::uint8_t interlace = 0) {
  return {std::uint8_t(w >> 24),
          std::uint8_t(w >> 16),
          std::uint8_t(w >> 8),
          std::uint8_t(w),
          std::uint8_t(h >> 24),
          std::uint8_t(h >> 16),
          std::uint8_t(h >> 8),
          std::uint8_t(h),
          depth,
          colour,
          0,
          0,
          interlace};
}

Bytes zlibOf(const Bytes& raw) {
  uLongf size = compressBound(uLong(raw.size()));
  Bytes out(size);
  compress2(out.data(), &size, raw.data(), uLong(raw.size()), 6);
  out.resize(size);
  return out;
}

Bytes handMade(const Bytes& ihdr, const Bytes& raw,
               const std::vector<std::pair<std::string, Bytes>>& before = {}) {
  // The rows in raw each start with their filter byte. Nothing here checks that raw fits ihdr, and
  // the refusal tests depend on that.
  Bytes png = {137, 80, 78, 71, 13, 10, 26, 10};
  appendChunk(png, "IHDR", ihdr);
  for (const auto& [type, data] : before) appendChunk(png, type, data);
  appendChunk(png, "IDAT", zlibOf(raw));
  appendChunk(png, "IEND", {});
  return png;
}

TEST(PngCodec, HandMadeFilesAreReadOrRefused) {
  // 2 × 1 palette image with a transparent first entry, in two IDAT chunks.
  Bytes palette = {137, 80, 78, 71, 13, 10, 26, 10};
  appendChunk(palette, "IHDR", header(2, 1, 8, 3));
  appendChunk(palette, "PLTE", {10, 20, 30, 40, 50, 60});
  appendChunk(palette, "tRNS", {0});
  // One row: filter 0, then palette entries 1 and 0. Entry 1 is 40, 50, 60 and opaque because tRNS
  // stops after the first entry; entry 0 is 10, 20, 30 with alpha 0.
  const Bytes z = zlibOf({0, 1, 0});
  // The cut falls inside the zlib stream, so the two pieces can only be inflated as one.
  appendChunk(palette, "IDAT", Bytes(z.begin(), z.begin() + 3));
  appendChunk(palette, "IDAT", Bytes(z.begin() + 3, z.end()));
  appendChunk(palette, "IEND", {});
  const auto image = decodePng(palette);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->pixels, (Bytes{40, 50, 60, 255, 10, 20, 30, 0}));

  const Bytes grey = handMade(header(2, 1, 8, 0), {0, 7, 200});
  ASSERT_TRUE(decodePng(grey));
  EXPECT_EQ(decodePng(grey)->pixels, (Bytes{7, 7, 7, 255, 200, 200, 200, 255}));

  // Refused: sides and pixel bytes over the bound, unsupported formats, a zlib stream far
  // too short for the size it claims, data that inflates to too little, an unknown critical
  // chunk, no IEND.
  EXPECT_FALSE(decodePng(handMade(header(100'000, 1, 8, 6), {0})));
  EXPECT_FALSE(decodePng(handMade(header(16'384, 16'384, 8, 6), {0, 1, 2, 3})));
  EXPECT_FALSE(decodePng(handMade(header(0, 1, 8, 6), {})));
  // Nine bytes are just right for one 16-bit RGBA pixel (1 + 4 × 2), so the depth alone is what
  // gets refused.
  EXPECT_FALSE(decodePng(handMade(header(1, 1, 16, 6), Bytes(9, 0))));
  EXPECT_FALSE(decodePng(handMade(header(1, 1, 8, 6, 1), Bytes(5, 0))));
  // Four rows of 1 + 16 bytes make 68; the stream yields 10.
  EXPECT_FALSE(decodePng(handMade(header(4, 4, 8, 6), Bytes(10, 0))));
  EXPECT_FALSE(decodePng(handMade(header(1, 1, 8, 6), {9, 1, 2, 3, 4})));  // filter type 9
  EXPECT_FALSE(decodePng(handMade(header(1, 1, 8, 3), {0, 0})));           // no palette
  // An upper-case first letter marks a chunk the reader must know, so ZZZZ is refused, while the
  // teXt chunk below may be skipped.
  EXPECT_FALSE(decodePng(handMade(header(1, 1, 8, 6), {0, 1, 2, 3, 4}, {{"ZZZZ", {}}})));
  Bytes noEnd = handMade(header(1, 1, 8, 6), {0, 1, 2, 3, 4});
  noEnd.resize(noEnd.size() - 12);
  EXPECT_FALSE(decodePng(noEnd));
  EXPECT_TRUE(decodePng(handMade(header(1, 1, 8, 6), {0, 1, 2, 3, 4}, {{"teXt", {'a'}}})));
}

#ifdef BRELLOW_TEST_WITH_LIBPNG
// Files as libpng writes them by default: adaptive filters, zlib, several IDAT chunks.
Bytes writeWithLibpng(const Image& image, int colourType) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(
      png, &out,
      [](png_structp p, png_bytep data, png_size_t n) {
        auto* o = static_cast<Bytes*>(png_get_io_ptr(p));
        o->insert(o->end(), data, data + n);
      },
      nullptr);
  // libpng writes an IDAT chunk whenever this buffer is full, so a small one splits the picture
  // into many.
  png_set_compression_buffer_size(png, 1024);
  png_set_IHDR(png, info, std::uint32_t(image.width), std::uint32_t(image.height), 8, colourType,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // Rows hold 4 bytes a pixel; for RGB output libpng has to be told that the fourth is filler to
  // drop.
  if (colourType == PNG_COLOR_TYPE_RGB) png_set_filler(png, 0, PNG_FILLER_AFTER);
  for (int y = 0; y < image.height; ++y) png_write_row(png, const_cast<png_bytep>(image.row(y)));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

TEST(PngCodec, ReadsWhatLibpngWrites) {
  for (const bool translucent : {false, true}) {
    const Image image = sampleImage(211, 67, translucent);
    const auto decoded =
        decodePng(writeWithLibpng(image, translucent ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->pixels, image.pixels);
  }
}
#endif

}  // namespace
}  // namespace brellow
