// The thumbnail disk cache, measured on the real file system under a temporary home: the
// once-per-run cleanup of a folder of 10,000 thumbnails, and one save and one load.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>

#include "base/virtual_dispatch.h"
#include "diagnostics/debug_logger.h"
#include "platform/posix/captured_output.h"
#include "platform/posix/in_memory_user_defaults.h"
#include "platform/standard_output.h"
#include "platform/user_defaults.h"
#include "windows/cache_manager.h"

namespace brellow {
namespace {

namespace fs = std::filesystem;

// One temporary home with its own dispatch, logger and cache. The constructor only makes the
// folders; start() builds the logger and cache, so a benchmark can fill the folder before or after
// that.
struct Session {
  Session() {
    std::string pattern = (fs::temp_directory_path() / "brellow-bench-XXXXXX").string();
    // mkdtemp replaces the X's in place, so the pattern has to be a writable string.
    home = ::mkdtemp(pattern.data());
    folder = home / "Library/Application Support/com.brellow.app/Thumbnails";
    fs::create_directories(folder);
  }
  ~Session() {
    // The cache was built on the logger, so it goes first, and both are gone before their home
    // folder is removed.
    cache.reset();
    logger.reset();
    fs::remove_all(home);
  }
  void start() {
    logger = std::make_unique<DebugLogger>(dispatch, output, home);
    logger->start();
    cache = std::make_unique<CacheManager>(dispatch, defaults, *logger, home);
    // Lets the work queued by starting up finish before any timing begins.
    dispatch.runUntilIdle();
  }
  // `count` files of `size` bytes (sparse), every `expiredEvery`-th of them two days old.
  void fill(int count, int expiredEvery, std::int64_t size) {
    // Ages are counted back from the clock of the same dispatch the cache is given.
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                         dispatch.clock().wallNow().time_since_epoch())
                         .count();
    for (int i = 0; i < count; ++i) {
      const fs::path p = folder / (std::to_string(i) + ".png");
      const int fd = ::open(p.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
      if (fd < 0 || ::ftruncate(fd, size) != 0) std::abort();
      // With expiredEvery 2, files 0, 2, 4 and so on expire, 5,000 of 10,000; with 0 none do, and
      // the test for it also avoids a division by zero.
      const bool expired = expiredEvery > 0 && i % expiredEvery == 0;
      // The access time is left alone. Young files differ by a second each, from 60 s for file 0
      // to 10,059 s for file 9,999, so their order by age is definite.
      const timespec times[2] = {{0, UTIME_OMIT}, {now - (expired ? 172'800 : 60 + i), 0}};
      ::futimens(fd, times);
      ::close(fd);
    }
  }

  fs::path home;
  fs::path folder;
  VirtualDispatch dispatch;
  CapturedOutput output;
  InMemoryUserDefaults defaults;
  std::unique_ptr<DebugLogger> logger;
  std::unique_ptr<CacheManager> cache;
};

// 10,000 young files of 10 KB: listing and reading every date and size, nothing to delete.
void BM_Cleanup_10000Files_NothingToDelete(benchmark::State& state) {
  Session session;
  session.fill(10'000, 0, 10'000);
  session.start();
  for (auto _ : state) session.cache->autoCleanup();
}
BENCHMARK(BM_Cleanup_10000Files_NothingToDelete)->Unit(benchmark::kMillisecond)->UseRealTime();

// 10,000 files of which half have expired: 5,000 deletions.
void BM_Cleanup_10000Files_HalfExpired(benchmark::State& state) {
  Session session;
  session.start();
  for (auto _ : state) {
    state.PauseTiming();
    // Each cleanup deletes files, so the folder is filled again outside the timing. Files that
    // survived are truncated and dated anew under the same names.
    session.fill(10'000, 2, 10'000);
    state.ResumeTiming();
    session.cache->autoCleanup();
  }
}
// The count is fixed, which also bounds the untimed refills to ten.
BENCHMARK(BM_Cleanup_10000Files_HalfExpired)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(10);

// 10,000 young files of 30 KB (286 MiB): the size step deletes the oldest 6,505.
void BM_Cleanup_10000Files_OverTheSizeLimit(benchmark::State& state) {
  Session session;
  session.start();
  for (auto _ : state) {
    state.PauseTiming();
    session.fill(10'000, 0, 30'000);
    state.ResumeTiming();
    session.cache->autoCleanup();
  }
}
BENCHMARK(BM_Cleanup_10000Files_OverTheSizeLimit)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(10);

// The fixed seed gives the same picture in every run. Six rows of every ten carry dark pixels,
// about one in four, over a gradient, so the image is neither flat nor pure noise.
Image thumbnailLike() {
  std::mt19937 random(5);
  Image image(320, 200);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      std::uint8_t* p = image.row(y) + 4 * x;
      const bool ink = y % 10 < 6 && random() % 4 == 0;
      // The gradients peak at 200 + 39 and 180 + 59, both 239, so they fit a byte.
      p[0] = ink ? 30 : std::uint8_t(200 + x % 40);
      p[1] = ink ? 30 : std::uint8_t(180 + y % 60);
      p[2] = ink ? 30 : 240;
      p[3] = 255;
    }
  return image;
}

void BM_SaveThumbnail(benchmark::State& state) {
  Session session;
  session.start();
  const auto image = std::make_shared<const Image>(thumbnailLike());
  for (auto _ : state) {
    session.cache->saveThumbnail(image, 42);
    // Inside the timed loop, so the measurement includes the work that the save leaves on the
    // queue.
    session.dispatch.runUntilIdle();
  }
}
BENCHMARK(BM_SaveThumbnail)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_LoadThumbnail(benchmark::State& state) {
  Session session;
  session.start();
  session.cache->saveThumbnail(thumbnailLike(), 42);
  // Finishes the save before the first load is timed.
  session.dispatch.runUntilIdle();
  for (auto _ : state) {
    auto image = session.cache->loadThumbnail(42);
    // Keeps the compiler from discarding a load whose result is not used.
    benchmark::DoNotOptimize(image);
  }
}
BENCHMARK(BM_LoadThumbnail)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
}  // namespace brellow

BENCHMARK_MAIN();
