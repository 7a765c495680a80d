// The heavy session (sessions/heavy.json: three displays, 100 running applications, 1,000
// windows, Atlas with 60 windows of mixed sizes at 2x) and one application of 10,000 windows,
// against the budgets of docs/performance.md.
//
// "Ours" is the processor time of our own work: the whole run's, less what the simulated
// session spent answering the seams (accessibility, the window list, the workspace and the
// captures, timed by wrappers around those seams, bench/timed_seams.h). On the virtual clock
// every task runs on this thread, so the thread's processor time is the whole run's; the
// thumbnails' PNG files, written on the background queue, are held back (a latency on that
// queue) and counted apart.
//
//   BM_StartUp/applications:0   launch to both taps ready and the Dock's 103 icons mapped
//   BM_StartUp/applications:2000  the same with 2,000 running applications
//   BM_HoverToFirstCards/sized  hover on Atlas's icon to the cards in view with pictures, and to
//                               the two on either side (captures at the thumbnail's size, or
//                               /full: at full size and scaled by us)
//   BM_HoverOnRealThreads       the same on real threads: the wall time and the main thread's
//   BM_DockClickHideRestore     a Dock click hiding Atlas's 60 windows and one restoring them
//   BM_Memory                   steady memory after start, and the peak while the bar shows,
//                               scrolls along all 60 cards and takes two Dock clicks
//   BM_TenThousandWindows       hover to bar (first cards) and two Dock clicks, time and memory
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>

#include "app/app_delegate.h"
#include "app/shared_services.h"
#include "base/real_dispatch.h"
#include "base/virtual_dispatch.h"
#include "dock/dock_icon_cache_manager.h"
#include "platform/posix/captured_output.h"
#include "platform/posix/in_memory_user_defaults.h"
#include "platform/sim/control/sim_session_control.h"
#include "platform/sim/model/session_file.h"
#include "platform/sim/script/scenario_driver.h"
#include "platform/sim/seams/sim_desktop.h"
#include "preview/preview_bar_controller.h"
#include "preview/preview_bar_view_model.h"
#include "timed_seams.h"
#include "windows/thumbnail_loader.h"
#include "windows/window_thumbnail_service.h"

namespace brellow {
namespace {

using bench::Elapsed;
using bench::Stopwatch;

constexpr const char* kAtlas = "com.example.Atlas";
constexpr const char* kMyriad = "com.example.Myriad";

SimSessionConfig heavySession() {
  auto loaded = loadSessionFile(BRELLOW_SOURCE_DIR "/sessions/heavy.json");
  if (!loaded.config) std::abort();
  return *loaded.config;
}

// One application, in front, with 10,000 small windows on the Retina main screen.
SimSessionConfig tenThousandSession() {
  SimSessionConfig config;
  config.accessibilityGranted = true;
  config.screenRecordingGranted = true;
  config.macOS.screenRecordingNeedsRelaunch = false;
  SimApplicationSpec app;
  app.bundleId = kMyriad;
  app.name = "Myriad";
  app.frontmost = true;
  for (int i = 0; i < 10'000; ++i)
    app.windows.push_back({.title = "Note " + std::to_string(i + 1),
                           .frame = {20.0 + (i % 50) * 20, 40.0 + (i % 40) * 15, 240, 160}});
  config.applications = {app};
  config.dockItems = {{SimDockItemKind::application, kFinderBundleId},
                      {SimDockItemKind::application, kMyriad}};
  return config;
}

// The application on a session, launched as it is on every start but the first.
template <class DispatchType>
struct App {
  explicit App(const SimSessionConfig& config, bool sizedCaptures = true)
      : desktop(dispatch, config) {
    defaults.set("hasLaunchedBefore", true);
    if (!sizedCaptures) control.setSizedCaptureUnavailable(true);
    if constexpr (std::is_same_v<DispatchType, VirtualDispatch>) {
      // The thumbnails' PNG files wait, to be counted apart.
      dispatch.setGlobalLatency(QualityOfService::background, 10);
    }
  }
  ~App() {
    if (delegate) delegate->applicationWillTerminate();
    if constexpr (std::is_same_v<DispatchType, RealDispatch>) dispatch.shutDown();
    delegate.reset();
    services.reset();
    std::filesystem::remove_all(home);
  }

  void launch() {
    services.emplace(seams.wrap(desktop.platform(notifications, output, defaults, home, "en_US")));
    AppComponents components = standardAppComponents(*services);
    components.installCrashHandlers = nullptr;  // the benchmark's process keeps its own
    delegate.emplace(*services, std::move(components));
    delegate->applicationDidFinishLaunching();
  }
  // Both taps made and enabled, and the icon map holding every application item of the Dock.
  bool ready() {
    if (!delegate || !delegate->dockEventMonitor() || !delegate->dockEventMonitor()->isAlive() ||
        !delegate->hoverPreview() || !delegate->hoverPreview()->isHoverMonitorAlive())
      return false;
    std::size_t items = 0;
    for (const auto& item : desktop.session.dockItems())
      if (item.kind == SimDockItemKind::application ||
          item.kind == SimDockItemKind::applicationByURL)
        ++items;
    return services->dockIconCacheManager().cachedIcons()->size() == items;
  }

  PreviewBarController& controller() { return services->previewBarController(); }
  // What the hover monitor does when the pointer has rested on the icon.
  void hoverRecognised(const char* bundleId) {
    const GlobalRect icon = desktop.session.dockItemFrame(bundleId).value_or(GlobalRect{});
    controller().hoverEventMonitorDidHoverIcon(controller().hoverMonitor(), bundleId,
                                               {icon.midX(), icon.midY()});
  }
  // The cards in view (the first `inView` of the model's wanted windows) have their pictures.
  bool cardsInViewShown(std::size_t inView) {
    const auto& model = controller().viewModel();
    if (!model || !controller().barWindow() || !controller().barWindow()->isVisible()) return false;
    const auto wanted = model->windowsInView();
    const auto& thumbs = model->thumbnails.get();
    for (std::size_t i = 0; i < std::min(inView, wanted.size()); ++i)
      if (!thumbs.count(wanted[i])) return false;
    return true;
  }
  std::size_t thumbnailBytes() {
    std::set<const Image*> seen;
    std::size_t bytes = 0;
    auto count = [&](const ImageRef& image) {
      if (image && seen.insert(image.get()).second) bytes += image->pixels.capacity();
    };
    if (const auto& model = controller().viewModel())
      for (const auto& [n, image] : model->thumbnails.get()) count(image);
    for (const auto& [n, entry] : services->windowThumbnailService().thumbnailCache())
      count(entry.image);
    return bytes;
  }

  DispatchType dispatch;
  NotificationCenter notifications;
  CapturedOutput output;
  InMemoryUserDefaults defaults;
  std::filesystem::path home =
      std::filesystem::temp_directory_path() / ("brellow-heavy-bench-" + std::to_string(getpid()));
  SimDesktop desktop;
  SimSessionControl control{desktop.session};
  bench::TimedSeams seams{desktop.accessibility, desktop.windowServer, desktop.workspace};
  std::optional<SharedServices> services;
  std::optional<AppDelegate> delegate;
};

using VirtualApp = App<VirtualDispatch>;

// Launched on the heavy session and settled: the icon map read, nothing pending.
std::unique_ptr<VirtualApp> launchedHeavy(bool sizedCaptures = true) {
  auto app = std::make_unique<VirtualApp>(heavySession(), sizedCaptures);
  app->launch();
  app->dispatch.advance(1);
  if (!app->ready()) std::abort();
  return app;
}

bool hiddenNow(const ScenarioDriver& driver, const char* bundleId) {
  const auto hidden = driver.hiddenBundleIds();
  return std::find(hidden.begin(), hidden.end(), bundleId) != hidden.end();
}

void reportOurs(benchmark::State& state, const Elapsed& total, const Elapsed& session, double n,
                const char* prefix = "") {
  const std::string p = prefix;
  state.counters[p + "ours_cpu_ms"] = (total.cpu - session.cpu) / n * 1e3;
  state.counters[p + "session_cpu_ms"] = session.cpu / n * 1e3;
  state.counters[p + "total_ms"] = total.wall / n * 1e3;
}

// 2,000 running applications of one window each, none kept in the Dock: all of them join it.
SimSessionConfig manyApplicationsSession(int count) {
  SimSessionConfig config;
  config.accessibilityGranted = true;
  config.screenRecordingGranted = true;
  config.macOS.screenRecordingNeedsRelaunch = false;
  for (int i = 0; i < count; ++i) {
    SimApplicationSpec app;
    app.bundleId = "com.example.App" + std::to_string(i);
    app.windows.push_back({.title = "Window " + std::to_string(i),
                           .frame = {100.0 + i % 300, 50.0 + i % 200, 800, 600}});
    config.applications.push_back(app);
  }
  config.dockItems = {{SimDockItemKind::application, kFinderBundleId},
                      {SimDockItemKind::downloads, ""}};
  return config;
}

// ---- Start-up.

// The argument: 0, the heavy session; otherwise that many running applications.
void BM_StartUp(benchmark::State& state) {
  const SimSessionConfig config =
      state.range(0) ? manyApplicationsSession(static_cast<int>(state.range(0))) : heavySession();
  Elapsed total, session;
  for (auto _ : state) {
    VirtualApp app(config);
    malloc_trim(0);
    const std::size_t before = bench::heapInUse();
    const Stopwatch watch;
    app.launch();
    app.dispatch.runUntilIdle();  // the icon map's first read, and its publication
    const Elapsed took = watch.elapsed();
    if (!app.ready()) {
      state.SkipWithError("the taps or the icon map were not ready");
      break;
    }
    state.SetIterationTime(took.wall - app.seams.total().wall);
    total += took;
    session += app.seams.total();
    state.counters["heap_growth_MiB"] =
        (static_cast<double>(bench::heapInUse()) - static_cast<double>(before)) / (1 << 20);
  }
  reportOurs(state, total, session, static_cast<double>(state.iterations()));
}
BENCHMARK(BM_StartUp)
    ->ArgName("applications")
    ->Arg(0)
    ->Arg(2000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// ---- Hover to the first cards.

// The pointer has rested on Atlas's icon for the first time since the launch (no picture of
// its windows made yet): to the cards in view with their pictures (first_), and to their
// neighbours' too (all_). The captures come in on the user-initiated queue: with a latency of
// 1 ms there, the first four are made at 1 ms and the next four at 2 ms, so the clock tells
// the two moments apart. (Shown again later, a bar shows the pictures its cards had from the
// memory cache at once while fresh ones are made.)
void BM_HoverToFirstCards(benchmark::State& state) {
  const bool sized = state.range(0) != 0;
  Elapsed first, all, firstSession, allSession;
  std::size_t inView = 0;
  double firstCaptures = 0, allCaptures = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto app = launchedHeavy(sized);
    app->dispatch.setGlobalLatency(ThumbnailLoader::captureQueue, 0.001);
    state.ResumeTiming();
    app->seams.reset();
    const int captures = app->control.captureCount();
    const Stopwatch watch;
    app->hoverRecognised(kAtlas);
    inView = 0;
    while (!app->cardsInViewShown(8)) {
      app->dispatch.advance(0.001);
      if (++inView > 100) break;
    }
    const Elapsed toFirst = watch.elapsed();
    const Elapsed sessionFirst = app->seams.total();
    firstCaptures += app->control.captureCount() - captures;
    app->dispatch.advance(0.01);
    const Elapsed toAll = watch.elapsed();
    allCaptures += app->control.captureCount() - captures;
    if (!app->cardsInViewShown(12)) {
      state.SkipWithError("the bar did not show Atlas's cards with their pictures");
      break;
    }
    state.SetIterationTime(toFirst.wall - sessionFirst.wall);
    first += toFirst;
    firstSession += sessionFirst;
    all += toAll;
    allSession += app->seams.total();
    state.PauseTiming();
    app.reset();
    state.ResumeTiming();
  }
  const double n = static_cast<double>(state.iterations());
  reportOurs(state, first, firstSession, n, "first_");
  reportOurs(state, all, allSession, n, "all_");
  state.counters["first_captures"] = firstCaptures / n;
  state.counters["all_captures"] = allCaptures / n;
}
BENCHMARK(BM_HoverToFirstCards)
    ->ArgName("sized")
    ->Arg(1)
    ->Arg(0)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The same hover on real threads: the captures on four workers. The wall time from the hover
// to the cards in view with their pictures, the main thread's processor time in it (the
// enumeration, the model, the bar; the captures and scaling are the workers'), and the whole
// process's processor time less the session's.
void BM_HoverOnRealThreads(benchmark::State& state) {
  const bool sized = state.range(0) != 0;
  Elapsed wall, mainThread, process, session;
  for (auto _ : state) {
    App<RealDispatch> app(heavySession(), sized);
    app.launch();
    for (int i = 0; i < 2000 && !app.ready(); ++i) app.dispatch.mainLoop().runFor(0.005);
    if (!app.ready()) {
      state.SkipWithError("not ready");
      return;
    }
    app.seams.reset();
    const Stopwatch watch, onMain, everyThread(true);
    app.hoverRecognised(kAtlas);
    const Elapsed mainPart = onMain.elapsed();  // the show's own turn of the main thread
    while (!app.cardsInViewShown(8)) app.dispatch.mainLoop().runFor(0.0005);
    const Elapsed took = watch.elapsed();
    state.SetIterationTime(took.wall);
    wall += took;
    mainThread += mainPart;
    process += everyThread.elapsed();
    session += app.seams.total();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["wall_ms"] = wall.wall / n * 1e3;
  state.counters["show_main_cpu_ms"] = mainThread.cpu / n * 1e3;
  state.counters["ours_cpu_ms"] = (process.cpu - session.cpu) / n * 1e3;
  state.counters["session_cpu_ms"] = session.cpu / n * 1e3;
}
BENCHMARK(BM_HoverOnRealThreads)
    ->ArgName("sized")
    ->Arg(1)
    ->Arg(0)
    ->Iterations(30)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// ---- A Dock click on Atlas: its 60 windows put away, and brought back.

void BM_DockClickHideRestore(benchmark::State& state) {
  auto app = launchedHeavy();
  ScenarioDriver driver(app->desktop, app->dispatch);
  Elapsed hide, restore, hideSession, restoreSession;
  for (auto _ : state) {
    app->seams.reset();
    Stopwatch watch;
    driver.clickDockItem(kAtlas);  // Atlas in front: hidden
    hide += watch.elapsed();
    hideSession += app->seams.total();
    if (!hiddenNow(driver, kAtlas)) {
      state.SkipWithError("Atlas was not hidden");
      break;
    }
    driver.advance(1);  // the transition lock
    app->seams.reset();
    watch = Stopwatch();
    driver.clickDockItem(kAtlas);  // hidden: unhidden and brought forward
    restore += watch.elapsed();
    restoreSession += app->seams.total();
    driver.advance(1);
    if (hiddenNow(driver, kAtlas) || driver.frontmostBundleId() != kAtlas) {
      state.SkipWithError("Atlas was not restored");
      break;
    }
    state.SetIterationTime(watch.elapsed().wall);
  }
  const double n = static_cast<double>(state.iterations());
  reportOurs(state, hide, hideSession, n, "hide_");
  reportOurs(state, restore, restoreSession, n, "restore_");
  state.counters["hide_ours_per_window_us"] = (hide.cpu - hideSession.cpu) / n / 60 * 1e6;
  state.counters["restore_ours_per_window_us"] = (restore.cpu - restoreSession.cpu) / n / 60 * 1e6;
}
BENCHMARK(BM_DockClickHideRestore)->UseManualTime()->Unit(benchmark::kMillisecond);

// ---- Memory.

// One run: what is resident after the start has settled, and the most resident while the bar
// shows Atlas, is scrolled along every card and back, and Atlas is hidden and brought back
// with the bar up; the thumbnails held then (the bar's and the memory cache's).
void BM_Memory(benchmark::State& state) {
  for (auto _ : state) {
    auto app = launchedHeavy();
    ScenarioDriver driver(app->desktop, app->dispatch);
    app->dispatch.advance(11);  // every first-run file written
    malloc_trim(0);
    state.counters["steady_resident_MiB"] = static_cast<double>(bench::residentBytes()) / (1 << 20);
    state.counters["steady_heap_MiB"] = static_cast<double>(bench::heapInUse()) / (1 << 20);
    bench::resetPeakResident();
    app->hoverRecognised(kAtlas);
    app->dispatch.advance(0.1);
    const auto& model = app->controller().viewModel();
    for (int i = 0; i < 59; ++i) {
      model->handleManualScroll(-2.5);
      app->dispatch.advance(0.35);
    }
    for (int i = 0; i < 59; ++i) {
      model->handleManualScroll(2.5);
      app->dispatch.advance(0.35);
    }
    driver.clickDockItem(kAtlas);
    driver.advance(1);
    driver.clickDockItem(kAtlas);
    driver.advance(1);
    state.counters["peak_resident_MiB"] =
        static_cast<double>(bench::peakResidentBytes()) / (1 << 20);
    // Of what is resident, the pictures the session keeps of the windows it drew (its own).
    state.counters["session_pictures_MiB"] =
        static_cast<double>(app->control.windowImageBytes()) / (1 << 20);
    state.counters["thumbnails_held_MiB"] = static_cast<double>(app->thumbnailBytes()) / (1 << 20);
    state.counters["memory_cache_entries"] =
        static_cast<double>(app->services->windowThumbnailService().thumbnailCache().size());
  }
}
BENCHMARK(BM_Memory)->Iterations(1)->Unit(benchmark::kMillisecond);

// ---- 10,000 windows in one application.

// One run each: from the hover to the bar on screen with its first cards' pictures, the wall
// time and the resident memory at its most; then two Dock clicks on the application (hidden,
// brought back) with the bar up, and the resident memory after them.
void BM_TenThousandWindows(benchmark::State& state) {
  for (auto _ : state) {
    VirtualApp app(tenThousandSession());
    app.launch();
    app.dispatch.advance(1);
    ScenarioDriver driver(app.desktop, app.dispatch);
    malloc_trim(0);
    bench::resetPeakResident();
    app.seams.reset();
    const Stopwatch watch;
    app.hoverRecognised(kMyriad);
    for (int i = 0; i < 100 && !app.cardsInViewShown(8); ++i) app.dispatch.advance(0.001);
    const Elapsed took = watch.elapsed();
    if (!app.cardsInViewShown(8) || app.controller().viewModel()->windows.get().size() != 10'000) {
      state.SkipWithError("the bar did not show the 10,000 windows");
      break;
    }
    state.SetIterationTime(took.wall);
    state.counters["bar_total_ms"] = took.wall * 1e3;
    state.counters["bar_ours_cpu_ms"] = (took.cpu - app.seams.total().cpu) * 1e3;
    state.counters["bar_peak_resident_MiB"] =
        static_cast<double>(bench::peakResidentBytes()) / (1 << 20);

    app.seams.reset();
    const Stopwatch clicks;
    driver.clickDockItem(kMyriad);
    driver.advance(1);
    const bool hidden = hiddenNow(driver, kMyriad);
    driver.clickDockItem(kMyriad);
    driver.advance(1);
    if (!hidden || hiddenNow(driver, kMyriad)) {
      state.SkipWithError("the Dock clicks did not hide and restore the application");
      break;
    }
    state.counters["two_clicks_cpu_ms"] = clicks.elapsed().cpu * 1e3;
    state.counters["two_clicks_ours_cpu_ms"] = (clicks.elapsed().cpu - app.seams.total().cpu) * 1e3;
    state.counters["after_clicks_resident_MiB"] =
        static_cast<double>(bench::residentBytes()) / (1 << 20);
    state.counters["after_clicks_peak_resident_MiB"] =
        static_cast<double>(bench::peakResidentBytes()) / (1 << 20);
    state.counters["session_pictures_MiB"] =
        static_cast<double>(app.control.windowImageBytes()) / (1 << 20);
  }
}
BENCHMARK(BM_TenThousandWindows)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace brellow

BENCHMARK_MAIN();
