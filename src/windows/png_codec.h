#pragma once

// PNG files for the thumbnail cache.
//
// The encoder writes one IDAT chunk compressed by ISA-L's deflate (or libdeflate, chosen in the
// options), as RGB when every pixel is opaque
// (a quarter less to filter and compress) and as RGBA otherwise, 8 bits per sample, no
// interlacing and no ancillary chunks. Each row gets the filter chosen in the options.
//
// The decoder reads 8-bit greyscale, grey + alpha, RGB, RGBA and palette images (with tRNS
// transparency), not interlaced, so it reads what the encoder writes and the PNGs most
// programs write. It treats its input as untrusted: every length is checked against the
// bytes at hand, every chunk's CRC and the zlib checksum must match, sides are limited to
// kMaxPngSide (or the caller's smaller limits) and the decoded pixels to kMaxPngPixelBytes,
// and no buffer is allocated before the compressed data is known to be large enough to fill
// it. Anything else gives no image.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "base/image.h"

namespace brellow {

inline constexpr int kMaxPngSide = 16'384;
inline constexpr std::uint64_t kMaxPngPixelBytes = 256ull * 1024 * 1024;  // as RGBA

// The row filter the encoder applies (PNG filter types 0-4), or per row the one whose output
// has the smallest sum of absolute values (the usual heuristic).
enum class PngFilter { none, sub, up, average, paeth, adaptive };

// Who compresses the filtered rows: Intel's ISA-L (levels 0 to 3, several times faster at its
// level 1 than libdeflate at its fastest, a tenth larger) or libdeflate (levels 1 to 12).
enum class PngDeflater { isal, libdeflate };

struct PngEncodeOptions {
  int compressionLevel = 1;  // the deflater's level
  PngFilter filter = PngFilter::up;
  PngDeflater deflater = PngDeflater::isal;
};

// The image as PNG bytes; empty when it has no pixels or fewer bytes than its size says.
// Any thread.
std::vector<std::uint8_t> encodePng(const Image& image, const PngEncodeOptions& options = {});

// The largest image a caller takes; a larger one is refused from its header, before anything
// is allocated or inflated.
struct PngDecodeLimits {
  int maxWidth = kMaxPngSide;
  int maxHeight = kMaxPngSide;
};

// The image in `bytes` (size in points = size in pixels), or nothing. Any thread.
std::optional<Image> decodePng(std::span<const std::uint8_t> bytes,
                               const PngDecodeLimits& limits = {});

}  // namespace brellow
