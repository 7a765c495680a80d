// The simulated desktop on a real X server (Xvfb): how long from a real pointer move onto a
// Dock icon until a frame with the preview bar has been drawn, and what the desktop costs at
// rest. Runs without a display of its own; skips when Xvfb cannot start.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "desktop/xvfb_desktop.h"
#include "preview/preview_bar_content.h"
#include "support/temp_home.h"
#include "ui/paint_threads.h"
#include "ui/ui_fonts.h"

namespace {

using namespace brellow;
using namespace brellow::testing;
using Clock = std::chrono::steady_clock;

XvfbServer* server = nullptr;

bool barDrawn(const sim::DesktopPicture& picture) {
  for (const auto& w : picture.ownWindows)
    if (dynamic_cast<const PreviewBarContent*>(w.content.get()) && w.alpha > 0) return true;
  return false;
}

double cpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
         usage.ru_stime.tv_usec / 1e6;
}

// A real pointer move from the middle of the screen onto Notes' Dock icon, until the first
// frame that draws the bar (its fade-in starts at once, so that frame shows it).
void BM_PointerToBarPixels(benchmark::State& state) {
  if (!server->running()) return state.SkipWithError(server->error().c_str());
  TempHome home;
  RealPointer pointer(server->display());
  LiveDesktop desktop(home.path());
  bool drawn = false;
  Clock::time_point paintedAt;
  desktop.view().setPaintedHandler([&](const sim::DesktopPicture& picture) {
    if (!drawn && barDrawn(picture)) {
      drawn = true;
      paintedAt = Clock::now();
    }
  });
  const QPoint away = desktop.screenPoint({700, 300});
  const QPoint icon = desktop.dockIcon("com.apple.Notes");
  std::vector<double> latencies;
  for (auto _ : state) {
    pointer.moveTo(away);
    desktop.waitFor([&] { return !barDrawn(desktop.view().picture()); }, 5);
    desktop.waitFor([] { return false; }, 0.05);
    drawn = false;
    const auto start = Clock::now();
    pointer.moveTo(icon);
    if (!desktop.waitFor([&] { return drawn; }, 5)) return state.SkipWithError("no bar");
    const double seconds = std::chrono::duration<double>(paintedAt - start).count();
    latencies.push_back(seconds * 1000);
    state.SetIterationTime(seconds);
  }
  std::sort(latencies.begin(), latencies.end());
  if (latencies.empty()) return;
  state.counters["min_ms"] = latencies.front();
  state.counters["median_ms"] = latencies[latencies.size() / 2];
  state.counters["max_ms"] = latencies.back();
}
BENCHMARK(BM_PointerToBarPixels)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

// Ten seconds of the desktop at rest (the pointer still over the wallpaper): CPU time used and
// frames drawn. Only the application's own periodic work runs; the desktop draws nothing.
void BM_DesktopAtRest(benchmark::State& state) {
  if (!server->running()) return state.SkipWithError(server->error().c_str());
  TempHome home;
  RealPointer pointer(server->display());
  LiveDesktop desktop(home.path());
  pointer.moveTo(desktop.screenPoint({700, 300}));
  desktop.waitFor([] { return false; }, 1);
  for (auto _ : state) {
    const int paints = desktop.view().paintCount();
    const double cpu = cpuSeconds();
    desktop.dispatch().mainLoop().runFor(10);
    state.counters["cpu_ms_per_s"] = (cpuSeconds() - cpu) * 1000 / 10;
    state.counters["frames"] = desktop.view().paintCount() - paints;
  }
}
BENCHMARK(BM_DesktopAtRest)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
  XvfbServer xvfb;
  server = &xvfb;
  ::setenv("QT_QPA_PLATFORM", xvfb.running() ? "xcb" : "offscreen", 1);
  if (xvfb.running()) ::setenv("DISPLAY", xvfb.display().c_str(), 1);
  brellow::ui::keepPaintingOnOneThread();  // as brellow-sim paints
  QApplication app(argc, argv);
  ui::installFonts();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
