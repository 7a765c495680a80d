// Thumbnail making, measured: the area-average scaler against the memory floor and the
// library scalers Debian ships, and the PNG codec against libpng. Run it pinned to one core
// (taskset -c 0): libraries with thread pools then work on one core as well, and the CPU
// column, the CPU time of all the process's threads, is the cost on one core whatever else
// the machine is doing.
//
// The source is a 2880 × 1800 Retina window capture with the finest detail a screen has: a
// 1-pixel checkerboard and lines of 1-pixel-stroke "text", on gradients and a soft "photo".
// Scalers report the PSNR of their result against the exact area average.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "windows/png_codec.h"
#include "windows/thumbnail_scaler.h"

#ifdef BRELLOW_BENCH_QT
#include <QImage>
#endif
#ifdef BRELLOW_BENCH_PIXMAN
#include <pixman.h>
#endif
#ifdef BRELLOW_BENCH_STB
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include <stb_image_resize.h>
#endif
#ifdef BRELLOW_BENCH_VIPS
#include <vips/vips.h>
#endif
#ifdef BRELLOW_BENCH_LIBPNG
#include <png.h>
#endif

namespace brellow {
namespace {

// The large capture is exactly 9 times this size in both directions (2880 / 320 and 1800 / 200),
// which the reference average relies on.
constexpr int kThumbWidth = 320;
constexpr int kThumbHeight = 200;

// Paints regions by proportion: a title bar on top, a sidebar in the left fifth, text down to two
// thirds of the height and a picture below. The width must be at least 160 and the height at least
// 100, or a cell measure used as a divisor becomes zero. The generator has a fixed seed, so a
// given size yields the same pixels each time.
Image makeCapture(int w, int h) {
  Image image(w, h);
  std::mt19937 random(11);
  // Glyphs: 8 × 8 bit patterns drawn with 1-pixel strokes into cells of about 9 × 18 points.
  std::vector<std::uint8_t> glyphs(64 * 64);
  // 64 glyphs of 64 cells each, with about a third of the cells inked.
  for (auto& g : glyphs) g = random() % 3 == 0;
  // At 2880 × 1800 a cell is 18 × 36 pixels, at 1440 × 900 it is 9 × 18, so both captures hold the
  // same number of columns and lines.
  const int cellW = w / 160;
  const int cellH = h / 50;
  std::vector<int> lineLength(64);
  // Lengths run from 40 to 139 columns. The text area is 128 columns wide, so the longest lines
  // reach its right edge.
  for (int& length : lineLength) length = 40 + int(random() % 100);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = image.row(y) + 4 * x;
      const double u = double(x) / w;
      const double v = double(y) / h;
      std::uint8_t r = 0;
      std::uint8_t g = 0;
      std::uint8_t b = 0;
      if (y < h / 16) {  // title bar
        r = g = b = std::uint8_t(232 - 16 * v);
      } else if (x < w / 5) {  // sidebar: the checkerboard, then a flat panel
        if (y < h / 2) {
          // An aligned 9 × 9 block holds 40 or 41 white pixels of 81, so its true average is about
          // 125.9 or 129.1. A scaler that skips source pixels lands far from that, which makes
          // this region a sharp test.
          r = g = b = (x + y) % 2 ? 255 : 0;
        } else {
          r = 236, g = 238, b = 242;
        }
      } else if (y < h * 2 / 3) {  // text on white, ragged lines with word gaps
        r = g = b = 252;
        const int line = y / cellH;
        const int column = (x - w / 5) / cellW;
        // Maps the position inside the cell to one of 8 glyph columns: with 18-pixel cells, offset
        // 9 gives 9 * 8 / 18 = 4.
        const int gx = (x % cellW) * 8 / cellW;
        // The glyph fills the upper two thirds of the cell. With 36-pixel cells, rows 0 to 23 give
        // 0 to 7, and rows 24 to 35 give 8 or more, which is the gap between lines.
        const int gy = (y % cellH) * 8 / (cellH * 2 / 3);
        // Along a line the last condition blanks one column in nine, and the line number shifts
        // where these word gaps fall.
        const bool inGlyph = gy < 8 && column < lineLength[std::size_t(line % 64)] &&
                             (column * 7 + line * 3) % 9 != 0;
        // inGlyph has to be tested first: with gy at 8 or more the index would run into the next
        // glyph, or past the end of the table for glyph 63. Every third glyph column is solid,
        // while the others are thinned to a checkerboard to keep single-pixel detail.
        if (inGlyph && glyphs[std::size_t((column * 31 + line * 17) % 64) * 64 + gy * 8 + gx] &&
            ((x + y) % 2 == 0 || gx % 3 == 0)) {
          r = g = b = 30;
        }
      } else {  // a soft picture
        // s stays within ±1.5, which puts red between 60 and 240; the clamps guard the conversion
        // to a byte should the factors change.
        const double s = std::sin(u * 9.0) * std::cos(v * 7.0) + 0.5 * std::sin((u + v) * 13.0);
        r = std::uint8_t(std::clamp(150 + 60 * s, 0.0, 255.0));
        g = std::uint8_t(std::clamp(120 + 50 * s + 40 * u, 0.0, 255.0));
        b = std::uint8_t(std::clamp(100 - 40 * s + 60 * v, 0.0, 255.0));
      }
      // With alpha at 255 straight and premultiplied colours are the same bytes, so libraries
      // expecting either form get an equivalent source.
      p[0] = r, p[1] = g, p[2] = b, p[3] = 255;
    }
  }
  // Two pixels per point, as on a Retina display. A capture at one pixel per point has to override
  // this.
  image.pointSize = {w / 2.0, h / 2.0};
  return image;
}

// Built at the first call and then shared, so its users read the same pixels and must not change
// them.
const Image& retinaCapture() {
  static const Image image = makeCapture(2880, 1800);
  return image;
}

// Scaling this to the thumbnail is a factor of 4.5, so block edges fall in the middle of source
// pixels, unlike the whole factor of 9 for the large capture.
const Image& plainCapture() {
  static const Image image = [] {
    Image i = makeCapture(1440, 900);
    i.pointSize = {1440, 900};
    return i;
  }();
  return image;
}

// The exact area average (opaque source), in double precision.
const std::vector<double>& reference() {
  // Adds each source pixel to the block it falls in, then divides by the block's 81 pixels. This
  // needs whole factors: x = 2879 maps to 2879 / 9 = 319, the last column, whereas a remainder
  // would push the index beyond the row.
  static const std::vector<double> out = [] {
    const Image& src = retinaCapture();
    std::vector<double> r(std::size_t(kThumbWidth) * kThumbHeight * 4, 0.0);
    const int fx = src.width / kThumbWidth;
    const int fy = src.height / kThumbHeight;
    for (int y = 0; y < src.height; ++y)
      for (int x = 0; x < src.width; ++x)
        for (int c = 0; c < 4; ++c)
          r[(std::size_t(y / fy) * kThumbWidth + x / fx) * 4 + c] += src.row(y)[4 * x + c];
    for (double& v : r) v /= fx * fy;
    return r;
  }();
  return out;
}

// Expects 320 × 200 tightly packed RGBA pixels, 256,000 bytes; the loop's bound comes from the
// reference alone. Alpha counts as a fourth channel, so a scaler that keeps it at 255 scores about
// 1.2 dB more than over the colours alone.
void reportPsnr(benchmark::State& state, const std::uint8_t* pixels) {
  const std::vector<double>& ref = reference();
  double squares = 0;
  for (std::size_t i = 0; i < ref.size(); ++i) {
    // The reference is not rounded, so even a correctly rounded result differs slightly. Errors
    // spread evenly over ±0.5 would give a mean square of 1/12, or about 58.9 dB.
    const double d = pixels[i] - ref[i];
    squares += d * d;
  }
  const double mse = squares / double(ref.size());
  // A perfect match would divide by zero, so 99 stands for it. A mean square error of 1 gives
  // about 48.1 dB.
  state.counters["PSNR_dB"] = mse == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mse);
}

// ---- Scaling ----------------------------------------------------------------------------

void BM_MemoryFloor_Read(benchmark::State& state) {
  // Reads all 20,736,000 bytes as 64-bit words and does almost nothing with them: a rough lower
  // bound for a scaler that looks at every pixel.
  const Image& src = retinaCapture();
  for (auto _ : state) {
    const auto* words = reinterpret_cast<const std::uint64_t*>(src.pixels.data());
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < src.pixels.size() / 8; ++i) sum += words[i];
    // Without a use of the sum the compiler could drop the whole loop.
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(src.pixels.size()));
}
BENCHMARK(BM_MemoryFloor_Read)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_MemoryFloor_Memcpy(benchmark::State& state) {
  const Image& src = retinaCapture();
  // Filling the destination touches its pages, so the first timed copy does not pay for mapping
  // them.
  std::vector<std::uint8_t> copy(src.pixels.size(), 1);
  for (auto _ : state) {
    std::memcpy(copy.data(), src.pixels.data(), copy.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(src.pixels.size()));
}
BENCHMARK(BM_MemoryFloor_Memcpy)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_CreateThumbnail_2880x1800(benchmark::State& state) {
  const Image& src = retinaCapture();
  // Declared outside the loop so that the last result can be scored once timing has ended.
  Image thumb;
  for (auto _ : state) {
    thumb = createThumbnail(src, kThumbWidth, kThumbHeight);
    benchmark::DoNotOptimize(thumb.pixels.data());
  }
  reportPsnr(state, thumb.pixels.data());
}
BENCHMARK(BM_CreateThumbnail_2880x1800)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// The same capture with every pixel translucent (a window with vibrancy or a translucent
// background): every block takes the premultiplying path.
const Image& translucentCapture() {
  static const Image image = [] {
    Image i = retinaCapture();
    // Alpha runs from 180 to 240 and is never 255, so no block can count as opaque.
    for (std::size_t k = 3; k < i.pixels.size(); k += 4) i.pixels[k] = std::uint8_t(180 + k % 61);
    return i;
  }();
  return image;
}

// No PSNR here, because the reference averages the opaque capture.
void BM_CreateThumbnail_2880x1800_Translucent(benchmark::State& state) {
  const Image& src = translucentCapture();
  for (auto _ : state) {
    Image thumb = createThumbnail(src, kThumbWidth, kThumbHeight);
    benchmark::DoNotOptimize(thumb.pixels.data());
  }
}
BENCHMARK(BM_CreateThumbnail_2880x1800_Translucent)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

// The uneven 4.5 factor is what is measured here. The reference comes from the larger capture, so
// no PSNR is reported.
void BM_CreateThumbnail_1440x900(benchmark::State& state) {
  const Image& src = plainCapture();
  for (auto _ : state) {
    Image thumb = createThumbnail(src, kThumbWidth, kThumbHeight);
    benchmark::DoNotOptimize(thumb.pixels.data());
  }
}
BENCHMARK(BM_CreateThumbnail_1440x900)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

#ifdef BRELLOW_BENCH_QT
void BM_Qt_SmoothScaled(benchmark::State& state) {
  const Image& src = retinaCapture();
  // QImage wraps these bytes without copying them, so they must outlive it; the static capture
  // does. Calling them premultiplied is correct because every pixel is opaque.
  const QImage image(src.pixels.data(), src.width, src.height, int(src.bytesPerRow()),
                     QImage::Format_RGBA8888_Premultiplied);
  QImage thumb;
  for (auto _ : state) {
    thumb =
        image.scaled(kThumbWidth, kThumbHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    benchmark::DoNotOptimize(thumb.constBits());
  }
  std::vector<std::uint8_t> pixels;
  // Copied row by row, so the result is packed as reportPsnr needs it whatever stride the QImage
  // has.
  for (int y = 0; y < thumb.height(); ++y)
    pixels.insert(pixels.end(), thumb.constScanLine(y), thumb.constScanLine(y) + 4 * kThumbWidth);
  reportPsnr(state, pixels.data());
}
BENCHMARK(BM_Qt_SmoothScaled)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
#endif

#ifdef BRELLOW_BENCH_PIXMAN
void pixmanScale(benchmark::State& state, pixman_kernel_t reconstruct, pixman_kernel_t sample) {
  const Image& src = retinaCapture();
  // pixman takes a pointer to mutable pixels, so it gets its own copy of the shared capture.
  std::vector<std::uint8_t> source = src.pixels;
  // The format names the channels from the high bits of a 32-bit word down, which on a
  // little-endian machine is R, G, B, A in memory.
  pixman_image_t* in = pixman_image_create_bits(PIXMAN_a8b8g8r8, src.width, src.height,
                                                reinterpret_cast<std::uint32_t*>(source.data()),
                                                int(src.bytesPerRow()));
  const double sx = double(src.width) / kThumbWidth;
  const double sy = double(src.height) / kThumbHeight;
  pixman_transform_t transform;
  // The transform maps destination coordinates to source coordinates, so shrinking needs a scale
  // of 9 and not 1/9.
  pixman_transform_init_scale(&transform, pixman_double_to_fixed(sx), pixman_double_to_fixed(sy));
  pixman_image_set_transform(in, &transform);
  int count = 0;
  // The two fours are subsample bits: 16 filter phases along each axis.
  pixman_fixed_t* params = pixman_filter_create_separable_convolution(
      &count, pixman_double_to_fixed(sx), pixman_double_to_fixed(sy), reconstruct, reconstruct,
      sample, sample, 4, 4);
  pixman_image_set_filter(in, PIXMAN_FILTER_SEPARABLE_CONVOLUTION, params, count);
  // pixman has copied the parameters into the image, so they can be freed before the first
  // composite.
  std::free(params);
  std::vector<std::uint8_t> pixels(std::size_t(kThumbWidth) * kThumbHeight * 4);
  // pixman writes straight into this vector, which therefore has to outlive the image.
  pixman_image_t* out =
      pixman_image_create_bits(PIXMAN_a8b8g8r8, kThumbWidth, kThumbHeight,
                               reinterpret_cast<std::uint32_t*>(pixels.data()), kThumbWidth * 4);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_SRC, in, nullptr, out, 0, 0, 0, 0, 0, 0, kThumbWidth,
                             kThumbHeight);
    benchmark::ClobberMemory();
  }
  reportPsnr(state, pixels.data());
  pixman_image_unref(out);
  pixman_image_unref(in);
}
void BM_Pixman_SeparableBox(benchmark::State& state) {
  pixmanScale(state, PIXMAN_KERNEL_BOX, PIXMAN_KERNEL_BOX);
}
// Lanczos is not an area average, so its PSNR tells how far it departs from the reference, not how
// good it looks.
void BM_Pixman_SeparableLanczos3(benchmark::State& state) {
  pixmanScale(state, PIXMAN_KERNEL_IMPULSE, PIXMAN_KERNEL_LANCZOS3);
}
BENCHMARK(BM_Pixman_SeparableBox)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_Pixman_SeparableLanczos3)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
#endif

#ifdef BRELLOW_BENCH_STB
void BM_Stb_ResizeUint8(benchmark::State& state) {
  const Image& src = retinaCapture();
  std::vector<std::uint8_t> pixels(std::size_t(kThumbWidth) * kThumbHeight * 4);
  for (auto _ : state) {
    // A stride of 0 means tightly packed rows. No alpha channel is named, so the four channels are
    // filtered alike, with the library's default filter.
    stbir_resize_uint8(src.pixels.data(), src.width, src.height, 0, pixels.data(), kThumbWidth,
                       kThumbHeight, 0, 4);
    benchmark::ClobberMemory();
  }
  reportPsnr(state, pixels.data());
}
BENCHMARK(BM_Stb_ResizeUint8)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_Stb_BoxWithAlpha(benchmark::State& state) {
  const Image& src = retinaCapture();
  std::vector<std::uint8_t> pixels(std::size_t(kThumbWidth) * kThumbHeight * 4);
  for (auto _ : state) {
    // Here channel 3 is named as alpha and not flagged as premultiplied, so colours are weighted
    // by it. The box filter and linear colour space match the reference, which averages the raw
    // bytes.
    stbir_resize_uint8_generic(src.pixels.data(), src.width, src.height, 0, pixels.data(),
                               kThumbWidth, kThumbHeight, 0, 4, 3, 0, STBIR_EDGE_CLAMP,
                               STBIR_FILTER_BOX, STBIR_COLORSPACE_LINEAR, nullptr);
    benchmark::ClobberMemory();
  }
  reportPsnr(state, pixels.data());
}
BENCHMARK(BM_Stb_BoxWithAlpha)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
#endif

#ifdef BRELLOW_BENCH_VIPS
template <class Op>
void vipsScale(benchmark::State& state, Op op) {
  // The library is set up once for all its benchmarks. One thread keeps the work on one core, and
  // an empty operation cache stops an iteration from reusing an earlier result.
  static const bool started = [] {
    VIPS_INIT("image_bench");
    vips_concurrency_set(1);
    vips_cache_set_max(0);
    return true;
  }();
  (void)started;
  const Image& src = retinaCapture();
  std::vector<std::uint8_t> pixels(std::size_t(kThumbWidth) * kThumbHeight * 4);
  for (auto _ : state) {
    VipsImage* in = vips_image_new_from_memory(src.pixels.data(), src.pixels.size(), src.width,
                                               src.height, 4, VIPS_FORMAT_UCHAR);
    VipsImage* out = nullptr;
    if (op(in, &out) == 0) {
      std::size_t size = 0;
      // vips evaluates lazily: the operation above only builds a pipeline, and the pixels are
      // computed here. Leaving this call out of the loop would time almost nothing.
      void* memory = vips_image_write_to_memory(out, &size);
      // A result of another size is not copied, which keeps the copy within both buffers.
      if (size == pixels.size()) std::memcpy(pixels.data(), memory, size);
      g_free(memory);
      g_object_unref(out);
    } else {
      state.SkipWithError(vips_error_buffer());
    }
    g_object_unref(in);
  }
  reportPsnr(state, pixels.data());
}
void BM_Vips_Shrink(benchmark::State& state) {
  // Shrink takes the reduction factor, 9, while resize below takes its reciprocal as a scale.
  vipsScale(state,
            [](VipsImage* in, VipsImage** out) { return vips_shrink(in, out, 9.0, 9.0, nullptr); });
}
void BM_Vips_Resize(benchmark::State& state) {
  vipsScale(state, [](VipsImage* in, VipsImage** out) {
    return vips_resize(in, out, 1.0 / 9.0, nullptr);
  });
}
BENCHMARK(BM_Vips_Shrink)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_Vips_Resize)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
#endif

// ---- PNG --------------------------------------------------------------------------------

const Image& thumbnail() {
  // The PNG benchmarks share this one image, so their times and sizes can be compared with each
  // other.
  static const Image image = createThumbnail(retinaCapture(), kThumbWidth, kThumbHeight);
  return image;
}

// Project encoder with ISA-L's deflate (the default): (compression level, filter).
void BM_PngEncode_ProjectIsal(benchmark::State& state) {
  // Benchmark arguments are plain integers, so the filter travels as one and is turned back into
  // the enumeration here.
  const PngEncodeOptions options{int(state.range(0)), PngFilter(state.range(1)), PngDeflater::isal};
  std::vector<std::uint8_t> png;
  for (auto _ : state) {
    png = encodePng(thumbnail(), options);
    benchmark::DoNotOptimize(png.data());
  }
  state.counters["bytes"] = double(png.size());
}
// Three levels times four filters give 12 runs.
BENCHMARK(BM_PngEncode_ProjectIsal)
    ->ArgNames({"level", "filter"})
    ->ArgsProduct({{0, 1, 2},
                   {int(PngFilter::none), int(PngFilter::up), int(PngFilter::paeth),
                    int(PngFilter::adaptive)}})
    ->Unit(benchmark::kMicrosecond);

// Project encoder with libdeflate: (compression level, filter).
void BM_PngEncode_Project(benchmark::State& state) {
  const PngEncodeOptions options{int(state.range(0)), PngFilter(state.range(1)),
                                 PngDeflater::libdeflate};
  std::vector<std::uint8_t> png;
  for (auto _ : state) {
    png = encodePng(thumbnail(), options);
    benchmark::DoNotOptimize(png.data());
  }
  // The file size stands beside the time, since a faster setting may pay for its speed with a
  // larger file.
  state.counters["bytes"] = double(png.size());
}
BENCHMARK(BM_PngEncode_Project)
    ->ArgNames({"level", "filter"})
    ->ArgsProduct({{1, 2, 4, 6},
                   {int(PngFilter::none), int(PngFilter::up), int(PngFilter::paeth),
                    int(PngFilter::adaptive)}})
    ->Unit(benchmark::kMicrosecond);

void BM_PngDecode_Project(benchmark::State& state) {
  // Encoded once before the loop, so only decoding is timed.
  const std::vector<std::uint8_t> png = encodePng(thumbnail());
  for (auto _ : state) {
    auto image = decodePng(png);
    benchmark::DoNotOptimize(image->pixels.data());
  }
  state.counters["bytes"] = double(png.size());
}
BENCHMARK(BM_PngDecode_Project)->Unit(benchmark::kMicrosecond);

#ifdef BRELLOW_BENCH_LIBPNG
// libpng writing the same RGB file; level -1 and filter -1 leave libpng's defaults.
std::vector<std::uint8_t> libpngEncode(const Image& image, int level, int filters) {
  std::vector<std::uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // With no error handlers given, libpng reports a failure by jumping back here. Both structures
  // are then freed and the empty result tells the caller.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  // Each piece of output is appended to the vector. There is nothing to flush, hence the null last
  // argument.
  png_set_write_fn(
      png, &out,
      [](png_structp p, png_bytep data, png_size_t n) {
        auto* o = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(p));
        o->insert(o->end(), data, data + n);
      },
      nullptr);
  if (level >= 0) png_set_compression_level(png, level);
  if (filters >= 0) png_set_filter(png, PNG_FILTER_TYPE_BASE, filters);
  // The header declares three channels although the rows in memory have four bytes per pixel; the
  // filler setting below bridges the two.
  png_set_IHDR(png, info, std::uint32_t(image.width), std::uint32_t(image.height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // Makes libpng skip the fourth byte of each pixel. It comes after png_write_info because libpng
  // checks it against the colour type recorded there.
  png_set_filler(png, 0, PNG_FILLER_AFTER);
  // The cast only satisfies the signature: libpng copies a row before transforming it, so the
  // shared thumbnail stays unchanged.
  for (int y = 0; y < image.height; ++y) png_write_row(png, const_cast<png_bytep>(image.row(y)));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

void BM_PngEncode_LibpngDefaults(benchmark::State& state) {
  std::vector<std::uint8_t> png;
  for (auto _ : state) {
    png = libpngEncode(thumbnail(), -1, -1);
    benchmark::DoNotOptimize(png.data());
  }
  state.counters["bytes"] = double(png.size());
}
BENCHMARK(BM_PngEncode_LibpngDefaults)->Unit(benchmark::kMicrosecond);

void BM_PngEncode_LibpngLevel1(benchmark::State& state) {
  // Passed on as libpng's own filter mask, not as the project's enumeration.
  const int filter = int(state.range(0));
  std::vector<std::uint8_t> png;
  for (auto _ : state) {
    png = libpngEncode(thumbnail(), 1, filter);
    benchmark::DoNotOptimize(png.data());
  }
  state.counters["bytes"] = double(png.size());
}
BENCHMARK(BM_PngEncode_LibpngLevel1)
    ->ArgName("filter")
    ->Arg(PNG_FILTER_UP)
    ->Arg(PNG_FILTER_PAETH)
    ->Unit(benchmark::kMicrosecond);

// A read position over bytes it does not own; the vector must outlive the decoding.
struct Reader {
  const std::vector<std::uint8_t>* bytes;
  std::size_t pos;
};

Image libpngDecode(const std::vector<std::uint8_t>& bytes) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  Image image;
  // Errors raised while reading, including the truncation below, land here and yield an empty
  // image.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return Image();
  }
  Reader reader{&bytes, 0};
  png_set_read_fn(png, &reader, [](png_structp p, png_bytep data, png_size_t n) {
    auto* r = static_cast<Reader*>(png_get_io_ptr(p));
    // png_error does not return, so the copy never runs past the end: at position 90 of 100 bytes,
    // a request for 20 stops here.
    if (r->pos + n > r->bytes->size()) png_error(p, "truncated");
    std::memcpy(data, r->bytes->data() + r->pos, n);
    r->pos += n;
  });
  png_read_info(png, info);
  // These three settings bring palette, grey and RGB files of up to 8 bits per channel to four
  // bytes per pixel with alpha 255 where none is stored, the layout the image's rows have.
  png_set_expand(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
  // Recomputes the row size after the conversions; it must follow them and precede the reading.
  png_read_update_info(png, info);
  image = Image(int(png_get_image_width(png, info)), int(png_get_image_height(png, info)));
  std::vector<png_bytep> rows(std::size_t(image.height));
  // The row pointers lead into the image itself, so libpng decodes in place without a further
  // copy.
  for (int y = 0; y < image.height; ++y) rows[std::size_t(y)] = image.row(y);
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return image;
}

void BM_PngDecode_Libpng(benchmark::State& state) {
  // The input is made by the same call as for the project's decoder, so the two decoding times are
  // for the same file.
  const std::vector<std::uint8_t> png = encodePng(thumbnail());
  for (auto _ : state) {
    Image image = libpngDecode(png);
    benchmark::DoNotOptimize(image.pixels.data());
  }
}
BENCHMARK(BM_PngDecode_Libpng)->Unit(benchmark::kMicrosecond);

void BM_PngDecode_ProjectOfLibpngDefaults(benchmark::State& state) {
  // The opposite pairing: the project's decoder on a file with the filters and compression libpng
  // picks by default.
  const std::vector<std::uint8_t> png = libpngEncode(thumbnail(), -1, -1);
  for (auto _ : state) {
    auto image = decodePng(png);
    benchmark::DoNotOptimize(image->pixels.data());
  }
}
BENCHMARK(BM_PngDecode_ProjectOfLibpngDefaults)->Unit(benchmark::kMicrosecond);
#endif

}  // namespace
}  // namespace brellow

BENCHMARK_MAIN();
