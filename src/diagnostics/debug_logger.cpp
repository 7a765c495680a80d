#include "diagnostics/debug_logger.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <iterator>
#include <mutex>
#include <optional>
#include <utility>

#include "base/file_io.h"
#include "base/system_calls.h"
#include "diagnostics/log_record_buffer.h"
#include "diagnostics/log_time_stamp.h"

namespace brellow {

namespace {

constexpr std::size_t kMaxListLines = 500;
// Buffers larger than this after a burst are given back once it has been written.
constexpr std::size_t kKeptBufferBytes = 256 * 1024;
// Room for a few dozen lines before the pending buffer first grows.
constexpr std::size_t kInitialBufferBytes = 8 * 1024;
constexpr std::string_view kCriticalMarker = "🚨 CRITICAL: ";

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
  LogRecordBuffer pending;

  alignas(64) Dispatch& dispatch;
  StandardOutput& standardOutput;
  const std::filesystem::path logDirectory;
  const std::filesystem::path logFile;
  std::shared_ptr<DispatchQueue> fileQueue;
  Observable<std::vector<std::string>> logs;  // main thread
  std::atomic<bool> closing{false};
  std::mutex startMutex;
  std::atomic<bool> started{false};  // start() has run

  alignas(64) LogRecordBuffer signalStash;  // records taken by the signal path; never freed there

  // File queue only.
  LogRecordBuffer batch;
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
      const std::string header = logSessionHeader(clock.wallNow());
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
  s.enqueue(false, logTimePrefix(s.clock, s.twelveHour), message, true);
}

void DebugLogger::logCritical(std::string_view message) {
  State& s = *state_;
  if (!s.started.load()) start();
  const std::string_view prefix = logTimePrefix(s.clock, s.twelveHour);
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

  char stamp[kLogTimePrefixSize];
  const char* end = writeLogTimePrefixFromSignal(stamp, s.clock.wallNow(), s.twelveHour);
  std::size_t length = 0;
  while (message != nullptr && message[length] != '\0') ++length;
  for (SignalWriter* out : {&toOutput, &toFile}) {
    out->append(std::string_view(stamp, static_cast<std::size_t>(end - stamp)));
    out->append(kCriticalMarker);
    out->append(std::string_view(message, length));
    out->append("\n");
    out->flush();
  }
  if (fd >= 0) ::fsync(fd);
}

}  // namespace brellow
