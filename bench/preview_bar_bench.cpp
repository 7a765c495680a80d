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
#include "base/virtual_dispatch.h"
#include "platform/posix/captured_output.h"
#include "platform/posix/in_memory_user_defaults.h"
#include "platform/sim/model/session_file.h"
#include "platform/sim/seams/sim_desktop.h"
#include "preview/preview_bar_controller.h"
#include "preview/preview_bar_view_model.h"
#include "windows/screen_capture_manager.h"
#include "windows/thumbnail_scaler.h"
#include "windows/window_thumbnail_service.h"

namespace brellow {
namespace {

constexpr const char* kTen = "com.example.TenWindows";
constexpr const char* kTwelve = "com.example.TwelveWindows";

using Clock = std::chrono::steady_clock;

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

// Wall-clock and this thread's processor time, in seconds: the machine is shared, and the
// processor time is what the work itself costs.
struct Elapsed {
  double wall = 0;
  double cpu = 0;
  Elapsed& operator+=(const Elapsed& o) {
    wall += o.wall;
    cpu += o.cpu;
    return *this;
  }
  Elapsed operator-(const Elapsed& o) const { return {wall - o.wall, cpu - o.cpu}; }
};

double threadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

class Stopwatch {
 public:
  Elapsed elapsed() const {
    return {std::chrono::duration<double>(Clock::now() - wall_).count(), threadCpuSeconds() - cpu_};
  }

 private:
  Clock::time_point wall_ = Clock::now();
  double cpu_ = threadCpuSeconds();
};

// The window server seam with the time spent in the two capture calls added up.
class TimedWindowServer final : public WindowServer {
 public:
  explicit TimedWindowServer(WindowServer& inner) : inner_(inner) {}

  CFDictionaryList copyWindowInfo(std::uint32_t option, std::uint32_t relativeTo) override {
    return inner_.copyWindowInfo(option, relativeTo);
  }
  std::int32_t mainConnectionID() override { return inner_.mainConnectionID(); }
  std::optional<std::vector<ImageRef>> hwCaptureWindowList(std::int32_t connection,
                                                           std::uint32_t windowId,
                                                           std::uint32_t options) override {
    const Stopwatch watch;
    auto images = inner_.hwCaptureWindowList(connection, windowId, options);
    capture += watch.elapsed();
    return images;
  }
  ImageRef createWindowListImage(const GlobalRect& frame, std::uint32_t listOption,
                                 std::uint32_t windowId, std::uint32_t imageOption) override {
    const Stopwatch watch;
    auto image = inner_.createWindowListImage(frame, listOption, windowId, imageOption);
    capture += watch.elapsed();
    return image;
  }
  ImageRef captureWindowImage(std::uint32_t windowId, int width, int height) override {
    const Stopwatch watch;
    auto image = inner_.captureWindowImage(windowId, width, height);
    capture += watch.elapsed();
    return image;
  }
  bool preflightScreenCaptureAccess() override { return inner_.preflightScreenCaptureAccess(); }
  bool requestScreenCaptureAccess() override { return inner_.requestScreenCaptureAccess(); }

  Elapsed capture;

 private:
  WindowServer& inner_;
};

// The application on the session, its controller started, the icon map read.
struct BarFixture {
  VirtualDispatch dispatch;
  NotificationCenter notifications;
  CapturedOutput output;
  InMemoryUserDefaults defaults;
  std::filesystem::path home = std::filesystem::temp_directory_path() / "brellow-bar-bench";
  SimDesktop desktop;
  TimedWindowServer windowServer{desktop.windowServer};
  SharedServices services{platform()};
  PreviewBarController& controller = services.previewBarController();

  // The two applications' windows are all of this size (points).
  explicit BarFixture(Size window = {1000, 650})
      : desktop(dispatch, sessionWithManyWindows(window)) {
    services.start();
    dispatch.advance(0.05);  // the icon map's first refresh
    controller.start();
  }
  ~BarFixture() { std::filesystem::remove_all(home); }

  Platform platform() {
    const Platform p = desktop.platform(notifications, output, defaults, home, "en_US");
    return Platform{.dispatch = p.dispatch,
                    .notifications = p.notifications,
                    .standardOutput = p.standardOutput,
                    .userDefaults = p.userDefaults,
                    .loginItems = p.loginItems,
                    .distributedNotifications = p.distributedNotifications,
                    .accessibility = p.accessibility,
                    .homeFolder = p.homeFolder,
                    .localeIdentifier = p.localeIdentifier,
                    .eventTaps = p.eventTaps,
                    .windowServer = windowServer,
                    .workspace = p.workspace,
                    .screens = p.screens,
                    .dynamicLibraries = p.dynamicLibraries,
                    .processManager = p.processManager,
                    .floatingWindows = p.floatingWindows,
                    .eventMonitors = p.eventMonitors,
                    .dialogs = p.dialogs,
                    .currentApplication = p.currentApplication,
                    .webTransfer = p.webTransfer};
  }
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
    dispatch.advance(0.5);
    dispatch.runUntilIdle();
  }
  bool showing(const char* bundleId, std::size_t windows) const {
    const auto& model = controller.viewModel();
    return controller.barWindow() && controller.barWindow()->isVisible() && model &&
           model->currentBundleId() == bundleId && model->windows.get().size() == windows &&
           model->thumbnails.get().size() == windows;
  }
};

// The argument is the windows' width in points (their height is 0.65 of it): 1000 for
// ordinary windows, 160 for windows small enough that scaling their captures costs little,
// which leaves the fixed part of our work.
void BM_HoverToBarWithTenWindows(benchmark::State& state) {
  const double width = static_cast<double>(state.range(0));
  BarFixture f({width, 0.65 * width});
  Elapsed total, capture;
  for (auto _ : state) {
    f.windowServer.capture = {};
    const Stopwatch watch;
    f.hoverRecognised(kTen);
    const Elapsed show = watch.elapsed();
    state.SetIterationTime(show.wall - f.windowServer.capture.wall);
    total += show;
    capture += f.windowServer.capture;
    if (!f.showing(kTen, 10)) {
      state.SkipWithError("the bar did not show the ten windows with their thumbnails");
      break;
    }
    f.hideAndSettle();
  }
  const double n = static_cast<double>(state.iterations());
  const Elapsed ours = total - capture;
  state.counters["ours_cpu_ms"] = ours.cpu / n * 1e3;
  state.counters["capture_ms"] = capture.wall / n * 1e3;
  state.counters["capture_cpu_ms"] = capture.cpu / n * 1e3;
  state.counters["total_ms"] = total.wall / n * 1e3;
}
BENCHMARK(BM_HoverToBarWithTenWindows)
    ->Arg(1000)
    ->Arg(160)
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
  for (auto _ : state) {
    const auto start = Clock::now();
    f.hoverRecognised(kTen);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    f.dispatch.advance(0.1);  // the fade-in ends
  }
  if (!f.showing(kTen, 10)) state.SkipWithError("the bar did not stay");
}
BENCHMARK(BM_HoverAgainOnTheShownApplication)->UseManualTime()->Unit(benchmark::kMicrosecond);

// ---- Memory.

std::size_t heapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;  // small blocks in use and mapped large blocks
}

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
    const std::size_t before = heapInUse();
    f.hoverRecognised(kTwelve);
    f.dispatch.advance(0.5);
    f.dispatch.runUntilIdle();
    const std::size_t showing = heapInUse();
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
