// The simulated session's own costs, so that it is never the bottleneck of a measurement:
// one mouse move through two taps into the session, and a full-screen synthetic capture next
// to a plain copy of the same number of bytes.

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "base/virtual_dispatch.h"
#include "platform/sim/model/sim_window_image.h"
#include "platform/sim/script/scenario_driver.h"
#include "platform/sim/seams/sim_desktop.h"

namespace brellow {
namespace {

CGEvent* passOn(CGEventTapProxy, CGEventType, CGEvent* event, void* counter) {
  ++*static_cast<std::uint64_t*>(counter);
  return event;
}

SimSessionConfig benchSession() {
  SimSessionConfig config;
  config.accessibilityGranted = true;
  config.screenRecordingGranted = true;
  SimApplicationSpec app;
  app.bundleId = "com.example.editor";
  app.windows = {SimWindowSpec{"Full screen", {0, 0, 1440, 900}}};
  config.applications = {app};
  return config;
}

// A listen-only tap and an active one on mouse moves, as the hover and Dock monitors install.
struct TappedDesktop {
  VirtualDispatch dispatch;
  SimDesktop desktop{dispatch, benchSession()};
  std::uint64_t seen = 0;
  std::vector<EventTapRef> taps;
  std::vector<RunLoopSourceRef> sources;

  TappedDesktop() {
    for (auto options : {CGEventTapOptions::listenOnly, CGEventTapOptions::defaultTap}) {
      auto tap = desktop.eventTaps.tapCreate(CGEventTapLocation::hid,
                                             CGEventTapPlacement::headInsert, options,
                                             eventMaskBit(CGEventType::mouseMoved), passOn, &seen);
      auto source = desktop.eventTaps.createRunLoopSource(tap);
      desktop.eventTaps.addSourceToCurrentRunLoop(source);
      desktop.eventTaps.tapEnable(tap, true);
      taps.push_back(tap);
      sources.push_back(source);
    }
  }
  ~TappedDesktop() {
    for (auto& s : sources) desktop.eventTaps.removeSourceFromCurrentRunLoop(s);
  }
};

// The whole road of one move: the driver posts it to the main queue, the queue runs, the
// event goes through both taps, the monitors and the session's pointer.
void BM_MouseMoveThroughDriverAndTaps(benchmark::State& state) {
  TappedDesktop t;
  ScenarioDriver driver(t.desktop, t.dispatch);
  double x = 0;
  for (auto _ : state) {
    x = x >= 1439 ? 0 : x + 1;
    driver.movePointer({x, 450});
  }
  if (t.seen != 2 * static_cast<std::uint64_t>(state.iterations()))
    state.SkipWithError("an event missed a tap");
}
BENCHMARK(BM_MouseMoveThroughDriverAndTaps);

// Just the taps: SimEventTaps::deliver with the two taps.
void BM_MouseMoveThroughTapsOnly(benchmark::State& state) {
  TappedDesktop t;
  CGEvent event{CGEventType::mouseMoved, {100, 450}};
  for (auto _ : state) {
    event.location.x = event.location.x >= 1439 ? 0 : event.location.x + 1;
    auto delivery = t.desktop.eventTaps.deliver(event);
    benchmark::DoNotOptimize(delivery);
  }
}
BENCHMARK(BM_MouseMoveThroughTapsOnly);

constexpr std::size_t kRetinaBytes = std::size_t(2880) * 1800 * 4;

// A 1440×900-point window at scale 2: 2880×1800 pixels, drawn afresh every time, for each kind
// of content (the argument).
void BM_WindowImage2880x1800(benchmark::State& state) {
  SimWindowLook look;
  look.content = static_cast<SimWindowContent>(state.range(0));
  look.title = "Full screen";
  state.SetLabel(std::string(simWindowContentName(look.content)));
  for (auto _ : state) {
    ++look.revision;
    auto image = makeSyntheticWindowImage(look, {1440, 900}, 2.0);
    benchmark::DoNotOptimize(image->pixels.data());
  }
  state.SetBytesProcessed(state.iterations() * kRetinaBytes);
}
BENCHMARK(BM_WindowImage2880x1800)->DenseRange(0, 7)->Unit(benchmark::kMillisecond);

// The same window when only its title bar changed (its application came to the front or went
// behind): the content is copied from its last picture and the bar drawn.
void BM_WindowImageTitleBarOnly2880x1800(benchmark::State& state) {
  SimWindowLook look;
  look.content = SimWindowContent::web;
  look.title = "Full screen";
  const auto before = makeSyntheticWindowImage(look, {1440, 900}, 2.0);
  for (auto _ : state) {
    look.key = !look.key;
    auto image = makeSyntheticWindowImage(look, {1440, 900}, 2.0, nullptr, before.get());
    benchmark::DoNotOptimize(image->pixels.data());
  }
  state.SetBytesProcessed(state.iterations() * kRetinaBytes);
}
BENCHMARK(BM_WindowImageTitleBarOnly2880x1800)->Unit(benchmark::kMillisecond);

// The same window through the private capture call of the window server seam: the picture kept
// while the window is unchanged (argument 0), or drawn anew after each redraw (1).
void BM_PrivateCapture2880x1800(benchmark::State& state) {
  VirtualDispatch dispatch;
  SimDesktop desktop(dispatch, benchSession());
  const auto window = desktop.session.findWindow("com.example.editor", "Full screen")->number;
  auto& server = desktop.windowServer;
  const bool redraw = state.range(0) == 1;
  for (auto _ : state) {
    if (redraw) desktop.session.redrawWindow(window);
    auto images = server.hwCaptureWindowList(server.mainConnectionID(), window, 0x900);
    benchmark::DoNotOptimize(images->front()->pixels.data());
  }
  state.SetBytesProcessed(state.iterations() * kRetinaBytes);
}
BENCHMARK(BM_PrivateCapture2880x1800)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The floor: copying as many bytes into a fresh buffer, and into one already there.
void BM_MemcpyFreshBuffer2880x1800(benchmark::State& state) {
  std::vector<std::uint8_t> source(kRetinaBytes, 0x5A);
  for (auto _ : state) {
    std::vector<std::uint8_t> target(kRetinaBytes);
    std::memcpy(target.data(), source.data(), kRetinaBytes);
    benchmark::DoNotOptimize(target.data());
  }
  state.SetBytesProcessed(state.iterations() * kRetinaBytes);
}
BENCHMARK(BM_MemcpyFreshBuffer2880x1800)->Unit(benchmark::kMillisecond);

void BM_MemcpyWarmBuffer2880x1800(benchmark::State& state) {
  std::vector<std::uint8_t> source(kRetinaBytes, 0x5A), target(kRetinaBytes);
  for (auto _ : state) {
    std::memcpy(target.data(), source.data(), kRetinaBytes);
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kRetinaBytes);
}
BENCHMARK(BM_MemcpyWarmBuffer2880x1800)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace brellow

BENCHMARK_MAIN();
