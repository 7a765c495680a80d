#pragma once

// The crash handlers: an uncaught C++ exception and the fatal signals leave a last record in
// the log file before the process ends. They do not try to keep the process alive.

#include <csignal>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/signal_stack.h"

namespace brellow {

class DebugLogger;

// The signals given a handler, in the order they are installed.
inline constexpr int kFatalSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGTRAP};

// The crash handlers, recording into `logger` for as long as the object lives. Creating it
// installs the uncaught-exception handler, then one handler for the fatal signals:
//  - Uncaught exception: logs critically "Uncaught exception: <type>", "Reason: <what()>" and
//    "Stack: <first ten frames>", flushes, then aborts (which the SIGABRT handler records).
//  - Fatal signal: logs critically "Fatal signal received: <number>" from signal context,
//    restores the default action and raises the signal again.
// The handlers run on an alternate signal stack (this thread's, set up here; the dispatch's
// threads have their own), so a stack overflow can still be recorded.
//
// Destroying it detaches the logger, which may then go: the handlers stay installed, and a
// failure after that ends the process by its signal without a record. Main thread.
class CrashHandlers {
 public:
  explicit CrashHandlers(DebugLogger& logger);
  ~CrashHandlers();
  CrashHandlers(const CrashHandlers&) = delete;
  CrashHandlers& operator=(const CrashHandlers&) = delete;

 private:
  DebugLogger& logger_;
  ThreadSignalStack signalStack_;
};

// The three critical lines for an uncaught exception: its name, its reason ("unknown" when it
// has none) and the first ten stack entries joined by line feeds.
std::vector<std::string> uncaughtExceptionLines(std::string_view name,
                                                std::optional<std::string_view> reason,
                                                const std::vector<std::string>& stack);

}  // namespace brellow
