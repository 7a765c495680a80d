// The caller's cost of one log line: DebugLogger::log on real threads against spdlog's
// asynchronous logger, both writing a file in a temporary folder and echoing every line to
// /dev/null (standing in for standard output).
//
//  - burst:    calls back to back, in bursts of 1000 with a pause between bursts (not timed)
//              so the writer keeps up and memory stays flat.
//  - isolated: one call after the writer has been idle for 5 ms, timed on its own.
//  - parked:   (DebugLogger only) one call after its drain has parked, which arms it.
//  - floor:    under the same isolation, the least any hand-off costs: a 70-byte append to a
//              reserved buffer under a std::mutex. It shows what cold caches cost on this
//              machine after the thread slept.
//  - nothing, clock, dispatch clock: under the same isolation, an empty call (what the timing
//              itself costs), a bare std::chrono::system_clock::now(), and the wall-clock read
//              every line starts with, through the dispatch seam's Clock.
//
// And the wake-ups DebugLogger causes: context switches per second of the file queue's
// thread, the timer thread and the main queue's thread, while a line is logged every few
// milliseconds and at rest.

#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <spdlog/async.h>
#include <spdlog/async_logger.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "base/real_dispatch.h"
#include "diagnostics/debug_logger.h"
#include "platform/posix/process_standard_output.h"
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

  BrellowSetup() { logger.start(); }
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

struct NothingSetup {
  void log() { benchmark::ClobberMemory(); }
};

struct SystemClockSetup {
  void log() { benchmark::DoNotOptimize(std::chrono::system_clock::now()); }
};

struct DispatchClockSetup {
  brellow::RealDispatch dispatch;
  const brellow::Clock& clock = dispatch.clock();
  void log() { benchmark::DoNotOptimize(clock.wallNow()); }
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
                 std::chrono::duration<double>(3 * brellow::DebugLogger::drainPeriodSeconds)));
}

void BM_Floor_Isolated(benchmark::State& state) {
  isolated<FloorSetup>(state, kIsolationGap);
}
void BM_Nothing_Isolated(benchmark::State& state) {
  isolated<NothingSetup>(state, kIsolationGap);
}
void BM_Clock_Isolated(benchmark::State& state) {
  isolated<SystemClockSetup>(state, kIsolationGap);
}
void BM_DispatchClock_Isolated(benchmark::State& state) {
  isolated<DispatchClockSetup>(state, kIsolationGap);
}

pid_t threadId() {
  return static_cast<pid_t>(::gettid());
}

// Voluntary context switches (the thread blocked, so each one is a later wake-up) of every
// thread of this process, by thread id.
std::map<pid_t, long> voluntarySwitches() {
  std::map<pid_t, long> switches;
  DIR* tasks = ::opendir("/proc/self/task");
  if (tasks == nullptr) return switches;
  while (const dirent* entry = ::readdir(tasks)) {
    if (entry->d_name[0] == '.') continue;
    std::ifstream status(std::string("/proc/self/task/") + entry->d_name + "/status");
    for (std::string line; std::getline(status, line);) {
      if (line.starts_with("voluntary_ctxt_switches:"))
        switches[std::stoi(entry->d_name)] = std::stol(line.substr(line.find(':') + 1));
    }
  }
  ::closedir(tasks);
  return switches;
}

// A queue that notes the thread its work runs on.
class ThreadNotingQueue final : public brellow::DispatchQueue {
 public:
  ThreadNotingQueue(std::shared_ptr<brellow::DispatchQueue> inner, std::atomic<pid_t>& thread)
      : inner_(std::move(inner)), thread_(thread) {}
  const std::string& label() const override { return inner_->label(); }
  void async(brellow::Task task) override { inner_->async(noting(std::move(task))); }
  void sync(brellow::Task task) override { inner_->sync(noting(std::move(task))); }
  brellow::WorkItemRef asyncAfter(double delaySeconds, brellow::Task task) override {
    return inner_->asyncAfter(delaySeconds, noting(std::move(task)));
  }

 private:
  brellow::Task noting(brellow::Task task) {
    return [this, task = std::move(task)] {
      thread_.store(threadId());
      task();
    };
  }
  std::shared_ptr<brellow::DispatchQueue> inner_;
  std::atomic<pid_t>& thread_;
};

// RealDispatch, with the threads of the logger's file queue and of the main queue noted.
class ThreadNotingDispatch final : public brellow::Dispatch {
 public:
  std::atomic<pid_t> fileThread{0};
  std::atomic<pid_t> mainThread{0};

  brellow::DispatchQueue& main() override { return main_; }
  brellow::DispatchQueue& global(brellow::QualityOfService qos) override {
    return real_.global(qos);
  }
  std::shared_ptr<brellow::DispatchQueue> makeSerialQueue(std::string label,
                                                          brellow::QualityOfService qos) override {
    auto queue = real_.makeSerialQueue(label, qos);
    if (label != "com.brellow.logger.file") return queue;
    return std::make_shared<ThreadNotingQueue>(std::move(queue), fileThread);
  }
  std::shared_ptr<brellow::DispatchSemaphore> makeSemaphore(int initialValue) override {
    return real_.makeSemaphore(initialValue);
  }
  const brellow::Clock& clock() const override { return real_.clock(); }
  bool isMainThread() const override { return real_.isMainThread(); }

 private:
  brellow::RealDispatch queues_;
  ThreadNotingQueue main_{
      queues_.makeSerialQueue("bench.main", brellow::QualityOfService::userInteractive),
      mainThread};
  brellow::RealDispatch real_;
};

// Wake-ups per second while a line comes every `state.range(0)` ms (0: none, the logger at
// rest), over two seconds.
void BM_Brellow_WakeUps(benchmark::State& state) {
  const auto interval = std::chrono::milliseconds(state.range(0));
  constexpr auto kSpan = std::chrono::seconds(2);
  TempFolder home;
  ThreadNotingDispatch dispatch;
  NullDeviceOutput output;
  brellow::DebugLogger logger(dispatch, output, home.path());
  logger.start();
  logger.log(kMessage);
  // Every thread has run once, then the drain has parked.
  std::this_thread::sleep_for(
      std::chrono::duration<double>(4 * brellow::DebugLogger::drainPeriodSeconds));
  const pid_t caller = threadId();
  for (auto _ : state) {
    const auto before = voluntarySwitches();
    const auto start = Clock::now();
    long lines = 0;
    if (interval.count() == 0) std::this_thread::sleep_until(start + kSpan);
    for (auto now = start; interval.count() > 0 && now - start < kSpan; now = Clock::now()) {
      logger.log(kMessage);
      ++lines;
      std::this_thread::sleep_for(interval);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const auto after = voluntarySwitches();
    double file = 0, main = 0, others = 0;
    for (const auto& [thread, count] : after) {
      if (thread == caller) continue;
      const auto earlier = before.find(thread);
      const double delta =
          static_cast<double>(count - (earlier == before.end() ? 0 : earlier->second));
      if (thread == dispatch.fileThread.load())
        file += delta;
      else if (thread == dispatch.mainThread.load())
        main += delta;
      else
        others += delta;
    }
    state.counters["lines_per_s"] = static_cast<double>(lines) / seconds;
    state.counters["file_queue_per_s"] = file / seconds;
    state.counters["timer_thread_per_s"] = others / seconds;  // the only other thread
    state.counters["main_queue_per_s"] = main / seconds;
  }
}

BENCHMARK(BM_Brellow_Burst)->Iterations(200'000)->Repetitions(3)->ReportAggregatesOnly();
BENCHMARK(BM_Spdlog_Burst)->Iterations(200'000)->Repetitions(3)->ReportAggregatesOnly();
BENCHMARK(BM_Brellow_Isolated)->UseManualTime()->Iterations(400);
BENCHMARK(BM_Spdlog_Isolated)->UseManualTime()->Iterations(400);
BENCHMARK(BM_Floor_Isolated)->UseManualTime()->Iterations(400);
BENCHMARK(BM_Nothing_Isolated)->UseManualTime()->Iterations(400);
BENCHMARK(BM_Clock_Isolated)->UseManualTime()->Iterations(400);
BENCHMARK(BM_DispatchClock_Isolated)->UseManualTime()->Iterations(400);
BENCHMARK(BM_Brellow_IsolatedAfterPark)->UseManualTime()->Iterations(40);
BENCHMARK(BM_Brellow_WakeUps)->Arg(1)->Arg(8)->Arg(0)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
