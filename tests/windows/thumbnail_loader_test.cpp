// Thumbnails made on the workers: the order wishes are served in, how many captures run at
// once, what a new wish drops, several clients, the capture at the thumbnail's size and its
// full-size fallback, on the virtual clock; and on real threads under ThreadSanitizer, with
// captures held on their workers to count them.
#include "windows/thumbnail_loader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/shared_services.h"
#include "support/real_dispatch_world.h"
#include "support/test_platform.h"
#include "windows/screen_capture_manager.h"
#include "windows/thumbnail_scaler.h"
#include "windows/window_thumbnail_service.h"

namespace brellow {
namespace {

constexpr const char* kLoaderApp = "com.test.Gallery";

// One application with `count` windows "W0", "W1", ... of 1000 × 650 points on a Retina
// screen (2000 × 1300-pixel captures).
SimSessionConfig loaderSession(int count) {
  SimApplicationSpec gallery;
  gallery.bundleId = kLoaderApp;
  for (int i = 0; i < count; ++i)
    gallery.windows.push_back(
        {.title = "W" + std::to_string(i), .frame = GlobalRect(10 + i, 40 + i, 1000, 650)});
  SimSessionConfig config;
  config.applications = {gallery};
  config.accessibilityGranted = true;
  config.screenRecordingGranted = true;
  return config;
}

// What a client was handed, in order.
struct Handed {
  std::vector<std::uint32_t> windows;
  std::vector<ImageRef> thumbnails;
  ThumbnailLoader::Delivery delivery() {
    return [this](std::uint32_t windowId, ImageRef thumbnail) {
      windows.push_back(windowId);
      thumbnails.push_back(std::move(thumbnail));
    };
  }
};

struct LoaderWorld {
  explicit LoaderWorld(int windows = 10) : p(loaderSession(windows)) {}

  testing::TestPlatform p;
  SharedServices services{p.platform()};
  ThumbnailLoader& loader = services.thumbnailLoader();

  std::uint32_t number(int i) {
    return p.session.findWindow(kLoaderApp, "W" + std::to_string(i))->number;
  }
  ThumbnailRequest request(int i) { return {number(i), Size{1000, 650}}; }
  std::vector<ThumbnailRequest> requests(std::initializer_list<int> indexes) {
    std::vector<ThumbnailRequest> result;
    for (int i : indexes) result.push_back(request(i));
    return result;
  }
  std::vector<std::uint32_t> numbers(std::initializer_list<int> indexes) {
    std::vector<std::uint32_t> result;
    for (int i : indexes) result.push_back(number(i));
    return result;
  }
};

TEST(ThumbnailLoader, MakesTheWindowsInTheOrderWantedFourAtATime) {
  LoaderWorld w;
  Handed handed;
  auto client = w.loader.makeClient(handed.delivery());
  client->want(w.requests({3, 1, 4, 0, 5, 9, 2}));
  EXPECT_EQ(w.loader.capturesInFlight(), 4u) << "one capture per worker";
  EXPECT_EQ(client->pendingCount(), 7u);
  EXPECT_TRUE(handed.windows.empty()) << "nothing is made on the caller's thread";

  w.p.dispatch.runUntilIdle();
  EXPECT_EQ(handed.windows, w.numbers({3, 1, 4, 0, 5, 9, 2}));
  EXPECT_EQ(client->pendingCount(), 0u);
  EXPECT_EQ(w.loader.capturesInFlight(), 0u);
  for (std::size_t i = 0; i < handed.windows.size(); ++i) {
    const ImageRef& thumb = handed.thumbnails[i];
    ASSERT_TRUE(thumb);
    // 1000 × 650 points fit 320 × 200 as 307 × 200, whatever the backing scale.
    EXPECT_EQ(thumb->width, 307);
    EXPECT_EQ(thumb->height, 200);
    const auto cached = w.services.windowThumbnailService().cachedThumbnail(handed.windows[i]);
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->image, thumb) << "kept in the memory cache";
  }
}

TEST(ThumbnailLoader, ANewWishReplacesTheOldOneAndARunningCaptureIsNotRepeated) {
  LoaderWorld w;
  Handed handed;
  auto client = w.loader.makeClient(handed.delivery());
  client->want(w.requests({0, 1, 2, 3, 4, 5, 6}));
  // 0 to 3 run; 4, 5 and 6 wait. The strip scrolled on: 2 and 3 are still wanted, 7 and 8 now
  // are, 4 to 6 no longer.
  client->want(w.requests({2, 3, 7, 8}));
  const int captures = w.p.control.captureCount();
  w.p.dispatch.runUntilIdle();
  EXPECT_EQ(handed.windows, w.numbers({0, 1, 2, 3, 7, 8}))
      << "the running ones finish; 2 and 3 once each";
  EXPECT_EQ(w.p.control.captureCount(), captures + 6);
}

TEST(ThumbnailLoader, TheNewestWishesComeFirstAndASharedCaptureReachesEveryoneWaiting) {
  LoaderWorld w;
  Handed old, fresh;
  auto a = w.loader.makeClient(old.delivery());
  auto b = w.loader.makeClient(fresh.delivery());
  a->want(w.requests({0, 1, 2, 3, 4, 5}));  // 0 to 3 start for a
  b->want(w.requests({5, 4, 6}));           // waiting with a for 4 and 5, b's come first
  const int captures = w.p.control.captureCount();
  w.p.dispatch.runUntilIdle();
  EXPECT_EQ(old.windows, w.numbers({0, 1, 2, 3, 5, 4}));
  EXPECT_EQ(fresh.windows, w.numbers({5, 4, 6}));
  EXPECT_EQ(w.p.control.captureCount(), captures + 7) << "4 and 5 captured once for both";
  for (std::size_t i = 0; i < 2; ++i) EXPECT_EQ(old.thumbnails[4 + i], fresh.thumbnails[i]);
}

TEST(ThumbnailLoader, AClientGoneIsHandedNothingAndItsWishesAreDropped) {
  LoaderWorld w;
  Handed handed, other;
  auto client = w.loader.makeClient(handed.delivery());
  auto stays = w.loader.makeClient(other.delivery());
  client->want(w.requests({0, 1, 2, 3, 4, 5}));
  stays->want(w.requests({1}));
  client.reset();
  const int captures = w.p.control.captureCount();
  w.p.dispatch.runUntilIdle();
  EXPECT_TRUE(handed.windows.empty());
  EXPECT_EQ(other.windows, w.numbers({1}));
  // What was running (0 to 3) and, for the other client, 1 again: it asked after that capture
  // had started, so it gets one started after its wish.
  EXPECT_EQ(w.p.control.captureCount(), captures + 5);
}

// The capture at the thumbnail's size, and the full size scaled where the system has none
// or the size is not known: the same size of thumbnail, and a failed capture hands nothing.
TEST(ThumbnailLoader, CapturesAtTheThumbnailsSizeWhereItCanElseAtFullSize) {
  struct Case {
    const char* name;
    bool sizeKnown;
    bool sizedUnavailable;
    bool allFail;
    bool thumbnail;
  } cases[] = {
      {"sized", true, false, false, true},
      {"no size given: full size", false, false, false, true},
      {"no sized capture here: full size", true, true, false, true},
      {"every capture fails", true, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoaderWorld w(1);
    w.p.control.setSizedCaptureUnavailable(c.sizedUnavailable);
    w.p.control.setPrivateCaptureFailure(c.allFail);
    w.p.control.setPublicCaptureFails(c.allFail);
    Handed handed;
    auto client = w.loader.makeClient(handed.delivery());
    ThumbnailRequest request = w.request(0);
    if (!c.sizeKnown) request.windowSize.reset();
    client->want({request});
    w.p.dispatch.runUntilIdle();
    ASSERT_EQ(handed.windows, w.numbers({0}));
    ASSERT_EQ(handed.thumbnails[0] != nullptr, c.thumbnail);
    if (!c.thumbnail) {
      EXPECT_FALSE(w.services.windowThumbnailService().cachedThumbnail(w.number(0)));
      continue;
    }
    EXPECT_EQ(handed.thumbnails[0]->width, 307);
    EXPECT_EQ(handed.thumbnails[0]->height, 200);
  }
}

// The window server with every capture held on its worker until the test lets it go, counting
// how many are held at once.
class HeldWindowServer final : public WindowServer {
 public:
  explicit HeldWindowServer(WindowServer& inner) : inner_(inner) {}

  CFDictionaryList copyWindowInfo(std::uint32_t option, std::uint32_t relativeTo) override {
    return inner_.copyWindowInfo(option, relativeTo);
  }
  std::int32_t mainConnectionID() override { return inner_.mainConnectionID(); }
  std::optional<std::vector<ImageRef>> hwCaptureWindowList(std::int32_t connection,
                                                           std::uint32_t windowId,
                                                           std::uint32_t options) override {
    hold();
    return inner_.hwCaptureWindowList(connection, windowId, options);
  }
  ImageRef createWindowListImage(const GlobalRect& frame, std::uint32_t listOption,
                                 std::uint32_t windowId, std::uint32_t imageOption) override {
    return inner_.createWindowListImage(frame, listOption, windowId, imageOption);
  }
  ImageRef captureWindowImage(std::uint32_t, int, int) override { return nullptr; }
  bool preflightScreenCaptureAccess() override { return inner_.preflightScreenCaptureAccess(); }
  bool requestScreenCaptureAccess() override { return inner_.requestScreenCaptureAccess(); }

  // Waits (at most ten seconds) until `count` captures are held.
  bool awaitHeld(int count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return held_ >= count; });
  }
  void release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }
  int mostHeld() {
    std::lock_guard lock(mutex_);
    return mostHeld_;
  }

 private:
  void hold() {
    std::unique_lock lock(mutex_);
    mostHeld_ = std::max(mostHeld_, ++held_);
    changed_.notify_all();
    changed_.wait(lock, [&] { return released_; });
    --held_;
  }

  WindowServer& inner_;
  std::mutex mutex_;
  std::condition_variable changed_;
  int held_ = 0;
  int mostHeld_ = 0;
  bool released_ = false;
};

// Real workers: never more full-size captures at once than workers, every thumbnail handed
// back on the main thread, and a loader destroyed while captures run waits for them.
TEST(ThumbnailLoaderThreads, HoldsNoMoreCapturesThanWorkersAndHandsBackOnTheMainThread) {
  testing::RealDispatchWorld world(loaderSession(12));
  SimDesktop& desktop = world.desktop;
  HeldWindowServer server(desktop.windowServer);
  ScreenCaptureManager captures(world.dispatch, server, desktop.screens, desktop.workspace,
                                world.services.debugLogger());
  WindowThumbnailService thumbnails({.workspace = desktop.workspace,
                                     .accessibility = desktop.accessibility,
                                     .windowServer = server,
                                     .settings = world.services.settings(),
                                     .log = world.services.debugLogger(),
                                     .dispatch = world.dispatch,
                                     .captureManager = captures,
                                     .cache = world.services.cacheManager()});
  std::vector<ThumbnailRequest> requests;
  for (const SimWindowState& w : desktop.session.windows())
    if (w.bundleId == kLoaderApp) requests.push_back({w.number, w.frame.size});
  ASSERT_EQ(requests.size(), 12u);

  std::atomic<int> handed{0}, offMain{0};
  {
    ThumbnailLoader loader({.dispatch = world.dispatch, .thumbnails = thumbnails});
    auto client = loader.makeClient([&](std::uint32_t, ImageRef thumbnail) {
      if (!world.dispatch.isMainThread()) ++offMain;
      if (thumbnail) ++handed;
    });
    client->want(requests);
    ASSERT_TRUE(server.awaitHeld(4));
    EXPECT_EQ(loader.capturesInFlight(), 4u);
    server.release();
    for (int i = 0; i < 2000 && handed < 12; ++i) world.dispatch.mainLoop().runFor(0.005);
    EXPECT_EQ(handed, 12);

    // Again, and the loader goes while the captures are held on their workers.
    client->want(requests);
  }
  EXPECT_EQ(offMain, 0);
  EXPECT_LE(server.mostHeld(), 4);
  world.dispatch.shutDown();
}

}  // namespace
}  // namespace brellow
