// The PNG decoder, which reads the thumbnail cache's files back: any bytes give an image within
// the limits asked for, or nothing; an image read is whole, and survives being written and
// read again unchanged.
//
// Each input is decoded as it is, and once more with its checksums made right (every chunk's
// CRC, the zlib header's check bits and the Adler-32 of what the stream inflates to): a
// mutation almost always breaks a checksum, and without the repair the fuzzer would rarely get
// past them to the filters, the palette and the pixel formats.

#include <libdeflate.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "fuzz_support.h"
#include "windows/cache_manager.h"
#include "windows/png_codec.h"

using namespace brellow;

namespace {

void checkImage(const Image& image, const PngDecodeLimits& limits) {
  FUZZ_CHECK(image.width > 0 && image.height > 0);
  FUZZ_CHECK(image.width <= limits.maxWidth && image.height <= limits.maxHeight);
  FUZZ_CHECK(image.pixels.size() == image.bytesPerRow() * static_cast<std::size_t>(image.height));
  FUZZ_CHECK(image.pointSize.width == image.width && image.pointSize.height == image.height);
}

std::uint32_t readBigEndian32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

void writeBigEndian32(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v >> 24);
  p[1] = static_cast<std::uint8_t>(v >> 16);
  p[2] = static_cast<std::uint8_t>(v >> 8);
  p[3] = static_cast<std::uint8_t>(v);
}

// The input with its checksums made right, as far as its chunks can be walked.
std::vector<std::uint8_t> withChecksumsRepaired(std::span<const std::uint8_t> bytes) {
  std::vector<std::uint8_t> png(bytes.begin(), bytes.end());
  if (png.size() < 8) return png;
  struct Chunk {
    std::size_t at;  // of the length field
    std::uint32_t length;
  };
  std::vector<Chunk> chunks;
  std::vector<std::size_t> stream;  // where each byte of the joined IDAT data is in `png`
  for (std::size_t at = 8; png.size() - at >= 12;) {
    const std::uint32_t length = readBigEndian32(png.data() + at);
    if (length > png.size() - at - 12) break;
    chunks.push_back({at, length});
    if (std::memcmp(png.data() + at + 4, "IDAT", 4) == 0)
      for (std::uint32_t i = 0; i < length; ++i) stream.push_back(at + 8 + i);
    at += std::size_t{length} + 12;
  }
  if (stream.size() >= 6) {
    std::uint8_t& flags = png[stream[1]];
    const unsigned method = png[stream[0]];
    flags = static_cast<std::uint8_t>(flags & 0xE0);
    flags = static_cast<std::uint8_t>(flags + (31 - (method * 256 + flags) % 31) % 31);
    std::vector<std::uint8_t> deflated;
    for (std::size_t i = 2; i < stream.size(); ++i) deflated.push_back(png[stream[i]]);
    thread_local libdeflate_decompressor* inflater = libdeflate_alloc_decompressor();
    // Allocated once: clearing megabytes on every run would cost more than the decoding.
    thread_local std::vector<std::uint8_t> inflated(1 << 22);
    std::size_t used = 0, produced = 0;
    if (inflater &&
        libdeflate_deflate_decompress_ex(inflater, deflated.data(), deflated.size(),
                                         inflated.data(), inflated.size(), &used,
                                         &produced) == LIBDEFLATE_SUCCESS &&
        deflated.size() - used >= 4) {
      std::uint8_t adler[4];
      writeBigEndian32(adler, libdeflate_adler32(1, inflated.data(), produced));
      for (std::size_t i = 0; i < 4; ++i) png[stream[2 + used + i]] = adler[i];
    }
  }
  for (const Chunk& c : chunks)
    writeBigEndian32(png.data() + c.at + 8 + c.length,
                     libdeflate_crc32(0, png.data() + c.at + 4, std::size_t{c.length} + 4));
  return png;
}

void decodeAndCheck(std::span<const std::uint8_t> bytes) {
  const PngDecodeLimits any;
  const PngDecodeLimits thumbnails{CacheManager::maxThumbnailPixelWidth,
                                   CacheManager::maxThumbnailPixelHeight};

  const auto image = decodePng(bytes, any);
  const auto thumbnail = decodePng(bytes, thumbnails);
  if (!image) {
    FUZZ_CHECK(!thumbnail);
    return;
  }
  checkImage(*image, any);
  if (thumbnail) {
    checkImage(*thumbnail, thumbnails);
    FUZZ_CHECK(thumbnail->pixels == image->pixels);
  } else {
    FUZZ_CHECK(image->width > thumbnails.maxWidth || image->height > thumbnails.maxHeight);
  }

  // What was read is what the cache would write again (small images only: encoding a large
  // one costs more than the rest of the run).
  if (image->pixels.size() <= 256 * 1024) {
    const auto encoded = encodePng(*image);
    const auto again = decodePng(encoded, any);
    FUZZ_CHECK(again && again->width == image->width && again->height == image->height);
    FUZZ_CHECK(again->pixels == image->pixels);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  decodeAndCheck(bytes);
  const std::vector<std::uint8_t> repaired = withChecksumsRepaired(bytes);
  if (!std::equal(repaired.begin(), repaired.end(), bytes.begin())) decodeAndCheck(repaired);
  return 0;
}
