#include "diagnostics/debug_logger.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <iterator>
#include <limits>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace brellow {

namespace {

constexpr std::size_t kMaxListLines = 500;
// Pending-line buffers larger than this are given back after a drain.
constexpr std::size_t kKeptBufferBytes = 256 * 1024;
constexpr std::string_view kCriticalMarker = "🚨 CRITICAL: ";

// A lock whose try_lock is a single atomic exchange, so a signal handler may try it without
// risking a wait. Held only for a push or a swap of the pending buffer.
class SpinLock {
 public:
  void lock() noexcept {
    for (int spins = 0; locked_.exchange(true, std::memory_order_acquire);) {
      while (locked_.load(std::memory_order_relaxed)) {
        if (++spins > 64) std::this_thread::yield();
      }
    }
  }
  bool try_lock() noexcept {
    return !locked_.load(std::memory_order_relaxed) &&
           !locked_.exchange(true, std::memory_order_acquire);
  }
  void unlock() noexcept { locked_.store(false, std::memory_order_release); }

 private:
  std::atomic<bool> locked_{false};
};

// The local zone's offset from UTC as last seen by an ordinary line, for the signal path,
// which cannot call localtime.
std::atomic<long> gUtcOffsetSeconds{0};

bool usesTwelveHourClock(std::string_view localeIdentifier) {
  return localeIdentifier.substr(0, localeIdentifier.find_first_of("_-")) == "en";
}

char* writeTwoDigits(char* out, int value) noexcept {
  *out++ = static_cast<char>('0' + value / 10);
  *out++ = static_cast<char>('0' + value % 10);
  return out;
}

// The medium time style: "3:07:42 PM" in English, "15:07:42" elsewhere. Returns the end.
char* writeTimeOfDay(char* out, int hour, int minute, int second, bool twelveHour) noexcept {
  if (twelveHour) {
    const int h = hour % 12 == 0 ? 12 : hour % 12;
    if (h >= 10) *out++ = '1';
    *out++ = static_cast<char>('0' + h % 10);
  } else {
    out = writeTwoDigits(out, hour);
  }
  *out++ = ':';
  out = writeTwoDigits(out, minute);
  *out++ = ':';
  out = writeTwoDigits(out, second);
  if (twelveHour) {
    *out++ = ' ';
    *out++ = hour < 12 ? 'A' : 'P';
    *out++ = 'M';
  }
  return out;
}

std::int64_t wholeSeconds(std::chrono::system_clock::time_point t) {
  return std::chrono::floor<std::chrono::seconds>(t.time_since_epoch()).count();
}

// "[time] " for the current second; formatted once per second and thread.
std::string_view timePrefix(const Clock& clock, bool twelveHour) {
  struct Cache {
    std::int64_t second = std::numeric_limits<std::int64_t>::min();
    bool twelveHour = false;
    std::size_t size = 0;
    char text[24] = {};
  };
  thread_local Cache cache;
  const std::int64_t second = wholeSeconds(clock.wallNow());
  if (second != cache.second || twelveHour != cache.twelveHour) {
    const std::time_t t = static_cast<std::time_t>(second);
    std::tm local{};
    localtime_r(&t, &local);
    gUtcOffsetSeconds.store(local.tm_gmtoff, std::memory_order_relaxed);
    char* end = cache.text;
    *end++ = '[';
    end = writeTimeOfDay(end, local.tm_hour, local.tm_min, local.tm_sec, twelveHour);
    *end++ = ']';
    *end++ = ' ';
    cache.size = static_cast<std::size_t>(end - cache.text);
    cache.second = second;
    cache.twelveHour = twelveHour;
  }
  return {cache.text, cache.size};
}

std::string sessionHeader(std::chrono::system_clock::time_point now) {
  const std::time_t t = static_cast<std::time_t>(wholeSeconds(now));
  std::tm utc{};
  gmtime_r(&t, &utc);
  char instant[32];
  std::strftime(instant, sizeof instant, "%Y-%m-%d %H:%M:%S", &utc);
  return std::string("\n========== Brellow Session Start: ") + instant + " +0000 ==========\n";
}

bool writeAll(int fd, const char* data, std::size_t size) noexcept {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// A rename that leaves an existing target alone, as a file manager's move does.
bool moveWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to) {
#ifdef __linux__
  return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0;
#else
  struct stat st;
  if (::lstat(to.c_str(), &st) == 0) return false;
  return ::rename(from.c_str(), to.c_str()) == 0;
#endif
}

// Collects bytes in a stack buffer and writes them to up to two descriptors: for signal
// context, where nothing may be allocated.
class SignalWriter {
 public:
  SignalWriter(int first, int second) noexcept : fds_{first, second} {}
  ~SignalWriter() { flush(); }
  void append(const char* data, std::size_t size) noexcept {
    while (size > 0) {
      if (used_ == sizeof buffer_) flush();
      const std::size_t n = size < sizeof buffer_ - used_ ? size : sizeof buffer_ - used_;
      for (std::size_t i = 0; i < n; ++i) buffer_[used_ + i] = data[i];
      used_ += n;
      data += n;
      size -= n;
    }
  }
  void append(std::string_view text) noexcept { append(text.data(), text.size()); }
  void flush() noexcept {
    for (int fd : fds_)
      if (fd >= 0) writeAll(fd, buffer_, used_);
    used_ = 0;
  }

 private:
  int fds_[2];
  char buffer_[4096];
  std::size_t used_ = 0;
};

}  // namespace

struct DebugLogger::State : std::enable_shared_from_this<State> {
  enum class DrainCause { tick, backlog, waiter };

  State(Dispatch& d, StandardOutput& o, std::filesystem::path directory, bool twelve)
      : dispatch(d),
        clock(d.clock()),
        standardOutput(o),
        twelveHour(twelve),
        logDirectory(std::move(directory)),
        logFile(logDirectory / "brellow.log") {}
  ~State() {
    const int fd = fileFd.exchange(-1);
    if (fd >= 0) ::close(fd);
  }

  Dispatch& dispatch;
  const Clock& clock;
  StandardOutput& standardOutput;
  const bool twelveHour;
  const std::filesystem::path logDirectory;
  const std::filesystem::path logFile;
  std::shared_ptr<DispatchQueue> fileQueue;
  Observable<std::vector<std::string>> logs;  // main thread
  std::atomic<bool> closing{false};

  // Lines logged and not yet picked up by a drain, guarded by pendingLock: their bytes, each
  // line followed by a line feed, and where each one ends. A caller copies its line straight in
  // (no allocation per line once the buffers have grown), and everything it touches here shares
  // one cache line.
  alignas(64) SpinLock pendingLock;
  std::atomic<bool> linesPending{false};  // a hint for the drain, read without the lock
  bool drainArmed = false;                // a drain tick is scheduled
  bool backlogQueued = false;             // a drain for a long backlog is queued
  std::string pendingBytes;
  std::vector<std::size_t> pendingEnds;

  alignas(64) std::string signalStash;  // bytes taken by the signal path; never freed there

  // File queue only.
  std::string batchBytes;
  std::vector<std::size_t> batchEnds;
  double lastLineSeenAt = 0;
  // The current log file, or -1. Rotation swaps the file under the same number, so the signal
  // path can keep using it.
  std::atomic<int> fileFd{-1};

  std::filesystem::path generation(int n) const {
    return logDirectory / ("brellow." + std::to_string(n) + ".log");
  }

  void enqueue(std::string_view prefix, std::string_view message) {
    bool arm = false;
    bool kick = false;
    {
      std::lock_guard lock(pendingLock);
      if (pendingEnds.empty()) linesPending.store(true, std::memory_order_relaxed);
      pendingBytes.append(prefix).append(message).push_back('\n');
      pendingEnds.push_back(pendingBytes.size());
      if (!drainArmed) drainArmed = arm = true;
      if (pendingEnds.size() >= backlogKickLines && !backlogQueued) backlogQueued = kick = true;
    }
    if (arm) scheduleTick();
    if (kick) {
      fileQueue->async([weak = weak_from_this()] {
        if (auto s = weak.lock(); s && !s->closing) s->drain(DrainCause::backlog);
      });
    }
  }

  void scheduleTick() {
    fileQueue->asyncAfter(drainPeriodSeconds, [weak = weak_from_this()] {
      if (auto s = weak.lock(); s && !s->closing) s->drain(DrainCause::tick);
    });
  }

  // File queue: takes every pending line and writes it out. A tick schedules the next tick
  // unless nothing has come for idleParkSeconds; then the drain parks until the next log().
  void drain(DrainCause cause) {
    const double now = cause == DrainCause::tick ? clock.now() : 0;
    // An empty tick leaves the callers' cache lines alone unless it is time to park.
    if (cause == DrainCause::tick && !linesPending.load(std::memory_order_relaxed) &&
        now - lastLineSeenAt < idleParkSeconds) {
      scheduleTick();
      return;
    }
    batchBytes.clear();
    batchEnds.clear();
    bool rearm = false;
    {
      std::lock_guard lock(pendingLock);
      batchBytes.swap(pendingBytes);
      batchEnds.swap(pendingEnds);
      linesPending.store(false, std::memory_order_relaxed);
      if (cause == DrainCause::backlog) backlogQueued = false;
      if (cause == DrainCause::tick) {
        if (!batchEnds.empty()) lastLineSeenAt = now;
        rearm = !batchEnds.empty() || now - lastLineSeenAt < idleParkSeconds;
        drainArmed = rearm;
      }
    }
    if (rearm) scheduleTick();
    if (batchEnds.empty()) return;

    standardOutput.write(batchBytes);
    writeToFile(batchBytes, batchEnds);
    publish();
    // A burst's buffers are not kept for good.
    if (batchBytes.capacity() > kKeptBufferBytes) std::string().swap(batchBytes);
    if (batchEnds.capacity() > kKeptBufferBytes / 64) std::vector<std::size_t>().swap(batchEnds);
  }

  // Hands the batch to the main queue for the list, in one task; only its newest 500 lines
  // can matter there.
  void publish() {
    const std::size_t count = std::min(batchEnds.size(), kMaxListLines);
    std::vector<std::string> lines;
    lines.reserve(count);
    for (std::size_t i = batchEnds.size() - count; i < batchEnds.size(); ++i) {
      const std::size_t start = i == 0 ? 0 : batchEnds[i - 1];
      lines.emplace_back(batchBytes, start, batchEnds[i] - 1 - start);
    }
    dispatch.main().async([weak = weak_from_this(), lines = std::move(lines)]() mutable {
      auto s = weak.lock();
      if (!s || s->closing) return;
      std::vector<std::string> list;
      if (lines.size() < kMaxListLines) {
        const std::vector<std::string>& current = s->logs.get();
        const std::size_t keep = std::min(current.size(), kMaxListLines - lines.size());
        list.reserve(keep + lines.size());
        list.insert(list.end(), current.end() - static_cast<std::ptrdiff_t>(keep), current.end());
      }
      list.insert(list.end(), std::make_move_iterator(lines.begin()),
                  std::make_move_iterator(lines.end()));
      s->logs.set(std::move(list));
    });
  }

  // File queue: appends lines (each already ending in a line feed, `lineEnds` giving where
  // each one ends in `bytes`) and rotates exactly as a size check after every line would: the
  // file is read once per run of lines and the line that takes it past the limit ends it.
  void writeToFile(const std::string& bytes, const std::vector<std::size_t>& lineEnds) {
    std::size_t first = 0;  // the first line not yet written
    std::size_t start = 0;  // where it starts in `bytes`
    while (first < lineEnds.size()) {
      std::size_t last = lineEnds.size() - 1;
      bool crossesLimit = false;
      if (const auto size = fileSize()) {
        const bool open = fileFd.load(std::memory_order_relaxed) >= 0;
        std::uint64_t projected = *size;
        for (std::size_t i = first; i < lineEnds.size(); ++i) {
          if (open) projected += lineEnds[i] - (i == 0 ? 0 : lineEnds[i - 1]);
          if (projected > maxFileSize) {
            last = i;
            crossesLimit = true;
            break;
          }
        }
      }
      const int fd = fileFd.load(std::memory_order_relaxed);
      // A failed write (a full disk) loses these lines from the file, nothing else.
      if (fd >= 0) writeAll(fd, bytes.data() + start, lineEnds[last] - start);
      if (crossesLimit) rotateIfNeeded();
      start = lineEnds[last];
      first = last + 1;
    }
  }

  std::optional<std::uint64_t> fileSize() const {
    struct stat st;
    if (::stat(logFile.c_str(), &st) != 0 || st.st_size < 0) return std::nullopt;
    return static_cast<std::uint64_t>(st.st_size);
  }

  // Opens the log file (emptied first when `truncate`) as the current file.
  void openLogFile(bool truncate) {
    const int flags = O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | (truncate ? O_TRUNC : 0);
    const int fresh = ::open(logFile.c_str(), flags, 0644);
    const int current = fileFd.load();
    if (fresh < 0) {
      if (current >= 0) {
        fileFd.store(-1);
        ::close(current);
      }
      return;
    }
    if (current < 0) {
      fileFd.store(fresh);
      return;
    }
#ifdef __linux__
    const bool replaced = ::dup3(fresh, current, O_CLOEXEC) >= 0;
#else
    const bool replaced = ::dup2(fresh, current) >= 0 && ::fcntl(current, F_SETFD, FD_CLOEXEC) == 0;
#endif
    if (replaced) {
      ::close(fresh);
    } else {
      fileFd.store(fresh);
      ::close(current);
    }
  }

  // File queue: a file over the limit becomes brellow.1.log and the older generations move up
  // by one, the oldest dropping out. Every step ignores its own failure.
  void rotateIfNeeded() {
    const auto size = fileSize();
    if (!size || *size <= maxFileSize) return;
    // The current descriptor stays on the old file until the fresh one takes its number.
    ::unlink(generation(maxRotatedFiles).c_str());
    for (int n = maxRotatedFiles - 1; n >= 1; --n)
      moveWithoutReplacing(generation(n), generation(n + 1));
    moveWithoutReplacing(logFile, generation(1));
    openLogFile(true);
  }

  // File queue: a file left oversized by the previous run is rotated before this run writes.
  void setupFileLogging() {
    rotateIfNeeded();
    openLogFile(false);
    const int fd = fileFd.load();
    if (fd >= 0) {
      const std::string header = sessionHeader(clock.wallNow());
      writeAll(fd, header.data(), header.size());
    }
  }

  void forceToDisk() {
    const int fd = fileFd.load();
    if (fd >= 0) ::fsync(fd);
  }
};

DebugLogger::DebugLogger(Dispatch& dispatch, StandardOutput& standardOutput,
                         std::filesystem::path homeFolder, std::string localeIdentifier)
    : state_(std::make_shared<State>(dispatch, standardOutput,
                                     homeFolder / "Library" / "Logs" / "Brellow",
                                     usesTwelveHourClock(localeIdentifier))) {
  std::error_code ignored;
  std::filesystem::create_directories(state_->logDirectory, ignored);
  state_->fileQueue =
      dispatch.makeSerialQueue("com.brellow.logger.file", QualityOfService::utility);
  state_->fileQueue->sync([s = state_.get()] { s->setupFileLogging(); });
  log("🚀 DebugLogger initialized (persistent logging enabled)");
  log("📁 Log directory: " + state_->logDirectory.string());
}

DebugLogger::~DebugLogger() {
  // Queued work finds the logger closed; a drain already running is waited for, so nothing
  // touches the dispatch or standard output once this returns.
  state_->closing.store(true);
  state_->fileQueue->sync([] {});
}

void DebugLogger::log(std::string_view message) {
  State& s = *state_;
  s.enqueue(timePrefix(s.clock, s.twelveHour), message);
}

void DebugLogger::logCritical(std::string_view message) {
  State& s = *state_;
  const std::string_view prefix = timePrefix(s.clock, s.twelveHour);
  std::string bytes;
  bytes.reserve(prefix.size() + kCriticalMarker.size() + message.size() + 1);
  bytes.append(prefix).append(kCriticalMarker).append(message).push_back('\n');
  s.fileQueue->sync([&] {
    s.drain(State::DrainCause::waiter);
    s.standardOutput.write(bytes);
    s.writeToFile(bytes, {bytes.size()});
    s.forceToDisk();
  });
}

void DebugLogger::flush() {
  State& s = *state_;
  s.fileQueue->sync([&] {
    s.drain(State::DrainCause::waiter);
    s.forceToDisk();
  });
}

const Observable<std::vector<std::string>>& DebugLogger::logs() const {
  return state_->logs;
}

const std::filesystem::path& DebugLogger::logDirectory() const {
  return state_->logDirectory;
}

std::filesystem::path DebugLogger::logFilePath() const {
  return state_->logFile;
}

void DebugLogger::logCriticalFromSignal(const char* message) noexcept {
  State& s = *state_;
  const int fd = s.fileFd.load();
  SignalWriter out(STDOUT_FILENO, fd);

  // Lines still pending go first. The lock is only tried: the interrupted thread may hold it.
  for (int attempt = 0; attempt < 10'000; ++attempt) {
    if (!s.pendingLock.try_lock()) continue;
    if (s.signalStash.empty()) {
      s.pendingBytes.swap(s.signalStash);  // swapping frees and allocates nothing
      s.pendingEnds.clear();
      s.linesPending.store(false, std::memory_order_relaxed);
      out.append(s.signalStash);
    }
    s.pendingLock.unlock();
    break;
  }

  // The time of day from the wall clock and the zone offset the ordinary path last saw.
  const std::int64_t local =
      wholeSeconds(s.clock.wallNow()) + gUtcOffsetSeconds.load(std::memory_order_relaxed);
  const int ofDay = static_cast<int>(((local % 86'400) + 86'400) % 86'400);
  char time[24];
  char* end = writeTimeOfDay(time, ofDay / 3600, ofDay / 60 % 60, ofDay % 60, s.twelveHour);
  out.append("[", 1);
  out.append(time, static_cast<std::size_t>(end - time));
  out.append("] ", 2);
  out.append(kCriticalMarker);
  std::size_t length = 0;
  while (message != nullptr && message[length] != '\0') ++length;
  out.append(message, length);
  out.append("\n", 1);
  out.flush();
  if (fd >= 0) ::fsync(fd);
}

}  // namespace brellow
