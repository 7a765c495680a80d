#include "diagnostics/debug_logger.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iterator>
#include <limits>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "base/file_io.h"
#include "base/system_calls.h"

namespace brellow {

namespace {

constexpr std::size_t kMaxListLines = 500;
// Buffers larger than this after a burst are given back once it has been written.
constexpr std::size_t kKeptBufferBytes = 256 * 1024;
// Room for a few dozen lines before the pending buffer first grows.
constexpr std::size_t kInitialBufferBytes = 8 * 1024;
constexpr std::string_view kCriticalMarker = "🚨 CRITICAL: ";

// A lock whose try_lock is a single atomic exchange, so a signal handler may try it without
// risking a wait. Held only to append a record or to swap the pending buffer.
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

// Records waiting for the drain, back to back: an 8-byte header (the size of the record's
// bytes, its top bit set for text meant for standard output only), then the bytes. A log
// line's bytes are the stamped line and its line feed. The buffer keeps its memory when
// cleared and is exchanged whole with swap, so a steady flow allocates nothing and the signal
// path can take it without freeing or allocating.
class RecordBuffer {
 public:
  RecordBuffer() = default;
  ~RecordBuffer() { delete[] data_; }
  RecordBuffer(const RecordBuffer&) = delete;
  RecordBuffer& operator=(const RecordBuffer&) = delete;

  bool empty() const noexcept { return size_ == 0; }
  std::size_t size() const noexcept { return size_; }
  std::size_t capacity() const noexcept { return capacity_; }
  // Whether any record is meant for standard output only.
  bool hasOutputOnly() const noexcept { return hasOutputOnly_; }
  void clear() noexcept {
    size_ = 0;
    hasOutputOnly_ = false;
  }
  void release() noexcept {
    delete[] std::exchange(data_, nullptr);
    size_ = capacity_ = 0;
    hasOutputOnly_ = false;
  }
  void reserve(std::size_t bytes) {
    if (bytes <= capacity_) return;
    char* grown = new char[bytes];
    if (size_ > 0) std::memcpy(grown, data_, size_);
    delete[] std::exchange(data_, grown);
    capacity_ = bytes;
  }
  void swap(RecordBuffer& other) noexcept {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    std::swap(capacity_, other.capacity_);
    std::swap(hasOutputOnly_, other.hasOutputOnly_);
  }

  // One record made of `head`, `tail` and, when `lineFeed`, a line feed.
  void append(bool outputOnly, std::string_view head, std::string_view tail, bool lineFeed) {
    const std::size_t bodySize = head.size() + tail.size() + (lineFeed ? 1 : 0);
    const std::size_t needed = sizeof(std::uint64_t) + bodySize;
    if (capacity_ - size_ < needed) reserve(std::max(capacity_ * 2, size_ + needed));
    char* out = data_ + size_;
    const std::uint64_t header = bodySize | (outputOnly ? kOutputOnly : 0);
    std::memcpy(out, &header, sizeof header);
    out += sizeof header;
    if (!head.empty()) std::memcpy(out, head.data(), head.size());
    out += head.size();
    if (!tail.empty()) std::memcpy(out, tail.data(), tail.size());
    out += tail.size();
    if (lineFeed) *out = '\n';
    size_ += needed;
    hasOutputOnly_ = hasOutputOnly_ || outputOnly;
  }

  // Calls visit(outputOnly, bytes) for each record in order. Allocates nothing.
  template <class Visit>
  void forEach(Visit&& visit) const noexcept {
    for (std::size_t at = 0; at < size_;) {
      std::uint64_t header;
      std::memcpy(&header, data_ + at, sizeof header);
      at += sizeof header;
      const auto size = static_cast<std::size_t>(header & ~kOutputOnly);
      visit((header & kOutputOnly) != 0, std::string_view(data_ + at, size));
      at += size;
    }
  }

 private:
  static constexpr std::uint64_t kOutputOnly = std::uint64_t{1} << 63;
  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
  bool hasOutputOnly_ = false;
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

// A rename that leaves an existing target alone, as a file manager's move does.
bool moveWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to) {
  return renameWithoutReplacing(from, to);
}

// Makes `target` refer to what `source` refers to, keeping the number `target`.
bool replaceKeepingNumber(int source, int target) {
  for (;;) {
    if (duplicateOnto(source, target) >= 0) return true;
    // EBUSY: another thread is opening a file under that number right now.
    if (errno != EINTR && errno != EBUSY) return false;
  }
}

// Collects bytes in a stack buffer and writes them to one descriptor: for signal context,
// where nothing may be allocated.
class SignalWriter {
 public:
  explicit SignalWriter(int fd) noexcept : fd_(fd) {}
  ~SignalWriter() { flush(); }
  SignalWriter(const SignalWriter&) = delete;
  SignalWriter& operator=(const SignalWriter&) = delete;
  void append(std::string_view text) noexcept {
    while (!text.empty()) {
      if (used_ == sizeof buffer_) flush();
      const std::size_t n = std::min(text.size(), sizeof buffer_ - used_);
      for (std::size_t i = 0; i < n; ++i) buffer_[used_ + i] = text[i];
      used_ += n;
      text.remove_prefix(n);
    }
  }
  void flush() noexcept {
    if (fd_ >= 0 && used_ > 0) writeAll(fd_, buffer_, used_);
    used_ = 0;
  }

 private:
  int fd_;
  char buffer_[4096];
  std::size_t used_ = 0;
};

}  // namespace

struct DebugLogger::State : std::enable_shared_from_this<State> {
  enum class DrainCause { start, period, backlog, waiter };

  State(Dispatch& d, StandardOutput& o, std::filesystem::path directory, bool twelve)
      : clock(d.clock()),
        twelveHour(twelve),
        dispatch(d),
        standardOutput(o),
        logDirectory(std::move(directory)),
        logFile(logDirectory / "brellow.log") {
    pending.reserve(kInitialBufferBytes);
    batch.reserve(kInitialBufferBytes);
  }

  // Everything a caller of log() reads or writes shares this one cache line: after an idle
  // spell each line it touches is a cache miss. The flags and the buffer are guarded by
  // pendingLock.
  alignas(64) const Clock& clock;
  const bool twelveHour;
  SpinLock pendingLock;
  bool drainRuns = false;       // start() has handed the buffer to the drain
  bool drainScheduled = false;  // a drain is due at the end of the current period
  bool backlogQueued = false;   // a drain for a long backlog is queued
  RecordBuffer pending;

  alignas(64) Dispatch& dispatch;
  StandardOutput& standardOutput;
  const std::filesystem::path logDirectory;
  const std::filesystem::path logFile;
  std::shared_ptr<DispatchQueue> fileQueue;
  Observable<std::vector<std::string>> logs;  // main thread
  std::atomic<bool> closing{false};
  std::mutex startMutex;
  std::atomic<bool> started{false};  // start() has run

  alignas(64) RecordBuffer signalStash;  // records taken by the signal path; never freed there

  // File queue only.
  RecordBuffer batch;
  std::string outputBytes;
  std::string fileBytes;
  std::vector<std::size_t> fileEnds;
  // The log file. Once opened, its number stays for the logger's life: rotation puts the
  // fresh file under the same number, so the signal path can keep using it.
  FileDescriptor file;
  bool fileOpen = false;        // `file` is brellow.log (and not a stand-in)
  std::atomic<int> fileFd{-1};  // file's number, for the signal path

  std::filesystem::path generation(int n) const {
    return logDirectory / ("brellow." + std::to_string(n) + ".log");
  }

  void enqueue(bool outputOnly, std::string_view head, std::string_view tail, bool lineFeed) {
    bool arm = false;
    bool kick = false;
    {
      std::lock_guard lock(pendingLock);
      pending.append(outputOnly, head, tail, lineFeed);
      if (drainRuns) {
        if (!drainScheduled) drainScheduled = arm = true;
        if (pending.size() >= backlogKickBytes && !backlogQueued) backlogQueued = kick = true;
      }
    }
    if (arm) scheduleDrain();
    if (kick) {
      fileQueue->async([weak = weak_from_this()] {
        if (auto s = weak.lock(); s && !s->closing) s->drain(DrainCause::backlog);
      });
    }
  }

  void scheduleDrain() {
    fileQueue->asyncAfter(drainPeriodSeconds, [weak = weak_from_this()] {
      if (auto s = weak.lock(); s && !s->closing) s->drain(DrainCause::period);
    });
  }

  // File queue: takes every pending record and writes it out. At the end of a period that
  // brought records the drain is due again one period later; a period without any parks it
  // until the next record arms it.
  void drain(DrainCause cause) {
    bool again = false;
    {
      std::lock_guard lock(pendingLock);
      batch.swap(pending);
      switch (cause) {
        case DrainCause::start:
          drainRuns = true;
          break;
        case DrainCause::period:
          again = drainScheduled = !batch.empty();
          break;
        case DrainCause::backlog:
          backlogQueued = false;
          break;
        case DrainCause::waiter:
          break;
      }
    }
    if (again) scheduleDrain();
    if (!batch.empty()) writeBatch();
    batch.clear();
    // A burst's buffers are not kept for good.
    if (batch.capacity() > kKeptBufferBytes) {
      batch.release();
      batch.reserve(kInitialBufferBytes);
    }
  }

  // File queue: every record to standard output in one write; the log lines to the file and,
  // through the main queue, to the list.
  void writeBatch() {
    outputBytes.clear();
    fileBytes.clear();
    fileEnds.clear();
    const bool mixed = batch.hasOutputOnly();
    batch.forEach([this, mixed](bool outputOnly, std::string_view bytes) {
      if (mixed) outputBytes.append(bytes);
      if (outputOnly) return;
      fileBytes.append(bytes);
      fileEnds.push_back(fileBytes.size());
    });
    standardOutput.write(mixed ? outputBytes : fileBytes);
    if (!fileEnds.empty()) {
      writeToFile(fileBytes, fileEnds);
      publish();
    }
    for (std::string* bytes : {&outputBytes, &fileBytes})
      if (bytes->capacity() > kKeptBufferBytes) std::string().swap(*bytes);
    if (fileEnds.capacity() > kKeptBufferBytes / 64) std::vector<std::size_t>().swap(fileEnds);
  }

  // Hands the batch's lines to the main queue for the list, in one task; only its newest 500
  // lines can matter there.
  void publish() {
    const std::size_t count = std::min(fileEnds.size(), kMaxListLines);
    std::vector<std::string> lines;
    lines.reserve(count);
    for (std::size_t i = fileEnds.size() - count; i < fileEnds.size(); ++i) {
      const std::size_t start = i == 0 ? 0 : fileEnds[i - 1];
      lines.emplace_back(fileBytes, start, fileEnds[i] - 1 - start);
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
  void writeToFile(std::string_view bytes, const std::vector<std::size_t>& lineEnds) {
    std::size_t first = 0;  // the first line not yet written
    std::size_t start = 0;  // where it starts in `bytes`
    while (first < lineEnds.size()) {
      std::size_t last = lineEnds.size() - 1;
      bool crossesLimit = false;
      if (const auto size = fileSize()) {
        std::uint64_t projected = *size;
        for (std::size_t i = first; i < lineEnds.size(); ++i) {
          if (fileOpen) projected += lineEnds[i] - (i == 0 ? 0 : lineEnds[i - 1]);
          if (projected > maxFileSize) {
            last = i;
            crossesLimit = true;
            break;
          }
        }
      }
      // A failed write (a full disk) loses these lines from the file, nothing else.
      if (fileOpen) writeAll(file.get(), bytes.data() + start, lineEnds[last] - start);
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

  // Opens the log file (emptied first when `truncate`) as the current file, under the number
  // the logger already has when it has one.
  void openLogFile(bool truncate) {
    const int flags = O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | (truncate ? O_TRUNC : 0);
    FileDescriptor fresh(::open(logFile.c_str(), flags, 0644));
    fileOpen = fresh.isOpen();
    if (!file) {
      if (!fresh) return;
      file = std::move(fresh);
      fileFd.store(file.get());
      return;
    }
    // Without a fresh file the number is kept on /dev/null: the signal path writes nothing
    // into the rotated file, and the number is never handed to another open meanwhile.
    if (!fresh) fresh.reset(::open("/dev/null", O_WRONLY | O_CLOEXEC));
    if (!fresh || !replaceKeepingNumber(fresh.get(), file.get())) fileOpen = false;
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
    std::error_code ignored;
    std::filesystem::create_directories(logDirectory, ignored);
    rotateIfNeeded();
    openLogFile(false);
    if (fileOpen) {
      const std::string header = sessionHeader(clock.wallNow());
      writeAll(file.get(), header.data(), header.size());
    }
  }

  void forceToDisk() {
    if (fileOpen) ::fsync(file.get());
  }
};

class DebugLogger::OrderedOutput final : public StandardOutput {
 public:
  explicit OrderedOutput(State& state) : state_(state) {}
  void write(std::string_view bytes) override {
    if (!bytes.empty()) state_.enqueue(true, bytes, {}, false);
  }

 private:
  State& state_;
};

DebugLogger::DebugLogger(Dispatch& dispatch, StandardOutput& standardOutput,
                         std::filesystem::path homeFolder, std::string localeIdentifier)
    : state_(std::make_shared<State>(dispatch, standardOutput,
                                     homeFolder / "Library" / "Logs" / "Brellow",
                                     usesTwelveHourClock(localeIdentifier))),
      orderedOutput_(std::make_unique<OrderedOutput>(*state_)) {
  // Making the queue starts no thread; its first task does.
  state_->fileQueue =
      dispatch.makeSerialQueue("com.brellow.logger.file", QualityOfService::utility);
  log("🚀 DebugLogger initialized (persistent logging enabled)");
  log("📁 Log directory: " + state_->logDirectory.string());
}

DebugLogger::~DebugLogger() {
  // What is still pending is written (the last lines of a run are the ones that explain its
  // end); then queued work finds the logger closed. A drain already running is waited for, so
  // nothing touches the dispatch or standard output once this returns. Before start() nothing
  // has run and nothing is written.
  State& s = *state_;
  if (s.started.load()) {
    s.fileQueue->sync([&s] {
      s.drain(State::DrainCause::waiter);
      s.closing.store(true);
    });
  }
  s.closing.store(true);
}

void DebugLogger::start() {
  State& s = *state_;
  std::lock_guard lock(s.startMutex);
  if (s.started.load()) return;
  s.fileQueue->sync([&s] {
    s.setupFileLogging();
    s.drain(State::DrainCause::start);
  });
  s.started.store(true);
}

void DebugLogger::log(std::string_view message) {
  State& s = *state_;
  s.enqueue(false, timePrefix(s.clock, s.twelveHour), message, true);
}

void DebugLogger::logCritical(std::string_view message) {
  State& s = *state_;
  if (!s.started.load()) start();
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
  if (!s.started.load()) start();
  s.fileQueue->sync([&] {
    s.drain(State::DrainCause::waiter);
    s.forceToDisk();
  });
}

StandardOutput& DebugLogger::orderedOutput() {
  return *orderedOutput_;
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
  SignalWriter toOutput(STDOUT_FILENO);
  SignalWriter toFile(fd);

  // Records still pending go first. The lock is only tried: the interrupted thread may hold it.
  // A second fatal signal finds the stash taken and leaves the buffer alone.
  bool taken = false;
  for (int attempt = 0; attempt < 10'000; ++attempt) {
    if (!s.pendingLock.try_lock()) continue;
    if (s.signalStash.empty()) {
      s.pending.swap(s.signalStash);  // swapping frees and allocates nothing
      taken = true;
    }
    s.pendingLock.unlock();
    break;
  }
  if (taken) {
    s.signalStash.forEach([&](bool outputOnly, std::string_view bytes) {
      toOutput.append(bytes);
      if (!outputOnly) toFile.append(bytes);
    });
  }

  // The time of day from the wall clock and the zone offset the ordinary path last saw.
  const std::int64_t local =
      wholeSeconds(s.clock.wallNow()) + gUtcOffsetSeconds.load(std::memory_order_relaxed);
  const int ofDay = static_cast<int>(((local % 86'400) + 86'400) % 86'400);
  char time[24];
  char* end = writeTimeOfDay(time, ofDay / 3600, ofDay / 60 % 60, ofDay % 60, s.twelveHour);
  std::size_t length = 0;
  while (message != nullptr && message[length] != '\0') ++length;
  for (SignalWriter* out : {&toOutput, &toFile}) {
    out->append("[");
    out->append(std::string_view(time, static_cast<std::size_t>(end - time)));
    out->append("] ");
    out->append(kCriticalMarker);
    out->append(std::string_view(message, length));
    out->append("\n");
    out->flush();
  }
  if (fd >= 0) ::fsync(fd);
}

}  // namespace brellow
