// Thumbnails and their memory cache on a simulated session, through the shared services: when
// a thumbnail comes from memory, from the disk cache or from a new capture, the pruning, the
// files written, failures, and the sizes thumbnails come out at.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/shared_services.h"
#include "diagnostics/debug_logger.h"
#include "platform/sim/script/scenario_driver.h"
#include "support/test_platform.h"
#include "windows/cache_manager.h"
#include "windows/png_codec.h"
#include "windows/window_thumbnail_service.h"

namespace brellow {
namespace {

namespace fs = std::filesystem;

// Runs the shared thumbnail service against a simulated session and checks where each picture came
// from. A test builds its own world, asks for thumbnails, moves the virtual clock on, and then
// compares image pointers, the capture count, the cache entries, the files and the log. The flag
// given to a capture call decides the path: true goes straight to a new capture, false tries
// memory first, then the file on disk, then a capture. Files are written by queued work, so the
// clock has to be advanced before a test reads or removes one.
constexpr const char* kApp = "com.test.Gallery";

// One application whose windows are titled "W0", "W1", ... with the given size, side by side.
SimSessionConfig gallerySession(int windowCount, Size size = {160, 100}, double scale = 1.0) {
  SimApplicationSpec gallery;
  gallery.bundleId = kApp;
  gallery.name = "Gallery";
  for (int i = 0; i < windowCount; ++i) {
    SimWindowSpec w;
    w.title = "W" + std::to_string(i);
    // Each window sits one point right of and below the one before: W0 starts at (10, 40), W50 at
    // (60, 90).
    w.frame = GlobalRect(10 + i, 40 + i, size.width, size.height);
    gallery.windows.push_back(w);
  }
  SimSessionConfig config;
  config.screens = {SimScreenSpec{{1440, 900}, scale}};
  // The application is copied into the list here, so its windows have to be complete by now.
  config.applications = {gallery};
  config.accessibilityGranted = true;
  config.screenRecordingGranted = true;
  return config;
}

// A session and the application's shared services on it, in a home of its own.
struct CacheWorld {
  explicit CacheWorld(const SimSessionConfig& config) : p(config) {}

  // Members are built in the order declared and each needs an earlier one: the services take the
  // platform, the service reference comes from the services, and the folder lies under the
  // platform's home. Reordering them would use an object before it exists.
  testing::TestPlatform p;
  SharedServices services{p.platform()};
  WindowThumbnailService& service = services.windowThumbnailService();
  const fs::path folder = p.home / "Library/Application Support/com.brellow.app/Thumbnails";

  // The lookup result is dereferenced unchecked, so i must be below the window count given to the
  // session and the window must still be open.
  std::uint32_t number(int i) {
    return p.session.findWindow(kApp, "W" + std::to_string(i))->number;
  }
  fs::path fileOf(std::uint32_t windowId) { return folder / (std::to_string(windowId) + ".png"); }
  // A running total for this world, which is why tests that capture during setup compare against a
  // value taken just before the call they examine.
  int captures() { return p.control.captureCount(); }
  double now() { return p.dispatch.now(); }
  std::string log() {
    services.debugLogger().flush();
    return p.output.text();
  }
  // Searches everything logged since the world was built, so a negative check covers the setup as
  // well.
  bool logged(const std::string& text) { return log().find(text) != std::string::npos; }
};

// A file that cannot be opened yields no bytes, so the decoder is handed an empty vector; callers
// assert the result before using it.
std::optional<Image> readPng(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  return decodePng(bytes);
}

TEST(ThumbnailCache, AMemoryEntryIsServedUntilItIsTwoSecondsOld) {
  struct Case {
    const char* name;
    double age;
    bool fileRemoved;
    enum { memory, disk, capture } source;
  } cases[] = {
      {"1.9 s: from memory", 1.9, false, Case::memory},
      {"2.0 s: from the disk", 2.0, false, Case::disk},
      {"2.0 s without a file: captured", 2.0, true, Case::capture},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CacheWorld world(gallerySession(1));
    const std::uint32_t w = world.number(0);
    // Made at time 0, which is the capture time expected below when memory serves the second
    // request.
    ImageRef first = world.service.captureThumbnail(w, true);
    ASSERT_NE(first, nullptr);
    world.p.dispatch.advance(c.age);  // the PNG is written meanwhile
    // Has to follow the advance: removed earlier, the file would be brought back by the write
    // still queued.
    if (c.fileRemoved) fs::remove(world.fileOf(w));
    const int capturesBefore = world.captures();

    ImageRef again = world.service.captureThumbnail(w, false);

    ASSERT_NE(again, nullptr);
    EXPECT_EQ(world.captures() - capturesBefore, c.source == Case::capture ? 1 : 0);
    // Compares pointers, not contents: only memory hands back the very same image, while a decoded
    // file or a new capture is another object with equal pixels.
    EXPECT_EQ(again == first, c.source == Case::memory);
    EXPECT_EQ(again->pixels, first->pixels);  // the same synthetic window, also from the PNG
    // Served from memory the entry keeps its time; otherwise it is stored anew.
    EXPECT_EQ(world.service.thumbnailCache().at(w).captureTime,
              c.source == Case::memory ? 0.0 : world.now());
  }
}

TEST(ThumbnailCache, TheDiskFileIsServedWithoutACaptureAndWithoutPruning) {
  CacheWorld world(gallerySession(51));
  // All fifty are captured at time 0, which fills the memory cache exactly to its bound.
  for (int i = 0; i < 50; ++i) world.service.captureThumbnail(world.number(i), true);
  // A file of the last window that no capture made: a small plain image.
  Image stored(30, 20);
  std::fill(stored.pixels.begin(), stored.pixels.end(), std::uint8_t{0x7f});
  const std::uint32_t w = world.number(50);
  // Saved through the cache manager directly, so the file exists while the service has no memory
  // entry for this window.
  world.services.cacheManager().saveThumbnail(stored, w);
  // Lets the file be written and sets the time the new entry should carry, while the fifty others
  // stay well under two seconds old.
  world.p.dispatch.advance(0.5);
  const int capturesBefore = world.captures();

  ImageRef image = world.service.captureThumbnail(w, false);

  ASSERT_NE(image, nullptr);
  // The window is 160 by 100, so 30 by 20 can only have come from the stored file.
  EXPECT_EQ(image->width, 30);
  EXPECT_EQ(image->height, 20);
  EXPECT_EQ(image->pixels, stored.pixels);
  EXPECT_EQ(world.captures(), capturesBefore);
  EXPECT_EQ(world.service.thumbnailCache().size(), 51u);  // one over the bound, not pruned
  EXPECT_EQ(world.service.thumbnailCache().at(w).captureTime, 0.5);
  EXPECT_FALSE(world.logged("🧹 Pruned thumbnail cache"));
}

TEST(ThumbnailCache, ForceRefreshCapturesEveryTimeAndWritesThePng) {
  CacheWorld world(gallerySession(1));
  const std::uint32_t w = world.number(0);
  ImageRef first = world.service.captureThumbnail(w, true);
  world.p.dispatch.advance(0.1);
  EXPECT_EQ(world.captures(), 1);

  ImageRef second = world.service.captureThumbnail(w, true);  // memory entry 0.1 s old

  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  EXPECT_EQ(world.captures(), 2);
  EXPECT_EQ(world.service.thumbnailCache().at(w).captureTime, 0.1);
  world.p.dispatch.advance(0.1);  // the background queue writes the file
  // Both captures show the same picture, so the file matches the second one whichever of them
  // wrote it.
  auto written = readPng(world.fileOf(w));
  ASSERT_TRUE(written) << world.fileOf(w);
  EXPECT_EQ(written->width, second->width);
  EXPECT_EQ(written->height, second->height);
  EXPECT_EQ(written->pixels, second->pixels);
}

TEST(ThumbnailCache, AnUnchangedPictureIsNotWrittenAgainAChangedOneIs) {
  CacheWorld world(gallerySession(1));
  const std::uint32_t w = world.number(0);
  world.service.captureThumbnail(w, true);
  world.p.dispatch.advance(0.1);
  ASSERT_TRUE(fs::exists(world.fileOf(w)));
  fs::remove(world.fileOf(w));  // what a second write would bring back

  world.service.captureThumbnail(w, true);  // the same picture
  world.p.dispatch.advance(0.1);
  // The second request did capture; only the write was skipped, and the missing file did not bring
  // it back.
  EXPECT_EQ(world.captures(), 2);
  EXPECT_FALSE(fs::exists(world.fileOf(w)));

  ASSERT_TRUE(world.p.session.redrawWindow(w));
  const ImageRef changed = world.service.captureThumbnail(w, true);
  world.p.dispatch.advance(0.1);
  const auto written = readPng(world.fileOf(w));
  ASSERT_TRUE(written) << world.fileOf(w);
  EXPECT_EQ(written->pixels, changed->pixels);
}

TEST(ThumbnailCache, ACorruptFileOnDiskFallsThroughToANewCapture) {
  // Sized unlike the 160 by 100 window, so a thumbnail taken from this picture would be noticed.
  Image picture(40, 30);
  std::fill(picture.pixels.begin(), picture.pixels.end(), std::uint8_t{0x5a});
  const std::vector<std::uint8_t> png = encodePng(picture);
  ASSERT_FALSE(png.empty());
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"not a picture", "these bytes are no PNG"},
      {"an empty file", ""},
      {"a PNG cut in half", std::string(png.begin(), png.begin() + png.size() / 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CacheWorld world(gallerySession(1));
    const std::uint32_t w = world.number(0);
    // An output stream does not create directories, so without this the file would silently not be
    // written.
    fs::create_directories(world.folder);
    // The temporary stream closes at the end of the statement, so the bytes are on disk before the
    // thumbnail is asked for.
    std::ofstream(world.fileOf(w), std::ios::binary) << c.bytes;

    ImageRef thumb = world.service.captureThumbnail(w, false);

    ASSERT_NE(thumb, nullptr);
    EXPECT_EQ(world.captures(), 1);
    EXPECT_EQ(thumb->width, 160);  // the window's own size: a capture, not the stored file
    EXPECT_EQ(thumb->height, 100);
    world.p.dispatch.advance(0.1);  // the new thumbnail replaces the file
    auto written = readPng(world.fileOf(w));
    ASSERT_TRUE(written);
    EXPECT_EQ(written->pixels, thumb->pixels);
  }
}

TEST(ThumbnailCache, TheFiftyFirstWindowPrunesTheTwentyOldest) {
  CacheWorld world(gallerySession(51));
  std::set<std::uint32_t> newest;
  for (int i = 0; i < 51; ++i) {
    world.service.captureThumbnail(world.number(i), true);
    // Indexes 20 to 50 are the 31 expected to survive.
    if (i >= 20) newest.insert(world.number(i));
    // Gives each entry its own capture time, so which twenty are oldest is unambiguous.
    world.p.dispatch.advance(0.01);
    // With fifty entries the bound is reached but not passed; the next capture makes 51, and
    // dropping twenty leaves 31.
    if (i == 49) {
      EXPECT_EQ(world.service.thumbnailCache().size(), 50u);
      EXPECT_FALSE(world.logged("🧹 Pruned thumbnail cache"));
    }
  }
  std::set<std::uint32_t> kept;
  for (const auto& [number, entry] : world.service.thumbnailCache()) kept.insert(number);
  EXPECT_EQ(kept, newest);
  EXPECT_TRUE(world.logged("🧹 Pruned thumbnail cache (size: 31)"));

  // Pruning forgets only the memory entry: the file still serves the window.
  const int capturesBefore = world.captures();
  EXPECT_NE(world.service.captureThumbnail(world.number(0), false), nullptr);
  EXPECT_EQ(world.captures(), capturesBefore);
}

TEST(ThumbnailCache, AWindowClosedBeforeItsCaptureGetsNoEntry) {
  CacheWorld world(gallerySession(3));
  // Listed before the close is arranged, so the list still names the window that will vanish.
  const std::vector<WindowInfo> windows = world.service.getWindows(kApp);
  ASSERT_EQ(windows.size(), 3u);
  // The middle window is chosen so that one capture before it and one after it show that the batch
  // carries on.
  const std::uint32_t closed = windows[1].windowId;
  world.p.control.closeOnNextCapture(closed);

  const auto thumbnails = world.service.captureAllThumbnails(windows, true);

  EXPECT_EQ(thumbnails.size(), 2u);
  EXPECT_EQ(thumbnails.count(closed), 0u);
  EXPECT_EQ(thumbnails.count(windows[0].windowId), 1u);
  EXPECT_EQ(thumbnails.count(windows[2].windowId), 1u);
  EXPECT_EQ(world.service.thumbnailCache().count(closed), 0u);
  EXPECT_TRUE(world.logged("⚠️ Fallback to CGWindowListCreateImage for window " +
                           std::to_string(closed) + " (Scale: 1.0)"));
  // The fallback is tried for the closed window, yet its end without a picture is not logged as a
  // failure.
  EXPECT_FALSE(world.logged("⚠️ Failed to capture window"));
}

TEST(ThumbnailCache, WithoutThePermissionNoThumbnailIsMade) {
  CacheWorld world(gallerySession(3));
  world.p.control.setScreenRecordingGranted(false);
  const std::vector<WindowInfo> windows = world.service.getWindows(kApp);
  ASSERT_EQ(windows.size(), 3u);

  // Both paths must come back empty: with nothing in memory or on disk, the unforced request also
  // ends at a capture.
  for (bool forceRefresh : {true, false}) {
    EXPECT_TRUE(world.service.captureAllThumbnails(windows, forceRefresh).empty());
  }
  // Gives a write that was wrongly queued the chance to show up in the folder.
  world.p.dispatch.advance(0.1);

  EXPECT_TRUE(world.service.thumbnailCache().empty());
  // The folder may be missing or empty; existence is tested first because is_empty throws on a
  // missing path.
  EXPECT_FALSE(fs::exists(world.folder) && !fs::is_empty(world.folder));
  const std::string log = world.log();
  std::size_t lines = 0;
  for (auto at = log.find("❌ Cannot capture window: no permission"); at != std::string::npos;
       at = log.find("❌ Cannot capture window: no permission", at + 1))
    ++lines;
  // Three windows in each of two passes give one refusal line apiece, so six.
  EXPECT_EQ(lines, 6u);
}

TEST(ThumbnailCache, ThumbnailsFitTheBoxInPointsWhateverTheScale) {
  struct Case {
    double scale;
    Size window;
    // The box is 320 by 200 and the tighter side decides: 500 by 1000 shrinks by 200/1000 to 100
    // by 200, while 1440 by 900 shrinks by 2/9 and fills both sides.
    int width, height;  // pixels, equal to the size in points
  } cases[] = {
      {2, {1440, 900}, 320, 200}, {1, {1440, 900}, 320, 200}, {2, {500, 1000}, 100, 200},
      {1, {500, 1000}, 100, 200}, {2, {200, 100}, 200, 100},  // smaller: not enlarged
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.window.width) + "x" + std::to_string(c.window.height) +
                 " points at scale " + std::to_string(c.scale));
    CacheWorld world(gallerySession(1, c.window, c.scale));
    ImageRef thumb = world.service.captureThumbnail(world.number(0), true);
    ASSERT_NE(thumb, nullptr);
    EXPECT_EQ(thumb->width, c.width);
    EXPECT_EQ(thumb->height, c.height);
    EXPECT_EQ(thumb->pointSize, (Size{double(c.width), double(c.height)}));
  }
}

}  // namespace
}  // namespace brellow
