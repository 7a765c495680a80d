#pragma once

// The crash handlers: an uncaught C++ exception and the fatal signals leave a last record in
// the log file before the process ends. They do not try to keep the process alive.

#include <csignal>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brellow {

class DebugLogger;

// The signals given a handler, in the order they are installed.
inline constexpr int kFatalSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGTRAP};

// Installs the uncaught-exception handler, then one handler for the fatal signals. The logger
// must live until the process ends.
//  - Uncaught exception: logs critically "Uncaught exception: <type>", "Reason: <what()>" and
//    "Stack: <first ten frames>", flushes, then aborts (which the SIGABRT handler records).
//  - Fatal signal: logs critically "Fatal signal received: <number>" from signal context,
//    restores the default action and raises the signal again.
// The handlers run on an alternate stack installed for the calling thread, so a stack
// overflow on that thread can still be recorded.
void installCrashHandlers(DebugLogger& logger);

// The three critical lines for an uncaught exception: its name, its reason ("unknown" when it
// has none) and the first ten stack entries joined by line feeds.
std::vector<std::string> uncaughtExceptionLines(std::string_view name,
                                                std::optional<std::string_view> reason,
                                                const std::vector<std::string>& stack);

}  // namespace brellow
