#pragma once

// The one logger of the system. Every line is stamped with the local time of day, kept in a
// list of the most recent 500 lines (main thread), echoed to standard output and appended to
// Library/Logs/Brellow/brellow.log in the home folder. A file over 2 MiB is rotated, keeping
// brellow.1.log (newest) to brellow.3.log (oldest).
//
// log() is meant for hot paths: the caller only formats the line and appends it to a pending
// buffer. A drain on the serial queue "com.brellow.logger.file" picks the buffer up every
// couple of milliseconds while lines flow, writes the batch to the file, echoes it to standard
// output and hands it to the main queue for the list, in one go per batch. After a quiet spell
// the drain parks; the next log() starts it again. logCritical() and flush() drain the buffer
// first, so they keep the order of everything logged before them.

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
  // How often the drain picks up pending lines while they flow.
  static constexpr double drainPeriodSeconds = 0.002;
  // How long the drain keeps ticking without a line before it parks.
  static constexpr double idleParkSeconds = 10.0;
  // A backlog this long is drained at once instead of waiting for the next tick.
  static constexpr std::size_t backlogKickLines = 65'536;

  DebugLogger(Dispatch& dispatch, StandardOutput& standardOutput, std::filesystem::path homeFolder,
              std::string localeIdentifier = "en_US");
  ~DebugLogger();
  DebugLogger(const DebugLogger&) = delete;
  DebugLogger& operator=(const DebugLogger&) = delete;

  // Any thread; returns at once, before the line reaches the file, standard output or the list.
  void log(std::string_view message);
  // Any thread except the file queue; returns once the line (and every line logged before it)
  // is in the file and the file is on disk. Critical lines are not kept in the list.
  void logCritical(std::string_view message);
  // Waits until every line logged so far is written, then forces the file to disk.
  void flush();

  // The most recent lines, oldest first, at most 500. Main thread only.
  const Observable<std::vector<std::string>>& logs() const;
  const std::filesystem::path& logDirectory() const;
  std::filesystem::path logFilePath() const;

  // For signal handlers: writes "[time] 🚨 CRITICAL: <message>" (after any lines still pending)
  // to standard output and to the current log file, then forces the file to disk. Uses only
  // descriptors opened in advance and write/fsync: takes no lock and allocates nothing.
  void logCriticalFromSignal(const char* message) noexcept;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace brellow
