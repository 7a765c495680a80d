// What an open preview bar costs while its cards follow their windows (live thumbnails): the
// process's processor time per second of wall-clock time, as a share of one core, on real
// threads and the real clock, beside the same process with the bar closed.
//
// The session is the Retina default session (1440×900 points at 2×) with one more application
// in the Dock whose 10 windows are 1000×650 points (captured at the thumbnail's size). At 1440
// points the bar holds 8 of the 10 cards (the rest scroll); the argument widens the main screen so
// that all 10 are in view (2048 points). The application's services run as at launch (the
// logger's file, the Dock icon map's refresh every 3 s), so "closed" is the process at rest.
//
// One live round of the 10 cards, on one thread, splits the cost into its parts (see
// BM_LiveRoundOfTenCards).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "app/shared_services.h"
#include "base/real_dispatch.h"
#include "platform/posix/captured_output.h"
#include "platform/posix/in_memory_user_defaults.h"
#include "platform/sim/model/session_file.h"
#include "platform/sim/seams/sim_desktop.h"
#include "preview/live_thumbnails.h"
#include "preview/preview_bar_controller.h"
#include "preview/preview_bar_view_model.h"
#include "windows/png_codec.h"
#include "windows/screen_capture_manager.h"
#include "windows/thumbnail_scaler.h"
#include "windows/window_thumbnail_service.h"

namespace brellow {
namespace {

constexpr const char* kTen = "com.example.TenWindows";

SimSessionConfig liveSession(double mainScreenWidth) {
  auto loaded = loadSessionFile(BRELLOW_SOURCE_DIR "/sessions/default.json");
  if (!loaded.config) {
    std::fprintf(stderr, "live_bar_bench: %s\n", loaded.error.c_str());
    std::abort();
  }
  SimSessionConfig config = *loaded.config;
  config.screenRecordingGranted = true;
  config.screens.front().size.width = mainScreenWidth;
  SimApplicationSpec app;
  app.bundleId = kTen;
  app.name = "Ten Windows";
  for (int i = 0; i < 10; ++i)
    app.windows.push_back({.title = "Document " + std::to_string(i + 1),
                           .frame = {60.0 + 20 * i, 40.0 + 12 * i, 1000, 650}});
  config.applications.push_back(app);
  config.dockItems.insert(config.dockItems.begin() + 2, SimDockItemSpec{.bundleId = kTen});
  return config;
}

double processCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The application on real threads, started as at launch, its preview controller running.
struct LiveBarFixture {
  explicit LiveBarFixture(double mainScreenWidth)
      : desktop(dispatch, liveSession(mainScreenWidth)) {
    services.start();
    dispatch.mainLoop().runFor(0.2);  // the icon map's first refresh
    controller.start();
  }
  ~LiveBarFixture() {
    controller.stop();
    dispatch.mainLoop().runFor(0.2);
    dispatch.shutDown();
    std::filesystem::remove_all(home);
  }

  // What the hover monitor does when the pointer has rested on the icon; then the fade-in.
  bool showBar() {
    const GlobalRect icon = desktop.session.dockItemFrame(kTen).value_or(GlobalRect{});
    controller.hoverEventMonitorDidHoverIcon(controller.hoverMonitor(), kTen,
                                             {icon.midX(), icon.midY()});
    dispatch.mainLoop().runFor(0.3);
    const auto& model = controller.viewModel();
    return model && model->windows.get().size() == 10 && services.liveThumbnails().isFollowing();
  }

  RealDispatch dispatch;
  NotificationCenter notifications;
  CapturedOutput output;
  InMemoryUserDefaults defaults;
  std::filesystem::path home = std::filesystem::temp_directory_path() / "brellow-live-bench";
  SimDesktop desktop;
  SharedServices services{desktop.platform(notifications, output, defaults, home, "en_US")};
  PreviewBarController& controller = services.previewBarController();
};

enum class BarCase { closed, open, hovered, windowsChanging };

// Arguments: the case, the main screen's width in points. Runs the main loop for 10 seconds
// and reports the process's processor time over that time.
void BM_OpenBarCpuShare(benchmark::State& state) {
  const auto which = static_cast<BarCase>(state.range(0));
  LiveBarFixture f(static_cast<double>(state.range(1)));
  if (which != BarCase::closed && !f.showBar()) {
    state.SkipWithError("the bar did not show the ten windows");
    return;
  }
  const auto& model = f.controller.viewModel();
  if (which == BarCase::hovered) model->hoverWindow(model->windows.get()[1], true);
  if (which != BarCase::closed) state.counters["cards_in_view"] = model->visibleWindowIds().size();
  f.dispatch.mainLoop().runFor(2.5);  // past the first round after the show

  constexpr double kSeconds = 10;
  const LiveThumbnails& live = f.services.liveThumbnails();
  for (auto _ : state) {
    const std::size_t captures = live.captureCount();
    const auto start = std::chrono::steady_clock::now();
    const double cpu = processCpuSeconds();
    if (which == BarCase::windowsChanging) {
      // Every window of the application drawn anew twice a second: every round changes cards.
      for (int i = 0; i < 20; ++i) {
        for (const WindowInfo& w : model->windows.get()) f.desktop.session.redrawWindow(w.windowId);
        f.dispatch.mainLoop().runFor(kSeconds / 20);
      }
    } else {
      f.dispatch.mainLoop().runFor(kSeconds);
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(wall);
    state.counters["cpu_share_pct"] = (processCpuSeconds() - cpu) / wall * 100;
    state.counters["captures_per_s"] = static_cast<double>(live.captureCount() - captures) / wall;
  }
}
BENCHMARK(BM_OpenBarCpuShare)
    ->ArgNames({"case", "screen"})
    ->Args({static_cast<int>(BarCase::closed), 1440})
    ->Args({static_cast<int>(BarCase::open), 1440})
    ->Args({static_cast<int>(BarCase::hovered), 1440})
    ->Args({static_cast<int>(BarCase::closed), 2048})
    ->Args({static_cast<int>(BarCase::open), 2048})
    ->Args({static_cast<int>(BarCase::hovered), 2048})
    ->Args({static_cast<int>(BarCase::windowsChanging), 2048})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

// One round of the ten cards on this thread, part by part: 0, the loader's work on a worker
// (the window service's thumbnail of each window, captured at the thumbnail's size); 1, the
// comparison of each new picture with the card's, on the main thread; 2, the PNG each fresh
// thumbnail becomes in the disk cache (encoding only; the write is the file system's); 3, for
// comparison, a full-size capture of each and its scaling, what a system without captures at a
// chosen size costs.
void BM_LiveRoundOfTenCards(benchmark::State& state) {
  LiveBarFixture f(2048);
  if (!f.showBar()) {
    state.SkipWithError("the bar did not show the ten windows");
    return;
  }
  const auto& model = f.controller.viewModel();
  WindowThumbnailService& thumbnails = f.services.windowThumbnailService();
  ScreenCaptureManager& capture = f.services.screenCaptureManager();
  struct Card {
    std::uint32_t id;
    Size size;
    ImageRef shown, fresh;
  };
  std::vector<Card> cards;
  for (const WindowInfo& w : model->windows.get()) {
    cards.push_back({w.windowId, w.bounds.size, model->thumbnails.get().at(w.windowId),
                     thumbnails.makeThumbnail(w.windowId, w.bounds.size)});
  }
  const int part = static_cast<int>(state.range(0));
  for (auto _ : state) {
    for (const Card& c : cards) {
      switch (part) {
        case 0:
          benchmark::DoNotOptimize(thumbnails.makeThumbnail(c.id, c.size));
          break;
        case 1:
          benchmark::DoNotOptimize(c.fresh->pixels == c.shown->pixels);
          break;
        case 2:
          benchmark::DoNotOptimize(encodePng(*c.fresh));
          break;
        default: {
          const ImageRef full = capture.captureWindow(c.id);
          benchmark::DoNotOptimize(createThumbnail(*full, WindowThumbnailService::thumbnailMaxWidth,
                                                   WindowThumbnailService::thumbnailMaxHeight));
        }
      }
    }
  }
}
BENCHMARK(BM_LiveRoundOfTenCards)->ArgName("part")->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace brellow

BENCHMARK_MAIN();
