#pragma once

// The one logger of the system. Every line is stamped with the local time of day, kept in a
// list of the most recent 500 lines (main thread), echoed to standard output and appended to
// Library/Logs/Brellow/brellow.log in the home folder. A file over 2 MiB is rotated, keeping
// brellow.1.log (newest) to brellow.3.log (oldest).
//
// log() is meant for hot paths: the caller only formats the line into a pending buffer; it
// neither signals a thread nor makes a system call, except the first line after a quiet spell,
// which arms the drain once. The drain runs on the serial queue "com.brellow.logger.file" one
// drain period after it was armed, writes the whole batch to standard output and the file and
// hands it to the main queue for the list. While lines keep coming it runs again one period
// later; the first period without a line parks it. At rest nothing wakes.
//
// Construction starts nothing: lines are kept until start() opens the file and lets the drain
// run. logCritical() and flush() start the logger themselves when start() has not come yet,
// since both promise the line is on disk. Both write through the pending buffer first, so
// they keep the order of everything logged before them.
//
// orderedOutput() is a StandardOutput whose writes take the same road as log lines, to
// standard output only: text printed through it keeps its order with the log lines.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/dispatch.h"
#include "base/observable.h"
#include "platform/standard_output.h"

namespace brellow {

class DebugLogger {
 public:
  // A log file larger than this is rotated, right after the line that took it past.
  static constexpr std::uint64_t maxFileSize = 2'097'152;
  static constexpr int maxRotatedFiles = 3;
  // How long the drain lets lines gather before it writes them: every line reaches the file
  // within one period (plus the write itself), and a steady flow wakes the drain at most once
  // per period.
  static constexpr double drainPeriodSeconds = 0.05;
  // Pending text this long is drained at once instead of waiting for the period to end: a
  // burst then reuses two warm buffers instead of growing one.
  static constexpr std::size_t backlogKickBytes = 64 * 1024;

  // Resolves the log folder and logs the two lines that describe the logger; starts nothing.
  DebugLogger(Dispatch& dispatch, StandardOutput& standardOutput, std::filesystem::path homeFolder,
              std::string localeIdentifier = "en_US");
  // A started logger writes what is still pending first (without forcing it to disk).
  ~DebugLogger();
  DebugLogger(const DebugLogger&) = delete;
  DebugLogger& operator=(const DebugLogger&) = delete;

  // Creates the log folder, opens the file (rotating one left oversized by the previous run),
  // writes the run's header and then every line logged so far, in order; from then on the
  // drain runs. Returns once that is done. Any thread except the file queue; later calls do
  // nothing.
  void start();

  // Any thread; returns at once, before the line reaches the file, standard output or the list.
  void log(std::string_view message);
  // Any thread except the file queue; returns once the line (and every line logged before it)
  // is in the file and the file is on disk. Critical lines are not kept in the list.
  void logCritical(std::string_view message);
  // Waits until every line logged so far is written, then forces the file to disk.
  void flush();

  // Standard output in order with the log lines: bytes written here (callers add their own
  // line feeds) go to standard output after every line logged before them and before every
  // line logged after them; never to the file or the list. Any thread; lives as long as the
  // logger.
  StandardOutput& orderedOutput();

  // The most recent lines, oldest first, at most 500. Main thread only.
  const Observable<std::vector<std::string>>& logs() const;
  const std::filesystem::path& logDirectory() const;
  std::filesystem::path logFilePath() const;

  // For signal handlers: writes "[time] 🚨 CRITICAL: <message>" (after anything still
  // pending) to standard output and, once the logger has started, to the current log file,
  // then forces the file to disk. Uses only the descriptor opened by start(), whose number
  // stays the same for the logger's life, and write/fsync: takes no lock and allocates nothing.
  void logCriticalFromSignal(const char* message) noexcept;

 private:
  struct State;
  class OrderedOutput;
  std::shared_ptr<State> state_;
  std::unique_ptr<OrderedOutput> orderedOutput_;
};

}  // namespace brellow
