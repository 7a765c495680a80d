/*
 * Checks a thumbnail cache kept as PNG files on disk: what is saved and loaded, which folder is
 * used, and what the cleanup deletes. The fixture gives the tests a temporary home, settings held
 * in memory and a virtual dispatch, so queued saves and cleanups run when a test drives that
 * dispatch. A test therefore places files or queues work, runs the dispatch, and then looks at the
 * folder and at the captured log lines. File ages are counted back from the dispatch's own clock.
 * The last test leaves the fixture and races a cleanup against a deleting thread on a real
 * dispatch.
 */
#include "windows/cache_manager.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "base/real_dispatch.h"
#include "base/virtual_dispatch.h"
#include "diagnostics/debug_logger.h"
#include "platform/posix/captured_output.h"
#include "platform/posix/in_memory_user_defaults.h"
#include "platform/standard_output.h"
#include "support/temp_home.h"
#include "windows/png_codec.h"

namespace brellow {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The unit behind the sizes in the log: 250 files of this size are reported there as 250MB.
constexpr std::int64_t kMiB = 1024 * 1024;

// The same seed gives the same pixels, so a test can build the expected picture again instead of
// keeping it. Noise hardly compresses, which keeps the PNG about as large as the raw pixels.
Image noiseImage(int w, int h, unsigned seed) {
  std::mt19937 random(seed);
  Image image(w, h);
  for (auto& b : image.pixels) b = std::uint8_t(random());
  return image;
}

// The mask drops the file type and keeps the permission bits with setuid, setgid and sticky. If
// stat fails, the test is marked failed and the zeroed struct gives 0.
unsigned modeOf(const fs::path& p) {
  struct stat st {};
  EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
  return st.st_mode & 07777;
}

// Keeps the fraction of a second, cut to the system clock's own tick, so that the result can be
// compared with the dispatch clock for equality.
std::chrono::system_clock::time_point modifiedAt(const fs::path& p) {
  struct stat st {};
  EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
  return std::chrono::system_clock::time_point(
      std::chrono::duration_cast<std::chrono::system_clock::duration>(
          std::chrono::seconds(st.st_mtim.tv_sec) + std::chrono::nanoseconds(st.st_mtim.tv_nsec)));
}

// Members are constructed in the order they are declared and destroyed in reverse, so the logger
// and the default folder must stay below what they are built from.
class CacheManagerTest : public ::testing::Test {
 protected:
  VirtualDispatch dispatch;
  CapturedOutput output;
  InMemoryUserDefaults defaults;
  testing::TempHome home;
  DebugLogger logger{dispatch, output, home.path()};
  const fs::path defaultFolder = home / "Library/Application Support/com.brellow.app/Thumbnails";
  std::size_t loggerLines = 0;  // the logger's own start-up lines

  // Runs the dispatch a little so that the start-up lines are in the output before they are
  // counted; logged() skips that many lines.
  void SetUp() override {
    logger.start();
    dispatch.advance(0.1);
    loggerLines = output.lines().size();
  }

  // By the time this returns the first cleanup has run, so files meant to meet it must be made
  // before the call.
  std::unique_ptr<CacheManager> makeCache() {
    auto cache = std::make_unique<CacheManager>(dispatch, defaults, logger, home.path());
    cache->startCleanup();
    dispatch.runUntilIdle();  // its cleanup
    return cache;
  }

  // A file `ageSeconds` old by the dispatch clock; sparse, so large sizes cost nothing.
  void makeFile(const fs::path& folder, const std::string& name, std::int64_t size,
                double ageSeconds) {
    fs::create_directories(folder);
    const fs::path p = folder / name;
    const int fd = ::open(p.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, size), 0);
    ::close(fd);
    // The age is set last because creating and resizing the file both set its modification time to
    // the real present.
    setAge(p, ageSeconds);
  }
  void setAge(const fs::path& p, double ageSeconds) {
    const auto when =
        dispatch.clock().wallNow() - std::chrono::duration_cast<std::chrono::nanoseconds>(
                                         std::chrono::duration<double>(ageSeconds));
    const auto ns =
        std::chrono::duration_cast<std::chrono::nanoseconds>(when.time_since_epoch()).count();
    // The access time is left alone. The modification time is split into whole seconds and a rest:
    // 1,500,000,000 ns becomes 1 s and 500,000,000 ns.
    const timespec times[2] = {{0, UTIME_OMIT}, {ns / 1'000'000'000, ns % 1'000'000'000}};
    ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), times, 0), 0);
  }
  // Directory order is unspecified, hence the sort. Hidden files and subfolders are listed too, so
  // a left-over temporary file would show up in a comparison.
  std::vector<std::string> names(const fs::path& folder) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename());
    std::sort(out.begin(), out.end());
    return out;
  }
  // The messages logged so far, without their time stamps.
  std::vector<std::string> logged() {
    // Gives the logger time to write. The result is cumulative: it starts at loggerLines at each
    // call, so a test that wants a fresh start must set loggerLines again.
    dispatch.advance(0.1);
    std::vector<std::string> out;
    const auto lines = output.lines();
    for (const std::string& line : std::vector(lines.begin() + long(loggerLines), lines.end())) {
      // A line has the form "[stamp] message"; skipping two characters past the bracket leaves the
      // message. Lines of another form are dropped.
      const auto close = line.find("] ");
      if (line.starts_with('[') && close != std::string::npos)
        out.push_back(line.substr(close + 2));
    }
    return out;
  }
  // For lines whose ending a test leaves open, such as the reason after "Failed to save cache for
  // window 77: ".
  bool loggedStartingWith(const std::string& prefix) {
    const auto lines = logged();
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.starts_with(prefix); });
  }
};

TEST_F(CacheManagerTest, SavesPrivatelyAndLoadsTheLatestThumbnail) {
  auto cache = makeCache();
  EXPECT_EQ(cache->getCacheURL(), defaultFolder);
  // Building the cache and running its cleanup must not create the folder; the first save does.
  EXPECT_FALSE(fs::exists(defaultFolder));

  cache->saveThumbnail(noiseImage(32, 20, 1), 4711);
  // Both saves are queued before the dispatch runs, so this also checks that they take effect in
  // order and that the second replaces the first.
  cache->saveThumbnail(noiseImage(32, 20, 2), 4711);
  dispatch.runUntilIdle();

  EXPECT_EQ(modeOf(defaultFolder), 0700u);
  EXPECT_EQ(names(defaultFolder), std::vector<std::string>{"4711.png"});
  EXPECT_EQ(modeOf(defaultFolder / "4711.png"), 0600u);
  const auto loaded = cache->loadThumbnail(4711);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->pixels, noiseImage(32, 20, 2).pixels);
  EXPECT_FALSE(cache->loadThumbnail(4712));
}

// The cache holds thumbnails of at most 320 × 200 points at a backing scale of up to 4. A file
// claiming a larger picture is not the cache's: refused before it is decoded, so that a small
// file cannot cost a large picture's memory. Nothing larger is written either.
TEST_F(CacheManagerTest, PicturesLargerThanAThumbnailAreNeitherReadNorWritten) {
  auto cache = makeCache();
  fs::create_directories(defaultFolder);
  struct Case {
    int width, height;
    bool stored;
  };
  // A new number for each case keeps one case's file from answering for another.
  std::uint32_t windowId = 1;
  // The limits are 320 * 4 = 1280 and 200 * 4 = 800 pixels. The refused pictures pass one side by
  // a single pixel and are tiny in area, so a check on the pixel count alone would let them
  // through.
  for (const Case c : {Case{1280, 800, true}, Case{1281, 1, false}, Case{1, 801, false}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    const Image image = noiseImage(c.width, c.height, 3);
    const std::vector<std::uint8_t> png = encodePng(image);
    // Written past the cache, so that loading is tested by itself even for sizes that saving
    // refuses.
    std::ofstream(defaultFolder / (std::to_string(windowId) + ".png"), std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    const auto loaded = cache->loadThumbnail(windowId);
    EXPECT_EQ(loaded.has_value(), c.stored);
    if (loaded) {
      EXPECT_EQ(loaded->pixels, image.pixels);
    }

    // Without this the file written by hand would still be there and the check after the save
    // would prove nothing.
    fs::remove(defaultFolder / (std::to_string(windowId) + ".png"));
    cache->saveThumbnail(image, windowId);
    dispatch.runUntilIdle();
    EXPECT_EQ(fs::exists(defaultFolder / (std::to_string(windowId) + ".png")), c.stored);
    ++windowId;
  }
}

TEST_F(CacheManagerTest, LoadingRenewsTheFilesDate) {
  auto cache = makeCache();
  cache->saveThumbnail(noiseImage(4, 4, 1), 7);
  dispatch.runUntilIdle();
  // With the 30 seconds below the file is 80,030 seconds old, still short of the 86,400 at which
  // the cleanup starts to delete. Loading must bring it back to age 0, so a thumbnail in use does
  // not expire.
  setAge(defaultFolder / "7.png", 80'000);
  dispatch.advance(30);

  ASSERT_TRUE(cache->loadThumbnail(7));
  EXPECT_EQ(modifiedAt(defaultFolder / "7.png"), dispatch.clock().wallNow());
}

TEST_F(CacheManagerTest, CleanupDeletesFilesOlderThanADayAndNothingButCacheFiles) {
  // The limit itself still counts as young enough: 86,400 seconds stays, 86,401 goes.
  makeFile(defaultFolder, "1.png", 10, 86'400);
  makeFile(defaultFolder, "2.png", 10, 86'401);
  makeFile(defaultFolder, ".3.png.a1b2c3", 10, 90'000);  // an interrupted write
  makeFile(defaultFolder, "notes.txt", 10, 1e6);
  makeFile(defaultFolder, "4.png.bak", 10, 1e6);
  makeFile(defaultFolder / "5.png", "x", 10, 1e6);  // a folder
  // Creating "x" inside the folder renewed the folder's date, so its age has to be set afterwards.
  setAge(defaultFolder / "5.png", 1e6);

  auto cache = makeCache();
  EXPECT_EQ(names(defaultFolder),
            (std::vector<std::string>{"1.png", "4.png.bak", "5.png", "notes.txt"}));
  // Expiry alone is silent; the log line belongs to the trimming of a folder that is too large.
  EXPECT_TRUE(logged().empty());
}

TEST_F(CacheManagerTest, CleanupTrimsAFullFolderOldestFirst) {
  // File 0 is 250 seconds old and file 249 one second, so a higher number means a younger file and
  // none is old enough to expire.
  for (int i = 0; i < 250; ++i) makeFile(defaultFolder, std::to_string(i) + ".png", kMiB, 250 - i);

  auto cache = makeCache();
  EXPECT_EQ(logged(),
            std::vector<std::string>{"🧹 Cache size (250MB) exceeds limit, deep cleaning..."});
  const auto left = names(defaultFolder);
  ASSERT_EQ(left.size(), 100u);  // 100 MiB: the youngest hundred
  for (int i = 150; i < 250; ++i)
    EXPECT_TRUE(fs::exists(defaultFolder / (std::to_string(i) + ".png"))) << i;
}

TEST_F(CacheManagerTest, CleanupExpiresFirstThenTrimsByAge) {
  // These 150 MiB are past the one-day limit. The log must say 210MB and not 360MB, which shows
  // that expired files are gone before the size is added up.
  for (int i = 0; i < 3; ++i)
    makeFile(defaultFolder, "9" + std::to_string(i) + ".png", 50 * kMiB, 2e5);
  // 21 * 10 MiB = 210 MiB, with file 20 the youngest. Trimming down to 100 MiB leaves ten files,
  // 11 to 20.
  for (int i = 0; i < 21; ++i)
    makeFile(defaultFolder, std::to_string(i) + ".png", 10 * kMiB, 1000 - i);

  auto cache = makeCache();
  EXPECT_EQ(logged(),
            std::vector<std::string>{"🧹 Cache size (210MB) exceeds limit, deep cleaning..."});
  std::vector<std::string> expected;
  for (int i = 11; i < 21; ++i) expected.push_back(std::to_string(i) + ".png");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names(defaultFolder), expected);
}

TEST_F(CacheManagerTest, CleanupCopesWithTenThousandFiles) {
  // Even numbers are past a day and go, odd ones stay. The 5,000 left hold 500,000 bytes, far too
  // little to start a trim.
  for (int i = 0; i < 10'000; ++i)
    makeFile(defaultFolder, std::to_string(i) + ".png", 100, i % 2 ? 100 : 100'000);
  auto cache = makeCache();
  EXPECT_EQ(names(defaultFolder).size(), 5'000u);
}

TEST_F(CacheManagerTest, CustomFolder) {
  const fs::path created = home / "chosen/deeper/Thumbs";
  const fs::path readOnly = home / "readonly";
  fs::create_directories(readOnly);
  fs::permissions(readOnly, fs::perms::owner_read | fs::perms::owner_exec);
  const fs::path plainFile = home / "file";
  makeFile(home.path(), "file", 5, 0);

  struct Case {
    fs::path folder;
    bool usable;
  };
  auto cache = makeCache();
  // The order matters: the plain file comes last and so is still the chosen folder for the failing
  // save and cleanup further down.
  for (const Case& c : {Case{created, true}, Case{readOnly, false}, Case{plainFile, false}}) {
    // The result tells whether the folder can be used. An unusable one is still stored in the
    // settings and returned as the cache's folder.
    EXPECT_EQ(cache->setCustomPath(c.folder), c.usable) << c.folder;
    EXPECT_EQ(defaults.stringForKey("customCachePath"), c.folder.string());
    EXPECT_EQ(cache->getCacheURL(), c.folder);
    EXPECT_TRUE(loggedStartingWith("📂 Cache path changed to: " + c.folder.string()));
  }
  EXPECT_EQ(modeOf(created), 0700u);

  // The folder named by the setting is a file: saving fails with its line, the cleanup with
  // its own, and nothing else changes.
  cache->saveThumbnail(noiseImage(4, 4, 1), 77);
  dispatch.runUntilIdle();
  EXPECT_TRUE(loggedStartingWith("⚠️ Failed to save cache for window 77: "));
  cache->autoCleanup();
  EXPECT_TRUE(loggedStartingWith("⚠️ Cache cleanup error: "));
  EXPECT_TRUE(fs::is_regular_file(plainFile));
  EXPECT_FALSE(cache->loadThumbnail(77));
}

// A relative path would put thumbnails under the process's working folder: one stored by hand
// is ignored (said once), one chosen is refused; the default folder serves meanwhile.
TEST_F(CacheManagerTest, ARelativeCustomPathIsRefusedAndTheDefaultFolderKept) {
  // Working inside the home's "work" folder, so that a regression writes nothing elsewhere and
  // shows there.
  const fs::path work = home / "work";
  fs::create_directories(work);
  const fs::path previous = fs::current_path();
  fs::current_path(work);
  // Puts the working folder back however the test ends, and does so before the fixture's members,
  // the temporary home among them, are destroyed.
  struct Back {
    fs::path to;
    ~Back() { fs::current_path(to); }
  } back{previous};
  // A tilde is not expanded by std::filesystem, so "~/Thumbs" counts as a relative path like the
  // others.
  for (const std::string relative : {"Thumbs", "./cache", "../elsewhere/Thumbs", "~/Thumbs"}) {
    SCOPED_TRACE(relative);
    defaults.removeObject("customCachePath");
    loggerLines = output.lines().size();
    {
      auto cache = makeCache();
      // The result is true although the path is refused: the default folder remains in use, and
      // the setting stays unset.
      EXPECT_TRUE(cache->setCustomPath(relative));
      EXPECT_FALSE(defaults.hasKey("customCachePath"));
      EXPECT_EQ(cache->getCacheURL(), defaultFolder);
      EXPECT_EQ(logged(),
                std::vector<std::string>{"❌ Cache path refused, not an absolute path: " + relative});
    }

    defaults.set("customCachePath", relative);  // written by hand into the settings file
    loggerLines = output.lines().size();
    // Built after the setting is stored, so the bad path is met as it would be at a start. The
    // uses of the folder that follow must add up to one warning.
    auto cache = makeCache();
    EXPECT_EQ(cache->getCacheURL(), defaultFolder);
    EXPECT_TRUE(cache->checkStoragePermission());
    cache->saveThumbnail(noiseImage(4, 4, 1), 8);
    dispatch.runUntilIdle();
    EXPECT_TRUE(cache->loadThumbnail(8));
    EXPECT_TRUE(fs::is_regular_file(defaultFolder / "8.png"));
    EXPECT_EQ(logged(), std::vector<std::string>{"⚠️ Cache path \"" + relative +
                                                 "\" is not an absolute path; the default "
                                                 "cache folder is used"});
  }
  EXPECT_TRUE(fs::is_empty(work));
  // Seen from "work", "../elsewhere/Thumbs" would land here, outside the folder checked above.
  EXPECT_FALSE(fs::exists(home / "elsewhere"));
}

TEST_F(CacheManagerTest, NoHomeAndNoCustomFolderMeansNoCache) {
  // Built directly because makeCache would pass the temporary home. With an empty home and no
  // setting there is no folder: a save is dropped and a load finds nothing, both without a log
  // line.
  CacheManager cache(dispatch, defaults, logger, fs::path());
  cache.saveThumbnail(noiseImage(4, 4, 1), 1);
  dispatch.runUntilIdle();
  EXPECT_FALSE(cache.getCacheURL());
  EXPECT_FALSE(cache.checkStoragePermission());
  EXPECT_FALSE(cache.loadThumbnail(1));
  EXPECT_TRUE(logged().empty());
}

// A disk that fills up during a write: the save-failure line; the older file stays intact and
// no temporary file is left behind. The process's file-size limit stands in for the disk.
TEST_F(CacheManagerTest, AFullDiskFailsTheWriteAndNothingElse) {
  auto cache = makeCache();
  const Image first = noiseImage(8, 8, 1);
  cache->saveThumbnail(first, 5);
  dispatch.runUntilIdle();

  // Queued here but written further down, when the lowered limit is in force.
  cache->saveThumbnail(noiseImage(64, 64, 2), 5);  // incompressible: about 16 KB
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Passing the file-size limit raises SIGXFSZ, which by default ends the process. Ignored, it
  // lets the write fail with an error instead.
  const auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
  rlimit limit = saved;
  // Just the soft limit is lowered, since an ordinary process may raise that again up to the hard
  // one. 4096 bytes is well below the 16 KB to be written.
  limit.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
  dispatch.runUntilIdle();
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::signal(SIGXFSZ, oldHandler);

  EXPECT_TRUE(loggedStartingWith("⚠️ Failed to save cache for window 5: "));
  EXPECT_EQ(names(defaultFolder), std::vector<std::string>{"5.png"});
  ASSERT_TRUE(cache->loadThumbnail(5));
  EXPECT_EQ(cache->loadThumbnail(5)->pixels, first.pixels);
}

TEST_F(CacheManagerTest, WorkQueuedBeforeDestructionDoesNothing) {
  auto cache = makeCache();
  cache->saveThumbnail(noiseImage(4, 4, 1), 3);
  // The queued save outlives the cache, so it has to notice that the cache is gone before touching
  // it.
  cache.reset();
  dispatch.runUntilIdle();
  EXPECT_FALSE(fs::exists(defaultFolder / "3.png"));
}

// Files vanishing under a running cleanup (another thread deletes them all): a cleanup that
// trips over a file listed a moment ago ends there with one error line naming the file, and
// nothing crashes. Each round runs two cleanups (the one construction queues, and one called
// here); rounds repeat until one has tripped, which in practice is the first.
TEST(CacheManagerRealThreads, FilesVanishingDuringTheCleanup) {
  RealDispatch dispatch;
  CapturedOutput output;
  InMemoryUserDefaults defaults;
  testing::TempHome home;
  DebugLogger logger(dispatch, output, home.path());
  logger.start();
  const fs::path folder = home / "Library/Application Support/com.brellow.app/Thumbnails";
  fs::create_directories(folder);
  int tripped = 0;
  std::size_t read = 0;
  // At least five rounds run even if the first one trips; after that, up to twenty while none has.
  for (int round = 0; round < 20 && (round < 5 || tripped == 0); ++round) {
    for (int i = 0; i < 2'000; ++i) std::ofstream(folder / (std::to_string(i) + ".png")) << 'x';
    {
      CacheManager cache(dispatch, defaults, logger, home.path());
      // The files are new and tiny, so the cleanup has no reason of its own to delete them. A file
      // that is already gone would not make fs::remove throw.
      std::thread remover([&] {
        for (int i = 1'999; i >= 0; --i) fs::remove(folder / (std::to_string(i) + ".png"));
      });
      cache.autoCleanup();
      // The thread must be joined before its object is destroyed, or the program would be
      // terminated.
      remover.join();
    }  // its queued cleanup has finished, or will not start
    EXPECT_TRUE(fs::is_empty(folder));

    logger.flush();
    const auto lines = output.lines();
    int errors = 0;
    // The position is kept across rounds, so that a line is counted in one round and not again in
    // the next.
    for (; read < lines.size(); ++read) {
      const std::string& line = lines[read];
      if (line.find("Cache cleanup") == std::string::npos) continue;
      ++errors;
      const auto message = line.substr(line.find("] ") + 2);
      EXPECT_TRUE(std::regex_match(
          message,
          std::regex("⚠️ Cache cleanup error: [0-9]+\\.png: No such file or directory")))
          << line;
    }
    EXPECT_LE(errors, 2) << "a cleanup goes on after its first failure";
    if (errors > 0) ++tripped;
  }
  EXPECT_GT(tripped, 0) << "no cleanup ever met a vanished file";
}

}  // namespace
}  // namespace brellow
