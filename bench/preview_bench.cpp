// The window preview's costs, on the default simulated session (a 1440×900 screen, a bottom
// Dock of ten icons).
//
// The hover monitor: one mouse move through the hover tap (the simulated window server's
// delivery included), for the pointer on the hovered icon (the hand-off to the
// user-interactive queue, the evaluation and the wait for it), in the funnel towards a visible
// bar (the same with the zone built and tested), and outside the Dock band with nothing
// hovered (no hand-off at all). The same moves on the virtual clock, where the hand-off runs
// the evaluation on the calling thread, show what is left without the two thread wake-ups.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "app/shared_services.h"
#include "base/real_dispatch.h"
#include "base/virtual_dispatch.h"
#include "dock/dock_icon_cache_manager.h"
#include "dock/dock_position_manager.h"
#include "dock/window_manager.h"
#include "platform/posix/captured_output.h"
#include "platform/posix/in_memory_user_defaults.h"
#include "platform/sim/model/session_file.h"
#include "platform/sim/seams/sim_desktop.h"
#include "preview/hover_event_monitor.h"

namespace brellow {
namespace {

constexpr const char* kHovered = "com.apple.Safari";

SimSessionConfig defaultSession() {
  auto loaded = loadSessionFile(BRELLOW_SOURCE_DIR "/sessions/default.json");
  if (!loaded.config) std::abort();
  return *loaded.config;
}

// A started hover monitor with the pointer resting on Safari's icon, the hover recognised.
template <class DispatchType>
struct HoverFixture {
  DispatchType dispatch;
  NotificationCenter notifications;
  CapturedOutput output;
  InMemoryUserDefaults defaults;
  std::filesystem::path home = std::filesystem::temp_directory_path() / "brellow-preview-bench";
  SimDesktop desktop{dispatch, defaultSession()};
  SharedServices services{desktop.platform(notifications, output, defaults, home, "en_US")};
  std::unique_ptr<HoverEventMonitor> monitor = std::make_unique<HoverEventMonitor>(
      HoverEventMonitor::Dependencies{.dispatch = dispatch,
                                      .eventTaps = desktop.eventTaps,
                                      .dockPosition = services.dockPositionManager(),
                                      .iconMap = services.dockIconCacheManager(),
                                      .windowManager = services.windowManager(),
                                      .log = services.debugLogger()});
  GlobalRect icon;

  HoverFixture() {
    services.start();
    monitor->start();
    auto& icons = services.dockIconCacheManager();
    for (int i = 0; i < 2000 && icons.cachedIcons()->empty(); ++i)
      dispatch.mainLoop().runFor(0.005);
    icon = monitor->getDockIconFrame(kHovered).value_or(GlobalRect{});
    restOnTheIcon();
  }
  ~HoverFixture() {
    monitor.reset();
    if constexpr (std::is_same_v<DispatchType, RealDispatch>) dispatch.shutDown();
  }
  void move(GlobalPoint q) { desktop.eventTaps.deliver({CGEventType::mouseMoved, q}); }
  // Until the hover on the icon is recognised.
  void restOnTheIcon() {
    for (int i = 0; i < 100 && monitor->lastHoveredApp() != kHovered; ++i) {
      move({icon.midX(), icon.midY()});
      dispatch.mainLoop().runFor(0.03);
    }
  }
  bool ready() const { return monitor->isAlive() && monitor->lastHoveredApp() == kHovered; }
  // A bar above the Dock, centred on the hovered icon.
  void showBar() {
    monitor->setPreviewBarFrame(GlobalRect(icon.midX() - 292, icon.minY() - 146, 584, 130));
    monitor->setPreviewBarVisible(true);
  }
  void hideBar() { monitor->setPreviewBarVisible(false); }
};

template <class DispatchType>
HoverFixture<DispatchType>& fixture() {
  static HoverFixture<DispatchType> f;
  return f;
}

// Two points a few points apart, so that consecutive events differ as they do.
template <class DispatchType>
void runMoves(benchmark::State& state, GlobalPoint a, GlobalPoint b) {
  auto& f = fixture<DispatchType>();
  if (!f.ready()) {
    state.SkipWithError("the hover was not recognised");
    return;
  }
  bool flip = false;
  for (auto _ : state) {
    f.move(flip ? a : b);
    flip = !flip;
  }
  if (f.monitor->lastHoveredApp() != kHovered) state.SkipWithError("the hover was lost");
}

template <class DispatchType>
void BM_HoverMoveOnTheHoveredIcon(benchmark::State& state) {
  auto& f = fixture<DispatchType>();
  f.hideBar();
  runMoves<DispatchType>(state, {f.icon.midX() - 3, f.icon.midY()},
                         {f.icon.midX() + 3, f.icon.midY() + 1});
}

template <class DispatchType>
void BM_HoverMoveInTheFunnel(benchmark::State& state) {
  auto& f = fixture<DispatchType>();
  f.showBar();
  runMoves<DispatchType>(state, {f.icon.midX() + 4, f.icon.minY() + 10},
                         {f.icon.midX() + 12, f.icon.minY() - 6});
  f.hideBar();
}

// Nothing hovered: the move stays on the main thread.
template <class DispatchType>
void BM_HoverMoveOutsideTheDockBand(benchmark::State& state) {
  auto& f = fixture<DispatchType>();
  f.hideBar();
  f.move({700, 400});  // the exit
  f.dispatch.mainLoop().runFor(0.01);
  bool flip = false;
  for (auto _ : state) {
    f.move(flip ? GlobalPoint{700, 400} : GlobalPoint{703, 398});
    flip = !flip;
  }
  if (f.monitor->lastHoveredApp()) state.SkipWithError("a hover was recognised");
  f.restOnTheIcon();  // for the next benchmark
}

// The tap callback alone for the same move, without the simulated window server's delivery.
void BM_HoverCallbackOutsideTheDockBand(benchmark::State& state) {
  auto& f = fixture<RealDispatch>();
  f.move({700, 400});  // the exit
  f.dispatch.mainLoop().runFor(0.01);
  CGEvent a{CGEventType::mouseMoved, {700, 400}};
  CGEvent b{CGEventType::mouseMoved, {703, 398}};
  bool flip = false;
  for (auto _ : state) {
    f.monitor->handleMouseMoved(CGEventType::mouseMoved, flip ? a : b);
    flip = !flip;
  }
  if (f.monitor->lastHoveredApp()) state.SkipWithError("a hover was recognised");
  f.restOnTheIcon();
}

// The simulated window server's own share: the same delivery with no tap for mouse moves.
void BM_MoveThroughTheTapsWithoutTheHoverTap(benchmark::State& state) {
  auto& f = fixture<RealDispatch>();
  f.monitor->stop();
  bool flip = false;
  for (auto _ : state) {
    f.move(flip ? GlobalPoint{700, 400} : GlobalPoint{703, 398});
    flip = !flip;
  }
  f.monitor->start();
}

BENCHMARK(BM_HoverMoveOnTheHoveredIcon<RealDispatch>)->UseRealTime();
BENCHMARK(BM_HoverMoveInTheFunnel<RealDispatch>)->UseRealTime();
BENCHMARK(BM_HoverMoveOutsideTheDockBand<RealDispatch>);
BENCHMARK(BM_HoverMoveOnTheHoveredIcon<VirtualDispatch>);
BENCHMARK(BM_HoverMoveInTheFunnel<VirtualDispatch>);
BENCHMARK(BM_HoverMoveOutsideTheDockBand<VirtualDispatch>);
BENCHMARK(BM_HoverCallbackOutsideTheDockBand);
BENCHMARK(BM_MoveThroughTheTapsWithoutTheHoverTap);

}  // namespace
}  // namespace brellow

BENCHMARK_MAIN();
