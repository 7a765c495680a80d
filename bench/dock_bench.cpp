// The Dock click path's costs: the tap callback for a press outside the Dock band, a
// qualifying press on a 40-icon Dock with its hand-off to the global queue and back, the icon
// map's hit test, and enumerating an application with 50 windows.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "app/shared_services.h"
#include "base/real_dispatch.h"
#include "dock/dock_event_monitor.h"
#include "dock/dock_icon_cache_manager.h"
#include "platform/posix/captured_output.h"
#include "platform/posix/in_memory_user_defaults.h"
#include "platform/sim/control/sim_session_control.h"
#include "platform/sim/seams/sim_desktop.h"
#include "windows/window_thumbnail_service.h"

namespace brellow {
namespace {

// 40 applications in the Dock, each with one ordinary window; the last one has 50.
SimSessionConfig fortyIconSession() {
  SimSessionConfig config;
  config.accessibilityGranted = true;
  config.screenRecordingGranted = true;
  config.dockTileSize = 30;
  for (int i = 0; i < 40; ++i) {
    SimApplicationSpec app;
    app.bundleId = "com.bench.App" + std::to_string(i);
    app.name = "App" + std::to_string(i);
    app.running = i != 0;  // the first is only installed
    const int windows = i == 39 ? 50 : 1;
    for (int w = 0; w < windows; ++w) {
      SimWindowSpec window;
      window.title = app.name + " " + std::to_string(w);
      window.frame = GlobalRect(100 + w * 5, 80 + w * 5, 800, 600);
      app.windows.push_back(window);
    }
    config.applications.push_back(app);
    config.dockItems.push_back({SimDockItemKind::application, app.bundleId});
  }
  return config;
}

struct Fixture {
  RealDispatch dispatch;
  NotificationCenter notifications;
  CapturedOutput output;
  InMemoryUserDefaults defaults;
  std::filesystem::path home = std::filesystem::temp_directory_path() / "brellow-dock-bench";
  SimDesktop desktop{dispatch, fortyIconSession()};
  SharedServices services{desktop.platform(notifications, output, defaults, home, "en_US")};
  std::unique_ptr<DockEventMonitor> monitor = services.makeDockEventMonitor();
  // Every press the evaluation claimed, in time for its callback or not.
  std::atomic<int> claimed{0};
  NotificationToken clicked = notifications.addObserver(
      kDockIconClicked, [this](const Notification&) { claimed.fetch_add(1); });

  Fixture() {
    services.start();
    monitor->start();
    auto& icons = services.dockIconCacheManager();
    for (int i = 0; i < 2000 && icons.cachedIcons()->size() < 40; ++i)
      dispatch.mainLoop().runFor(0.005);
  }
  GlobalPoint iconCenter(const std::string& bundleId) {
    for (const auto& icon : *services.dockIconCacheManager().cachedIcons())
      if (icon.bundleId == bundleId) return {icon.frame.midX(), icon.frame.midY()};
    return {};
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void BM_TapCallbackOutsideTheDockBand(benchmark::State& state) {
  Fixture& f = fixture();
  CGEvent press{CGEventType::leftMouseDown, {700, 400}};
  for (auto _ : state)
    benchmark::DoNotOptimize(f.monitor->handleEvent(nullptr, CGEventType::leftMouseDown, &press));
}
BENCHMARK(BM_TapCallbackOutsideTheDockBand);

// The icon of an application that is not running: the whole hand-off to the user-interactive
// queue and back, the hit test and the application lookup, without the debounce taking over.
void BM_TapCallbackDockPressHandOff(benchmark::State& state) {
  Fixture& f = fixture();
  CGEvent press{CGEventType::leftMouseDown, f.iconCenter("com.bench.App0")};
  for (auto _ : state)
    benchmark::DoNotOptimize(f.monitor->handleEvent(nullptr, CGEventType::leftMouseDown, &press));
}
BENCHMARK(BM_TapCallbackDockPressHandOff)->UseRealTime();

// A press that is taken: the evaluation reads the window list and queues the action. Before
// each press (not timed) the main loop acts on the previous one and the 0.1 s debounce has
// passed, whatever ran before. On a busy machine an evaluation can miss the callback's 10 ms
// bound (the press then goes to the Dock, as it should); those are counted, not failures. A
// press the evaluation did not claim at all is one.
void BM_TapCallbackDockPressTaken(benchmark::State& state) {
  Fixture& f = fixture();
  CGEvent press{CGEventType::leftMouseDown, f.iconCenter("com.bench.App5")};
  const auto settle = [&f] {
    do {
      f.dispatch.mainLoop().runFor(0.101);
    } while (f.dispatch.clock().now() - f.monitor->lastProcessedTime() <= kDockClickDebounce);
  };
  int missedBound = 0;
  for (auto _ : state) {
    settle();
    const int claimedBefore = f.claimed.load();
    const auto start = std::chrono::steady_clock::now();
    auto* result = f.monitor->handleEvent(nullptr, CGEventType::leftMouseDown, &press);
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    settle();  // a late evaluation has finished by now
    if (f.claimed.load() == claimedBefore) {
      state.SkipWithError("the press was not claimed");
    } else if (result) {
      ++missedBound;
    }
  }
  state.counters["missed_10ms"] = missedBound;
}
BENCHMARK(BM_TapCallbackDockPressTaken)->UseManualTime()->Iterations(30);

// What the evaluation reads to decide: the on-screen window list of the whole session.
void BM_OnScreenWindowList(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state)
    benchmark::DoNotOptimize(f.desktop.windowServer.copyWindowInfo(
        kCGWindowListOptionOnScreenOnly | kCGWindowListExcludeDesktopElements, 0));
}
BENCHMARK(BM_OnScreenWindowList)->Unit(benchmark::kMicrosecond);

// The same right after the model changed: the session builds the list anew.
void BM_OnScreenWindowListAfterAChange(benchmark::State& state) {
  Fixture& f = fixture();
  SimSessionControl control(f.desktop.session);
  for (auto _ : state) {
    control.setWindowListAvailable(true);  // counts as a change
    benchmark::DoNotOptimize(f.desktop.windowServer.copyWindowInfo(
        kCGWindowListOptionOnScreenOnly | kCGWindowListExcludeDesktopElements, 0));
  }
}
BENCHMARK(BM_OnScreenWindowListAfterAChange)->Unit(benchmark::kMicrosecond);

void BM_GetBundleIdOverFortyIcons(benchmark::State& state) {
  Fixture& f = fixture();
  auto& icons = f.services.dockIconCacheManager();
  const GlobalPoint last =
      f.iconCenter("com.bench.App39");  // the last icon: the whole list is scanned
  for (auto _ : state) benchmark::DoNotOptimize(icons.getBundleId(last));
}
BENCHMARK(BM_GetBundleIdOverFortyIcons)->ThreadRange(1, 2);

void BM_GetWindowsFiftyWindows(benchmark::State& state) {
  Fixture& f = fixture();
  auto& service = f.services.windowThumbnailService();
  for (auto _ : state) {
    auto windows = service.getWindows("com.bench.App39");
    if (windows.size() != 50) state.SkipWithError("expected 50 windows");
    benchmark::DoNotOptimize(windows);
  }
}
BENCHMARK(BM_GetWindowsFiftyWindows)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace brellow

BENCHMARK_MAIN();
