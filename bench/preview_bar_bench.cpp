// The preview bar's costs on the Retina default session (1440×900 points at 2×) with two more
// applications in the Dock: one of 10 windows and one of 12, each window about 1000×650 points
// (a 2000×1300-pixel capture).
//
// Hover → bar: from the hover monitor telling the controller that the pointer rests on the
// icon, until the bar is ordered front with its thumbnails: the state manager's show and focus
// read, the new model, the window enumeration (window list joined with the accessibility
// windows), ten full-resolution captures, scaling each to its thumbnail, the memory cache, the
// bar's geometry and the fade-in's start. Everything runs on the main thread, on the virtual
// clock, so background work (the thumbnails' PNG files) waits until the bar is hidden between
// iterations and is not counted. The session's capture (drawing each window's synthetic image)
// stands for the window server's and is not our work: a timing wrapper around the window
// server seam measures it, the manual time reported is the rest, and the counters give both.
//
// Memory: what the preview holds while its bar shows the 12 windows (see BM_MemoryWhileShowing).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <set>

#include "app/shared_services.h"
#include "base/real_dispatch.h"
#include "base/virtual_dispatch.h"
#include "dock/dock_icon_cache_manager.h"
#include "platform/posix/captured_output.h"
#include "platform/posix/in_memory_user_defaults.h"
#include "platform/sim/control/sim_session_control.h"
#include "platform/sim/model/session_file.h"
#include "platform/sim/seams/sim_desktop.h"
#include "preview/preview_bar_controller.h"
#include "preview/preview_bar_view_model.h"
#include "timed_seams.h"
#include "windows/screen_capture_manager.h"
#include "windows/thumbnail_scaler.h"
#include "windows/window_thumbnail_service.h"

namespace brellow {
namespace {

constexpr const char* kTen = "com.example.TenWindows";
constexpr const char* kTwelve = "com.example.TwelveWindows";

SimSessionConfig sessionWithManyWindows(Size window) {
  auto loaded = loadSessionFile(BRELLOW_SOURCE_DIR "/sessions/default.json");
  if (!loaded.config) std::abort();
  SimSessionConfig config = *loaded.config;
  for (const auto& [bundleId, count] : {std::pair{kTen, 10}, {kTwelve, 12}}) {
    SimApplicationSpec app;
    app.bundleId = bundleId;
    app.name = bundleId;
    for (int i = 0; i < count; ++i)
      app.windows.push_back({.title = "Document " + std::to_string(i + 1),
                             .frame = {60.0 + 20 * i, 40.0 + 12 * i, window.width, window.height}});
    config.applications.push_back(app);
    config.dockItems.insert(config.dockItems.begin() + 2, SimDockItemSpec{.bundleId = bundleId});
  }
  return config;
}

using bench::Elapsed;
using bench::Stopwatch;

// The application on the session, its controller started, the icon map read.
struct BarFixture {
  VirtualDispatch dispatch;
  NotificationCenter notifications;
  CapturedOutput output;
  InMemoryUserDefaults defaults;
  std::filesystem::path home = std::filesystem::temp_directory_path() / "brellow-bar-bench";
  SimDesktop desktop;
  SimSessionControl control{desktop.session};
  bench::TimedSeams seams{desktop.accessibility, desktop.windowServer, desktop.workspace};
  SharedServices services{
      seams.wrap(desktop.platform(notifications, output, defaults, home, "en_US"))};
  PreviewBarController& controller = services.previewBarController();

  // The two applications' windows are all of this size (points); `sized`: captures at the
  // thumbnail's size, else at full size and scaled by us.
  explicit BarFixture(Size window = {1000, 650}, bool sized = true)
      : desktop(dispatch, sessionWithManyWindows(window)) {
    control.setSizedCaptureUnavailable(!sized);
    // The thumbnails' PNG files are written on the background queue later, uncounted.
    dispatch.setGlobalLatency(QualityOfService::background, 10);
    services.start();
    dispatch.advance(0.05);  // the icon map's first refresh
    controller.start();
  }
  ~BarFixture() { std::filesystem::remove_all(home); }

  GlobalPoint iconCentre(const char* bundleId) const {
    const GlobalRect frame = desktop.session.dockItemFrame(bundleId).value_or(GlobalRect{});
    return {frame.midX(), frame.midY()};
  }
  // What the hover monitor does when the pointer has rested on the icon.
  void hoverRecognised(const char* bundleId) {
    controller.hoverEventMonitorDidHoverIcon(controller.hoverMonitor(), bundleId,
                                             iconCentre(bundleId));
  }
  // Hidden, faded out and the model dropped; the thumbnails' files written.
  void hideAndSettle() {
    controller.stateManager().hidePreview();
    dispatch.advance(11);
  }
  // The bar shows the application's windows, and the cards in view (and their neighbours) have
  // their thumbnails.
  bool showing(const char* bundleId, std::size_t windows) const {
    const auto& model = controller.viewModel();
    if (!controller.barWindow() || !controller.barWindow()->isVisible() || !model ||
        model->currentBundleId() != bundleId || model->windows.get().size() != windows)
      return false;
    for (std::uint32_t w : model->windowsInView())
      if (!model->thumbnails.get().count(w)) return false;
    return true;
  }
};

// From the hover to the bar on screen with every one of the ten windows' fresh thumbnail (all
// ten are in view). The first argument is the windows' width in points (their height is 0.65
// of it): 1000 for ordinary windows, 160 for windows small enough that scaling their captures
// costs little, which leaves the fixed part of our work. The second: 1, the captures are made
// at the thumbnail's size; 0, at full size and scaled by us (on the workers: on the virtual
// clock one after another on this thread, so the processor time is the same as in parallel).
//
// ours_cpu_ms: the whole less the session's captures, as this benchmark has always counted;
// ours_but_session_cpu_ms: less every call the session answered (window list, accessibility).
void BM_HoverToBarWithTenWindows(benchmark::State& state) {
  const double width = static_cast<double>(state.range(0));
  BarFixture f({width, 0.65 * width}, state.range(1) != 0);
  Elapsed total, capture, session;
  for (auto _ : state) {
    f.seams.reset();
    const Stopwatch watch;
    f.hoverRecognised(kTen);
    f.dispatch.runUntilIdle();  // the thumbnails from the workers
    const Elapsed show = watch.elapsed();
    const Elapsed captured = f.seams.windowServer.captures.total();
    state.SetIterationTime(show.wall - captured.wall);
    total += show;
    capture += captured;
    session += f.seams.total();
    if (!f.showing(kTen, 10)) {
      state.SkipWithError("the bar did not show the ten windows with their thumbnails");
      break;
    }
    f.hideAndSettle();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["ours_cpu_ms"] = (total.cpu - capture.cpu) / n * 1e3;
  state.counters["ours_but_session_cpu_ms"] = (total.cpu - session.cpu) / n * 1e3;
  state.counters["capture_ms"] = capture.wall / n * 1e3;
  state.counters["capture_cpu_ms"] = capture.cpu / n * 1e3;
  state.counters["total_ms"] = total.wall / n * 1e3;
}
BENCHMARK(BM_HoverToBarWithTenWindows)
    ->ArgNames({"width", "sized"})
    ->Args({1000, 1})
    ->Args({1000, 0})
    ->Args({160, 1})
    ->Args({160, 0})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The same on real threads, a fresh launch each time (no thumbnail in memory yet): the wall
// time from the hover to the ten thumbnails on screen with the scaling (or the sized
// captures) on four workers, the main thread's part (the show itself), and the processor time
// of every thread less the session's captures.
void BM_HoverToBarWithTenWindowsOnRealThreads(benchmark::State& state) {
  const bool sized = state.range(0) != 0;
  Elapsed wall, onMain, ours;
  for (auto _ : state) {
    RealDispatch dispatch;
    NotificationCenter notifications;
    CapturedOutput output;
    InMemoryUserDefaults defaults;
    const std::filesystem::path home =
        std::filesystem::temp_directory_path() / "brellow-bar-bench-real";
    SimDesktop desktop(dispatch, sessionWithManyWindows({1000, 650}));
    SimSessionControl(desktop.session).setSizedCaptureUnavailable(!sized);
    bench::TimedSeams seams{desktop.accessibility, desktop.windowServer, desktop.workspace};
    {
      SharedServices services{
          seams.wrap(desktop.platform(notifications, output, defaults, home, "en_US"))};
      services.start();
      PreviewBarController& controller = services.previewBarController();
      controller.start();
      for (int i = 0; i < 400 && services.dockIconCacheManager().cachedIcons()->empty(); ++i)
        dispatch.mainLoop().runFor(0.005);
      const GlobalRect icon = desktop.session.dockItemFrame(kTen).value_or(GlobalRect{});
      seams.reset();
      const Stopwatch watch, main, everyThread(true);
      controller.hoverEventMonitorDidHoverIcon(controller.hoverMonitor(), kTen,
                                               {icon.midX(), icon.midY()});
      const Elapsed show = main.elapsed();
      auto shown = [&] {
        const auto& model = controller.viewModel();
        return model && model->thumbnails.get().size() == 10;
      };
      while (!shown()) dispatch.mainLoop().runFor(0.0002);
      const Elapsed took = watch.elapsed();
      state.SetIterationTime(took.wall);
      wall += took;
      onMain += show;
      Elapsed all = everyThread.elapsed();
      all.cpu -= seams.windowServer.captures.total().cpu;
      ours += all;
      dispatch.shutDown();
    }
    std::filesystem::remove_all(home);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["wall_ms"] = wall.wall / n * 1e3;
  state.counters["show_main_cpu_ms"] = onMain.cpu / n * 1e3;
  state.counters["ours_cpu_ms"] = ours.cpu / n * 1e3;
}
BENCHMARK(BM_HoverToBarWithTenWindowsOnRealThreads)
    ->ArgName("sized")
    ->Arg(1)
    ->Arg(0)
    ->Iterations(30)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The session's capture alone: the ten windows captured through the capture manager, as the
// show does, for comparison with the counter above.
void BM_SessionCaptureOfTenWindows(benchmark::State& state) {
  BarFixture f;
  std::vector<std::uint32_t> numbers;
  for (const WindowInfo& w : f.services.windowThumbnailService().getWindows(kTen))
    numbers.push_back(w.windowId);
  for (auto _ : state) {
    for (std::uint32_t n : numbers)
      benchmark::DoNotOptimize(f.services.screenCaptureManager().captureWindow(n));
  }
}
BENCHMARK(BM_SessionCaptureOfTenWindows)->Unit(benchmark::kMillisecond);

// Our largest share of the show: scaling the ten captures (2000×1300 pixels each) to their
// thumbnails.
void BM_ScaleTenCaptures(benchmark::State& state) {
  BarFixture f;
  std::vector<ImageRef> captures;
  for (const WindowInfo& w : f.services.windowThumbnailService().getWindows(kTen))
    captures.push_back(f.services.screenCaptureManager().captureWindow(w.windowId));
  for (auto _ : state) {
    for (const ImageRef& image : captures)
      benchmark::DoNotOptimize(createThumbnail(*image, WindowThumbnailService::thumbnailMaxWidth,
                                               WindowThumbnailService::thumbnailMaxHeight));
  }
}
BENCHMARK(BM_ScaleTenCaptures)->Unit(benchmark::kMillisecond);

// The same hover again while the bar is up for the application: the window list is unchanged,
// so nothing is captured (one enumeration, the geometry, the fade-in).
void BM_HoverAgainOnTheShownApplication(benchmark::State& state) {
  BarFixture f;
  f.hoverRecognised(kTen);
  f.dispatch.runUntilIdle();
  for (auto _ : state) {
    const auto start = bench::Clock::now();
    f.hoverRecognised(kTen);
    state.SetIterationTime(std::chrono::duration<double>(bench::Clock::now() - start).count());
    f.dispatch.advance(0.1);  // the fade-in ends
  }
  if (!f.showing(kTen, 10)) state.SkipWithError("the bar did not stay");
}
BENCHMARK(BM_HoverAgainOnTheShownApplication)->UseManualTime()->Unit(benchmark::kMicrosecond);

// ---- Memory.

std::size_t imageBytes(const Image& image) {
  return sizeof(Image) + image.pixels.capacity();
}

// What the bar's model holds: its window records with their texts and its thumbnails (each
// image once; the thumbnail service's memory cache shares the same images).
struct ModelBytes {
  std::size_t thumbnails = 0;
  std::size_t windows = 0;
};
ModelBytes countModel(const PreviewBarViewModel& model) {
  ModelBytes bytes;
  std::set<const Image*> seen;
  for (const auto& [number, image] : model.thumbnails.get())
    if (image && seen.insert(image.get()).second) bytes.thumbnails += imageBytes(*image);
  const auto& windows = model.windows.get();
  bytes.windows = sizeof(WindowInfo) * windows.capacity();
  for (const WindowInfo& w : windows) {
    // Texts beyond the in-place buffer of a short string live on the heap.
    if (w.title.capacity() > 15) bytes.windows += w.title.capacity() + 1;
    if (w.ownerName.capacity() > 15) bytes.windows += w.ownerName.capacity() + 1;
  }
  return bytes;
}

// Reported as counters on a single run: the bytes counted in the model (thumbnails, window
// records); the growth of the heap in use (glibc's mallinfo2: small blocks in use and mapped
// large blocks) from before the hover to the bar shown and settled, which is everything the
// show leaves allocated (the model, its thumbnails and memory-cache entries, the bar's
// subscriptions, log lines; the full-resolution captures are freed by then); and, separately,
// the image the large preview holds while the pointer rests on a card.
void BM_MemoryWhileShowing(benchmark::State& state) {
  for (auto _ : state) {
    BarFixture f;
    // The bar window exists and the caches have their first entries: a show and hide of
    // another application first.
    f.hoverRecognised("com.apple.Safari");
    f.hideAndSettle();
    malloc_trim(0);
    // The session keeps the pictures it draws (up to its bound): its memory, not ours.
    const std::size_t before = bench::heapInUse() - f.control.windowImageBytes();
    f.hoverRecognised(kTwelve);
    f.dispatch.advance(0.5);
    f.dispatch.runUntilIdle();
    const std::size_t showing = bench::heapInUse() - f.control.windowImageBytes();
    if (!f.showing(kTwelve, 12)) {
      state.SkipWithError("the bar did not show the twelve windows with their thumbnails");
      break;
    }
    const ModelBytes counted = countModel(*f.controller.viewModel());

    // While the pointer rests on a card, the large preview's content holds that window's
    // full-resolution image (the test host draws no content, so it is captured here).
    const ImageRef large = f.services.screenCaptureManager().captureWindow(
        f.controller.viewModel()->windows.get().front().windowId);
    if (!large) {
      state.SkipWithError("the window gave no image");
      break;
    }

    state.counters["thumbnails_KiB"] = static_cast<double>(counted.thumbnails) / 1024;
    state.counters["window_records_KiB"] = static_cast<double>(counted.windows) / 1024;
    state.counters["heap_growth_KiB"] = (static_cast<double>(showing) - before) / 1024;
    state.counters["large_preview_KiB"] = static_cast<double>(imageBytes(*large)) / 1024;
  }
}
BENCHMARK(BM_MemoryWhileShowing)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace brellow

BENCHMARK_MAIN();
