// The PNG decoder, which reads the thumbnail cache's files back: any bytes give an image within
// the limits asked for, or nothing; an image read is whole, and survives being written and
// read again unchanged.

#include <cstddef>
#include <cstdint>
#include <span>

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  const PngDecodeLimits any;
  const PngDecodeLimits thumbnails{CacheManager::maxThumbnailPixelWidth,
                                   CacheManager::maxThumbnailPixelHeight};

  const auto image = decodePng(bytes, any);
  const auto thumbnail = decodePng(bytes, thumbnails);
  if (!image) {
    FUZZ_CHECK(!thumbnail);
    return 0;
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
  return 0;
}
