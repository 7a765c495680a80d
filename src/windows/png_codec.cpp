/*
 * Converts between 8-bit RGBA images and PNG byte streams in memory. Encoding drops the alpha
 * channel when the image is opaque, filters each row against the one above, compresses the result
 * with one of two deflate libraries and wraps it in chunks. Decoding walks the chunks with their
 * checksums, checks the header against the caller's limits before allocating pixels, then
 * inflates, reverses the filters and expands each row to RGBA. Both directions rely on rows being
 * handled from top to bottom, since a row depends on its unfiltered predecessor. Failures give an
 * empty vector or nullopt.
 */
#include "windows/png_codec.h"

#include <isa-l/igzip_lib.h>
#include <libdeflate.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace brellow {

namespace {

constexpr std::uint8_t kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
// Deflate cannot expand data by more than 1032 to 1 (a 258-byte match in one bit at best).
constexpr std::uint64_t kMaxInflateRatio = 1032;

// The values are those of the PNG header's colour type byte, so they can be compared with and
// written to a file directly.
enum ColourType : std::uint8_t { grey = 0, rgb = 2, palette = 3, greyAlpha = 4, rgba = 6 };

// With the one supported depth of 8 bits this is also the number of bytes per pixel. A palette
// pixel is a single index. The 0 for an unknown type is what makes decodePng refuse it.
int channelsOf(std::uint8_t colourType) {
  switch (colourType) {
    case grey:
    case palette:
      return 1;
    case greyAlpha:
      return 2;
    case rgb:
      return 3;
    case rgba:
      return 4;
    default:
      return 0;
  }
}

// libdeflate's compressors and decompressors are reused per thread: allocating a compressor
// costs about as much as compressing a thumbnail.
struct CompressorDeleter {
  void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};
struct DecompressorDeleter {
  void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

// Keeps one compressor per thread and replaces it when the level changes. The pointer stays owned
// by the thread's cache, so it is valid only until a call with another level on the same thread,
// or the thread's end. Null means the allocation failed; the next call tries again.
libdeflate_compressor* compressorFor(int level) {
  thread_local std::unique_ptr<libdeflate_compressor, CompressorDeleter> compressor;
  thread_local int compressorLevel = -1;
  if (!compressor || compressorLevel != level) {
    compressor.reset(libdeflate_alloc_compressor(level));
    compressorLevel = compressor ? level : -1;
  }
  return compressor.get();
}

libdeflate_decompressor* decompressor() {
  // The initialiser runs once per thread, on the first call. If that allocation fails, later calls
  // on the thread also return null.
  thread_local std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> d(
      libdeflate_alloc_decompressor());
  return d.get();
}

// ISA-L's deflate as a zlib stream. Its working memory, sized by level, is kept per thread.
// The size written, or 0 when the level is not available here or `capacity` is too small.
std::size_t isalZlibCompress(int level, const std::uint8_t* in, std::size_t size, std::uint8_t* out,
                             std::size_t capacity) {
  static constexpr std::uint32_t kLevelBufferSizes[] = {
      ISAL_DEF_LVL0_DEFAULT, ISAL_DEF_LVL1_DEFAULT, ISAL_DEF_LVL2_DEFAULT, ISAL_DEF_LVL3_DEFAULT};
  thread_local std::vector<std::uint8_t> levelBuffer;
  // Must precede the table lookup, which it keeps in range: a level of 12 becomes 3, and a
  // negative one 0.
  level = std::clamp(level, 0, 3);
  const std::uint32_t needed = kLevelBufferSizes[level];
  // The buffer only grows, so alternating between levels does not reallocate it each time. The
  // stream is told the size its level needs, not the larger size the buffer may have.
  if (levelBuffer.size() < needed) levelBuffer.resize(needed);
  // The stream's counters have 32 bits; a larger size would be cut off by the casts below.
  if (size > UINT32_MAX || capacity > UINT32_MAX) return 0;

  isal_zstream stream;
  isal_deflate_stateless_init(&stream);
  stream.level = static_cast<std::uint32_t>(level);
  stream.level_buf = levelBuffer.data();
  stream.level_buf_size = needed;
  // PNG image data must be a zlib stream, with its header and Adler-32 trailer, not bare deflate
  // data.
  stream.gzip_flag = IGZIP_ZLIB;
  stream.flush = NO_FLUSH;
  // The whole input is given in one call, so this block is also the last.
  stream.end_of_stream = 1;
  stream.next_in = const_cast<std::uint8_t*>(in);  // read only
  stream.avail_in = static_cast<std::uint32_t>(size);
  stream.next_out = out;
  stream.avail_out = static_cast<std::uint32_t>(capacity);
  if (isal_deflate_stateless(&stream) != COMP_OK) return 0;
  return stream.total_out;
}

std::uint32_t readBigEndian32(const std::uint8_t* p) {
  // Each byte is widened before the shift; as a plain int, a first byte of 128 or more would be
  // shifted into the sign bit. The bytes 0, 0, 1, 64 give 320.
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
         std::uint32_t{p[3]};
}

void appendBigEndian32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v >> 24));
  out.push_back(static_cast<std::uint8_t>(v >> 16));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
  out.push_back(static_cast<std::uint8_t>(v));
}

// ---- Encoding ---------------------------------------------------------------------------

// The row filters. `prev` is the unfiltered row above (zeros for the first row); `bpp` the
// bytes per pixel. They read unfiltered bytes only, so every byte is independent.
void filterSub(const std::uint8_t* __restrict cur, std::size_t n, int bpp,
               std::uint8_t* __restrict out) {
  // The first pixel has no left neighbour, which counts as zero, so its bytes are copied. The row
  // must hold at least one whole pixel.
  for (std::size_t i = 0; i < static_cast<std::size_t>(bpp); ++i) out[i] = cur[i];
  // Differences wrap modulo 256, which the decoder undoes. A byte 10 after 250 is stored as 16,
  // and 16 + 250 = 266 wraps back to 10.
  for (std::size_t i = static_cast<std::size_t>(bpp); i < n; ++i)
    out[i] = static_cast<std::uint8_t>(cur[i] - cur[i - bpp]);
}

void filterUp(const std::uint8_t* __restrict cur, const std::uint8_t* __restrict prev,
              std::size_t n, std::uint8_t* __restrict out) {
  for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<std::uint8_t>(cur[i] - prev[i]);
}

void filterAverage(const std::uint8_t* __restrict cur, const std::uint8_t* __restrict prev,
                   std::size_t n, int bpp, std::uint8_t* __restrict out) {
  for (std::size_t i = 0; i < static_cast<std::size_t>(bpp); ++i)
    out[i] = static_cast<std::uint8_t>(cur[i] - (prev[i] >> 1));
  // The sum is formed as an int, so it does not wrap before it is halved: 200 and 101 predict 150.
  for (std::size_t i = static_cast<std::size_t>(bpp); i < n; ++i)
    out[i] = static_cast<std::uint8_t>(cur[i] - ((cur[i - bpp] + prev[i]) >> 1));
}

void filterPaeth(const std::uint8_t* __restrict cur, const std::uint8_t* __restrict prev,
                 std::size_t n, int bpp, std::uint8_t* __restrict out) {
  // With no left neighbour the predictor is the byte above.
  for (std::size_t i = 0; i < static_cast<std::size_t>(bpp); ++i)
    out[i] = static_cast<std::uint8_t>(cur[i] - prev[i]);
  for (std::size_t i = static_cast<std::size_t>(bpp); i < n; ++i) {
    // With a the byte to the left, b above and c above left, the estimate is a + b - c, and pa, pb
    // and pc are its distances from the three. For 100, 120 and 110 they are 10, 10 and 0, so c
    // predicts 110. Ties prefer a, then b; unfilterRow must choose in the same order or the row
    // cannot be restored.
    const int a = cur[i - bpp];
    const int b = prev[i];
    const int c = prev[i - bpp];
    const int pa = std::abs(b - c);
    const int pb = std::abs(a - c);
    const int pc = std::abs(a + b - 2 * c);
    const int predictor = (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
    out[i] = static_cast<std::uint8_t>(cur[i] - predictor);
  }
}

// Scores a filtered row for the adaptive choice: small differences in either direction tend to
// compress well. Bytes are read as signed, so 255 counts as 1, and 255, 2, 128 add up to 131.
std::uint32_t sumOfMagnitudes(const std::uint8_t* __restrict bytes, std::size_t n) {
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const int v = static_cast<std::int8_t>(bytes[i]);
    sum += static_cast<std::uint32_t>(v < 0 ? -v : v);
  }
  return sum;
}

// Writes the filter type byte and the filtered row to `out`.
void filterRow(PngFilter filter, const std::uint8_t* cur, const std::uint8_t* prev, std::size_t n,
               int bpp, std::uint8_t* out, std::vector<std::uint8_t>& scratch) {
  // The fixed filters finish inside the switch, having written n + 1 bytes. Only `adaptive` goes
  // on to the trials below.
  switch (filter) {
    case PngFilter::none:
      out[0] = 0;
      std::memcpy(out + 1, cur, n);
      return;
    case PngFilter::sub:
      out[0] = 1;
      filterSub(cur, n, bpp, out + 1);
      return;
    case PngFilter::up:
      out[0] = 2;
      filterUp(cur, prev, n, out + 1);
      return;
    case PngFilter::average:
      out[0] = 3;
      filterAverage(cur, prev, n, bpp, out + 1);
      return;
    case PngFilter::paeth:
      out[0] = 4;
      filterPaeth(cur, prev, n, bpp, out + 1);
      return;
    case PngFilter::adaptive:
      break;
  }
  scratch.resize(n + 1);
  // The unfiltered row is the first candidate and already stands in `out`, which always holds the
  // best row so far.
  out[0] = 0;
  std::memcpy(out + 1, cur, n);
  std::uint32_t best = sumOfMagnitudes(out + 1, n);
  for (PngFilter f : {PngFilter::sub, PngFilter::up, PngFilter::average, PngFilter::paeth}) {
    // The recursion is one level deep: `f` is a fixed filter, so the inner call returns from the
    // switch and does not resize the scratch buffer it is writing into.
    filterRow(f, cur, prev, n, bpp, scratch.data(), scratch);
    const std::uint32_t score = sumOfMagnitudes(scratch.data() + 1, n);
    // A tie keeps the earlier candidate. A row of zeros scores 0 unfiltered and so stays type 0.
    if (score < best) {
      best = score;
      std::memcpy(out, scratch.data(), n + 1);
    }
  }
}

void appendChunk(std::vector<std::uint8_t>& png, const char (&type)[5], const std::uint8_t* data,
                 std::size_t size) {
  // The length counts the data alone, while the checksum covers the type and the data. That is why
  // `start` is taken after the length and the checksum runs over size + 4 bytes.
  appendBigEndian32(png, static_cast<std::uint32_t>(size));
  const std::size_t start = png.size();
  // Four characters only, without the literal's terminating zero.
  png.insert(png.end(), type, type + 4);
  // IEND has no data and passes a null pointer, which is not used here.
  if (size > 0) png.insert(png.end(), data, data + size);
  const auto crc = static_cast<std::uint32_t>(libdeflate_crc32(0, png.data() + start, size + 4));
  appendBigEndian32(png, crc);
}

bool isOpaque(const Image& image) {
  const std::uint8_t* p = image.pixels.data();
  const std::size_t count = static_cast<std::size_t>(image.width) * image.height;
  std::uint8_t all = 255;
  // The AND stays 255 only if every alpha byte is 255; a single 254 makes it 254. The loop has no
  // early exit.
  for (std::size_t i = 0; i < count; ++i) all &= p[4 * i + 3];
  return all == 255;
}

// ---- Decoding ---------------------------------------------------------------------------

void unfilterRow(std::uint8_t type, const std::uint8_t* in, const std::uint8_t* prev, std::size_t n,
                 int bpp, std::uint8_t* out) {
  // Reverses filterRow. The left neighbour is read from `out`, where it is already restored, so
  // bytes must be handled from left to right. `in` and `out` may be the same row, because each
  // input byte is read before its place is overwritten. `prev` must be the restored row above.
  const auto b = static_cast<std::size_t>(bpp);
  switch (type) {
    case 0:
      // memcpy must not be given overlapping ranges, and a row unfiltered in place needs no copy.
      if (out != in) std::memcpy(out, in, n);
      return;
    case 1:
      for (std::size_t i = 0; i < b; ++i) out[i] = in[i];
      for (std::size_t i = b; i < n; ++i) out[i] = static_cast<std::uint8_t>(in[i] + out[i - b]);
      return;
    case 2:
      for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<std::uint8_t>(in[i] + prev[i]);
      return;
    case 3:
      for (std::size_t i = 0; i < b; ++i)
        out[i] = static_cast<std::uint8_t>(in[i] + (prev[i] >> 1));
      for (std::size_t i = b; i < n; ++i)
        out[i] = static_cast<std::uint8_t>(in[i] + ((out[i - b] + prev[i]) >> 1));
      return;
    default: {  // 4, Paeth (the caller has rejected anything above 4)
      for (std::size_t i = 0; i < b; ++i) out[i] = static_cast<std::uint8_t>(in[i] + prev[i]);
      for (std::size_t i = b; i < n; ++i) {
        // The predictor of filterPaeth, computed from restored bytes; its tie order has to stay
        // the same.
        const int a = out[i - b];
        const int up = prev[i];
        const int c = prev[i - b];
        const int pa = std::abs(up - c);
        const int pb = std::abs(a - c);
        const int pc = std::abs(a + up - 2 * c);
        const int predictor = (pa <= pb && pa <= pc) ? a : (pb <= pc ? up : c);
        out[i] = static_cast<std::uint8_t>(in[i] + predictor);
      }
      return;
    }
  }
}

// Holds only what varies between accepted images; the header's other fields are checked while it
// is read and have one permitted value each.
struct Header {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint8_t colourType = 0;
};

}  // namespace

std::vector<std::uint8_t> encodePng(const Image& image, const PngEncodeOptions& options) {
  // The last condition protects the row reads below from a pixel buffer shorter than its
  // dimensions claim.
  if (image.isEmpty() || image.width > kMaxPngSide || image.height > kMaxPngSide ||
      image.pixels.size() < image.bytesPerRow() * static_cast<std::size_t>(image.height)) {
    return {};
  }
  // Null from here on means ISA-L: the buffer bound and the compression call both choose by this
  // pointer. A failed libdeflate allocation must therefore return at once instead of continuing
  // with null.
  libdeflate_compressor* compressor = nullptr;
  if (options.deflater == PngDeflater::libdeflate) {
    compressor = compressorFor(std::clamp(options.compressionLevel, 0, 12));
    if (!compressor) return {};
  }

  const bool opaque = isOpaque(image);
  // An opaque row 320 pixels wide takes 960 bytes instead of 1280. Each filtered row is one byte
  // longer, for its filter type.
  const int bpp = opaque ? 3 : 4;
  const std::size_t stride = static_cast<std::size_t>(image.width) * bpp;
  const auto height = static_cast<std::size_t>(image.height);
  std::vector<std::uint8_t> filtered((stride + 1) * height);
  std::vector<std::uint8_t> scratch;
  // Stands in for the row above the first one.
  std::vector<std::uint8_t> zeros(stride, 0);
  // Opaque rows are packed to RGB first; the previous packed row is kept for the filters.
  std::vector<std::uint8_t> packed[2];
  if (opaque) packed[0].resize(stride), packed[1].resize(stride);
  const std::uint8_t* prev = zeros.data();
  for (std::size_t y = 0; y < height; ++y) {
    const std::uint8_t* cur = image.row(static_cast<int>(y));
    if (opaque) {
      // Even and odd rows use different buffers, so packing this row leaves the previous one
      // intact for the filters. It also keeps `cur` and `prev` apart, as their __restrict
      // parameters require.
      std::uint8_t* dst = packed[y & 1].data();
      for (int x = 0; x < image.width; ++x) {
        dst[3 * x + 0] = cur[4 * x + 0];
        dst[3 * x + 1] = cur[4 * x + 1];
        dst[3 * x + 2] = cur[4 * x + 2];
      }
      cur = dst;
    }
    filterRow(options.filter, cur, prev, stride, bpp, filtered.data() + y * (stride + 1), scratch);
    // This is the unfiltered row. The filtered bytes cannot serve here, since the decoder predicts
    // from restored values.
    prev = cur;
  }

  // Room for data that does not compress: stored blocks cost 5 bytes per 64 KiB.
  const std::size_t bound = compressor ? libdeflate_zlib_compress_bound(compressor, filtered.size())
                                       : filtered.size() + filtered.size() / 8 + 1024;
  std::vector<std::uint8_t> png;
  // 8 bytes for the signature, 25 for IHDR (13 of data and 12 of framing), 12 for the framing of
  // IDAT and 12 for IEND. The later appends then cause no reallocation.
  png.reserve(bound + 8 + 25 + 12 + 12);
  png.insert(png.end(), std::begin(kSignature), std::end(kSignature));
  std::uint8_t header[13];
  const auto w = static_cast<std::uint32_t>(image.width);
  const auto h = static_cast<std::uint32_t>(image.height);
  // Width and height in big-endian order, then the bit depth, the colour type and zeros for the
  // compression method, filter method and no interlacing.
  const std::uint8_t fields[13] = {static_cast<std::uint8_t>(w >> 24),
                                   static_cast<std::uint8_t>(w >> 16),
                                   static_cast<std::uint8_t>(w >> 8),
                                   static_cast<std::uint8_t>(w),
                                   static_cast<std::uint8_t>(h >> 24),
                                   static_cast<std::uint8_t>(h >> 16),
                                   static_cast<std::uint8_t>(h >> 8),
                                   static_cast<std::uint8_t>(h),
                                   8,
                                   opaque ? std::uint8_t{rgb} : std::uint8_t{rgba},
                                   0,
                                   0,
                                   0};
  std::memcpy(header, fields, sizeof header);
  appendChunk(png, "IHDR", header, sizeof header);

  // The IDAT chunk is compressed straight into place, then its length and CRC filled in.
  const std::size_t lengthAt = png.size();
  // Makes room for 4 bytes of length, 4 of type and the largest expected output. The length is not
  // yet known, so its place is filled in afterwards.
  png.resize(lengthAt + 8 + bound);
  std::memcpy(png.data() + lengthAt + 4, "IDAT", 4);
  const std::size_t compressed =
      compressor ? libdeflate_zlib_compress(compressor, filtered.data(), filtered.size(),
                                            png.data() + lengthAt + 8, bound)
                 : isalZlibCompress(options.compressionLevel, filtered.data(), filtered.size(),
                                    png.data() + lengthAt + 8, bound);
  // Both compressors report failure as 0, so an image that cannot be compressed gives an empty
  // result and not a partial file.
  if (compressed == 0) return {};
  // Cuts off the unused room, so that the checksum appended below directly follows the compressed
  // data.
  png.resize(lengthAt + 8 + compressed);
  const auto size = static_cast<std::uint32_t>(compressed);
  const std::uint8_t length[4] = {
      static_cast<std::uint8_t>(size >> 24), static_cast<std::uint8_t>(size >> 16),
      static_cast<std::uint8_t>(size >> 8), static_cast<std::uint8_t>(size)};
  std::memcpy(png.data() + lengthAt, length, 4);
  appendBigEndian32(png, static_cast<std::uint32_t>(
                             libdeflate_crc32(0, png.data() + lengthAt + 4, compressed + 4)));
  appendChunk(png, "IEND", nullptr, 0);
  return png;
}

std::optional<Image> decodePng(std::span<const std::uint8_t> bytes, const PngDecodeLimits& limits) {
  // A negative limit becomes 0, which refuses every image, because a width or height of 0 is
  // refused as well.
  const auto maxWidth = static_cast<std::uint32_t>(std::clamp(limits.maxWidth, 0, kMaxPngSide));
  const auto maxHeight = static_cast<std::uint32_t>(std::clamp(limits.maxHeight, 0, kMaxPngSide));
  if (bytes.size() < sizeof kSignature ||
      std::memcmp(bytes.data(), kSignature, sizeof kSignature) != 0) {
    return std::nullopt;
  }
  Header header;
  bool haveHeader = false;
  bool sawEnd = false;
  std::array<std::array<std::uint8_t, 4>, 256> paletteEntries{};
  std::size_t paletteSize = 0;
  bool haveKey = false;  // tRNS of a grey or RGB image: one colour is transparent
  std::uint16_t key[3] = {0, 0, 0};
  // These spans point into the caller's bytes; nothing is copied while the chunks are read.
  std::vector<std::span<const std::uint8_t>> idat;
  std::uint64_t idatBytes = 0;

  std::size_t pos = sizeof kSignature;
  while (!sawEnd) {
    // An empty chunk takes 12 bytes: length, type and checksum. The subtraction cannot wrap, since
    // `pos` never passes the end. Data that stops before IEND is refused here.
    if (bytes.size() - pos < 12) return std::nullopt;
    const std::uint32_t length = readBigEndian32(bytes.data() + pos);
    // Comparing with the space that remains, instead of adding to `pos`, leaves no sum that could
    // overflow.
    if (length > 0x7fffffffu || length > bytes.size() - pos - 12) return std::nullopt;
    const std::uint8_t* type = bytes.data() + pos + 4;
    const std::uint8_t* data = type + 4;
    const std::uint32_t crc = readBigEndian32(data + length);
    // Checked before the chunk's contents are used, also for chunks that are then skipped.
    if (static_cast<std::uint32_t>(libdeflate_crc32(0, type, std::size_t{length} + 4)) != crc)
      return std::nullopt;
    pos += std::size_t{length} + 12;
    const auto is = [type](const char* name) { return std::memcmp(type, name, 4) == 0; };

    if (!haveHeader) {
      if (!is("IHDR") || length != 13) return std::nullopt;
      header.width = readBigEndian32(data);
      header.height = readBigEndian32(data + 4);
      header.colourType = data[9];
      // Only 8-bit samples without interlacing are supported, with the single compression and
      // filter method that PNG defines.
      const bool supported = data[8] == 8 && channelsOf(data[9]) > 0 && data[10] == 0 &&
                             data[11] == 0 && data[12] == 0;
      // The limits apply before any pixel memory is allocated. The product is formed in 64 bits,
      // where the two clamped sides cannot overflow it.
      if (!supported || header.width == 0 || header.height == 0 || header.width > maxWidth ||
          header.height > maxHeight ||
          std::uint64_t{header.width} * header.height * 4 > kMaxPngPixelBytes) {
        return std::nullopt;
      }
      haveHeader = true;
    } else if (is("IDAT")) {
      // A palette image needs its palette before the first image data.
      if (header.colourType == palette && paletteSize == 0) return std::nullopt;
      idat.emplace_back(data, length);
      idatBytes += length;
    } else if (is("PLTE")) {
      // Refuses a palette that follows image data, appears twice, is empty, splits an entry or has
      // more than 256 entries. 768 bytes are exactly 256 entries of three.
      if (!idat.empty() || paletteSize != 0 || length == 0 || length % 3 != 0 || length > 768)
        return std::nullopt;
      paletteSize = length / 3;
      for (std::size_t i = 0; i < paletteSize; ++i)
        paletteEntries[i] = {data[3 * i], data[3 * i + 1], data[3 * i + 2], 255};
    } else if (is("tRNS")) {
      if (header.colourType == palette) {
        // Before PLTE the palette size is 0, so a non-empty tRNS in the wrong order is refused
        // too. A shorter one is valid: with 2 alpha values for 5 entries, the last 3 stay opaque.
        if (length > paletteSize) return std::nullopt;
        for (std::size_t i = 0; i < length; ++i) paletteEntries[i][3] = data[i];
      } else if (header.colourType == grey && length == 2) {
        haveKey = true;
        key[0] = key[1] = key[2] = static_cast<std::uint16_t>((data[0] << 8) | data[1]);
      } else if (header.colourType == rgb && length == 6) {
        haveKey = true;
        for (int c = 0; c < 3; ++c)
          key[c] = static_cast<std::uint16_t>((data[2 * c] << 8) | data[2 * c + 1]);
      }
    } else if (is("IEND")) {
      // Ends the loop; bytes after this chunk are not examined.
      sawEnd = true;
    } else if ((type[0] & 0x20) == 0) {
      // The bit 0x20 is clear in a capital first letter, which marks a chunk a decoder must
      // understand. "tEXt" is skipped, while a second IHDR ends here.
      return std::nullopt;  // an unknown critical chunk
    }
  }
  if (idat.empty()) return std::nullopt;

  const int bpp = channelsOf(header.colourType);
  const std::size_t stride = std::size_t{header.width} * static_cast<std::size_t>(bpp);
  // One filter type byte precedes each row. An RGBA image of 320 × 200 needs 1281 × 200 = 256,200
  // bytes, so by the test below at least 249 bytes of compressed data.
  const std::size_t rawSize = (stride + 1) * header.height;
  // Compressed data too short to fill the image cannot be valid: refuse before allocating.
  if (rawSize > idatBytes * kMaxInflateRatio + 64) return std::nullopt;

  std::vector<std::uint8_t> joined;
  std::span<const std::uint8_t> stream = idat.front();
  // The chunks together form one zlib stream and may divide it anywhere, so several must be joined
  // before inflating. A single chunk is used where it lies.
  if (idat.size() > 1) {
    joined.reserve(static_cast<std::size_t>(idatBytes));
    for (const auto& part : idat) joined.insert(joined.end(), part.begin(), part.end());
    stream = joined;
  }
  libdeflate_decompressor* inflater = decompressor();
  if (!inflater) return std::nullopt;
  std::vector<std::uint8_t> raw(rawSize);
  // With no pointer for the actual size, libdeflate succeeds only if the output fills `raw`
  // exactly, so the row loop has no missing bytes to read.
  if (libdeflate_zlib_decompress(inflater, stream.data(), stream.size(), raw.data(), rawSize,
                                 nullptr) != LIBDEFLATE_SUCCESS) {
    return std::nullopt;
  }

  Image image(static_cast<int>(header.width), static_cast<int>(header.height));
  const std::vector<std::uint8_t> zeros(stride, 0);
  const std::uint8_t* prev = zeros.data();
  for (std::size_t y = 0; y < header.height; ++y) {
    const std::uint8_t* in = raw.data() + y * (stride + 1);
    // unfilterRow treats every type above 3 as Paeth and relies on this test.
    if (in[0] > 4) return std::nullopt;
    // RGBA rows are unfiltered straight into the image, the others in place and then expanded.
    std::uint8_t* out = header.colourType == rgba ? image.row(static_cast<int>(y))
                                                  : raw.data() + y * (stride + 1) + 1;
    unfilterRow(in[0], in + 1, prev, stride, bpp, out);
    // The next row predicts from this one. Expansion below writes only to the image, so a row
    // restored inside `raw` remains unchanged for that use.
    prev = out;
    if (header.colourType == rgba) continue;
    std::uint8_t* px = image.row(static_cast<int>(y));
    const std::uint8_t* s = out;
    const std::size_t w = header.width;
    switch (header.colourType) {
      case grey:
        for (std::size_t x = 0; x < w; ++x) {
          // The transparent colour changes only the alpha; the pixel keeps its grey value.
          const bool clear = haveKey && s[x] == key[0];
          px[4 * x] = px[4 * x + 1] = px[4 * x + 2] = s[x];
          px[4 * x + 3] = clear ? 0 : 255;
        }
        break;
      case greyAlpha:
        for (std::size_t x = 0; x < w; ++x) {
          px[4 * x] = px[4 * x + 1] = px[4 * x + 2] = s[2 * x];
          px[4 * x + 3] = s[2 * x + 1];
        }
        break;
      case rgb:
        for (std::size_t x = 0; x < w; ++x) {
          px[4 * x] = s[3 * x];
          px[4 * x + 1] = s[3 * x + 1];
          px[4 * x + 2] = s[3 * x + 2];
          px[4 * x + 3] = 255;
        }
        // A second pass over the row, so images without a transparent colour do not pay for the
        // comparison. All three samples must match.
        if (haveKey) {
          for (std::size_t x = 0; x < w; ++x) {
            const std::uint8_t* c = s + 3 * x;
            if (c[0] == key[0] && c[1] == key[1] && c[2] == key[2]) px[4 * x + 3] = 0;
          }
        }
        break;
      default:  // palette; an index past the palette's end reads as opaque black
        for (std::size_t x = 0; x < w; ++x) {
          static constexpr std::array<std::uint8_t, 4> kBlack = {0, 0, 0, 255};
          const auto& entry = s[x] < paletteSize ? paletteEntries[s[x]] : kBlack;
          std::memcpy(px + 4 * x, entry.data(), 4);
        }
        break;
    }
  }
  return image;
}

}  // namespace brellow
