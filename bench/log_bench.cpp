// The caller's cost of one log line: DebugLogger::log on real threads against spdlog's
// asynchronous logger, both writing a file in a temporary folder and echoing every line to
// /dev/null (standing in for standard output).
//
//  - burst:    calls back to back, in bursts of 1000 with a pause between bursts (not timed)
//              so the writer keeps up and memory stays flat.
//  - isolated: one call after the writer has been idle for 5 ms, timed on its own.
//  - parked:   (DebugLogger only) one call after its drain has parked.
//  - floor:    under the same isolation, the least any hand-off costs: a 70-byte append to a
//              reserved buffer under a std::mutex. It shows what cold caches cost on this
//              machine after the thread slept.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spdlog/async.h>
#include <spdlog/async_logger.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "base/real_dispatch.h"
#include "diagnostics/debug_logger.h"
#include "platform/standard_output.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr std::string_view kMessage =
    "📺 [HoverMonitor] Showing preview for com.apple.Safari with 3 windows";
constexpr int kBurstLength = 1000;
constexpr auto kBetweenBursts = 3ms;
constexpr auto kIsolationGap = 5ms;

class TempFolder {
 public:
  TempFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "brellow-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Standard output sent to /dev/null, written the way ProcessStandardOutput writes fd 1.
class NullDeviceOutput final : public brellow::StandardOutput {
 public:
  NullDeviceOutput() : fd_(::open("/dev/null", O_WRONLY | O_CLOEXEC)) {}
  ~NullDeviceOutput() override { ::close(fd_); }
  void write(std::string_view bytes) override {
    while (!bytes.empty()) {
      const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
      if (n <= 0) return;
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
  }

 private:
  int fd_;
};

struct BrellowSetup {
  TempFolder home;
  // The main loop runs on a thread of its own here, so the list updates are consumed as the
  // application's main thread would.
  brellow::RealDispatch dispatch;
  std::thread mainThread{[this] { dispatch.mainLoop().run(); }};
  NullDeviceOutput output;
  brellow::DebugLogger logger{dispatch, output, home.path()};

  ~BrellowSetup() {
    dispatch.mainLoop().stop();
    mainThread.join();
  }

  void log() { logger.log(kMessage); }
};

struct SpdlogSetup {
  TempFolder home;
  std::shared_ptr<spdlog::details::thread_pool> pool =
      std::make_shared<spdlog::details::thread_pool>(8192, 1);
  std::shared_ptr<spdlog::async_logger> logger = [this] {
    spdlog::sinks_init_list sinks = {
        std::make_shared<spdlog::sinks::basic_file_sink_mt>((home.path() / "spdlog.log").string()),
        std::make_shared<spdlog::sinks::basic_file_sink_mt>("/dev/null")};
    auto made = std::make_shared<spdlog::async_logger>("bench", sinks, pool,
                                                       spdlog::async_overflow_policy::block);
    made->set_pattern("[%I:%M:%S %p] %v");
    return made;
  }();

  void log() { logger->info(kMessage); }
};

template <class Setup>
void burst(benchmark::State& state) {
  Setup setup;
  std::this_thread::sleep_for(kBetweenBursts);
  int sinceBreak = 0;
  for (auto _ : state) {
    setup.log();
    if (++sinceBreak == kBurstLength) {
      state.PauseTiming();
      std::this_thread::sleep_for(kBetweenBursts);
      sinceBreak = 0;
      state.ResumeTiming();
    }
  }
}

// Reports the mean as the time, plus the median and the 90th percentile of the calls.
template <class Setup>
void isolated(benchmark::State& state, std::chrono::steady_clock::duration gap) {
  Setup setup;
  std::vector<double> samples;
  for (auto _ : state) {
    std::this_thread::sleep_for(gap);
    const auto start = Clock::now();
    setup.log();
    const auto end = Clock::now();
    const double seconds = std::chrono::duration<double>(end - start).count();
    state.SetIterationTime(seconds);
    samples.push_back(seconds * 1e9);
  }
  std::sort(samples.begin(), samples.end());
  state.counters["median_ns"] = samples[samples.size() / 2];
  state.counters["p90_ns"] = samples[samples.size() * 9 / 10];
}

struct FloorSetup {
  std::mutex mutex;
  std::string buffer = [] {
    std::string reserved;
    reserved.reserve(1 << 20);
    return reserved;
  }();

  void log() {
    std::lock_guard lock(mutex);
    if (buffer.size() > (1 << 19)) buffer.clear();
    buffer.append(kMessage);
  }
};

void BM_Brellow_Burst(benchmark::State& state) {
  burst<BrellowSetup>(state);
}
void BM_Spdlog_Burst(benchmark::State& state) {
  burst<SpdlogSetup>(state);
}
void BM_Brellow_Isolated(benchmark::State& state) {
  isolated<BrellowSetup>(state, kIsolationGap);
}
void BM_Spdlog_Isolated(benchmark::State& state) {
  isolated<SpdlogSetup>(state, kIsolationGap);
}
void BM_Brellow_IsolatedAfterPark(benchmark::State& state) {
  isolated<BrellowSetup>(
      state, std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                 std::chrono::duration<double>(brellow::DebugLogger::idleParkSeconds + 0.5)));
}

void BM_Floor_Isolated(benchmark::State& state) {
  isolated<FloorSetup>(state, kIsolationGap);
}

BENCHMARK(BM_Brellow_Burst)->Iterations(200'000)->Repetitions(3)->ReportAggregatesOnly();
BENCHMARK(BM_Spdlog_Burst)->Iterations(200'000)->Repetitions(3)->ReportAggregatesOnly();
BENCHMARK(BM_Brellow_Isolated)->UseManualTime()->Iterations(400);
BENCHMARK(BM_Spdlog_Isolated)->UseManualTime()->Iterations(400);
BENCHMARK(BM_Floor_Isolated)->UseManualTime()->Iterations(400);
BENCHMARK(BM_Brellow_IsolatedAfterPark)->UseManualTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
