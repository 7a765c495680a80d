/*
 * Leaves a last record in the log when the process dies, by two routes that share one logger
 * pointer. An uncaught exception arrives through std::terminate, where the code can allocate,
 * demangle and walk the stack; it ends in abort, whose SIGABRT then takes the signal route as
 * well. That route formats its message in a fixed stack buffer. While the pointer is null, both
 * skip logging and still end the process.
 */
#include "app/crash_handlers.h"

#include <cxxabi.h>
#include <execinfo.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <exception>
#include <memory>
#include <typeinfo>

#include "diagnostics/debug_logger.h"

namespace brellow {

namespace {

constexpr std::size_t kStackLinesLogged = 10;

// Atomic because a signal can interrupt any thread and read this while a logger is being attached
// or detached.
std::atomic<DebugLogger*> gLogger{nullptr};

std::string demangle(const char* mangled) {
  int status = 0;
  // The demangler returns a malloc'd buffer that the caller must free, or null on failure, when
  // the mangled name is used instead.
  std::unique_ptr<char, void (*)(void*)> readable(
      abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  return status == 0 && readable ? std::string(readable.get()) : std::string(mangled);
}

std::vector<std::string> currentStack() {
  void* frames[64];
  const int count = ::backtrace(frames, 64);
  // One malloc'd block holds the pointer array and its strings, so a single free is enough; on
  // null the stack comes back empty.
  std::unique_ptr<char*, void (*)(void*)> symbols(::backtrace_symbols(frames, count), std::free);
  std::vector<std::string> stack;
  if (symbols) stack.assign(symbols.get(), symbols.get() + count);
  return stack;
}

[[noreturn]] void onUncaughtException() {
  std::set_terminate(nullptr);  // a second failure in here ends the process at once
  try {
    if (DebugLogger* logger = gLogger.load()) {
      std::string name = "unknown";
      std::optional<std::string> reason;
      if (std::exception_ptr current = std::current_exception()) {
        if (const std::type_info* type = abi::__cxa_current_exception_type())
          name = demangle(type->name());
        try {
          // Rethrowing gives access to what(); a thrown int, say, lands in the catch-all and
          // leaves the reason empty.
          std::rethrow_exception(current);
        } catch (const std::exception& e) {
          reason = e.what();
        } catch (...) {
        }
      }
      for (const std::string& line : uncaughtExceptionLines(name, reason, currentStack()))
        logger->logCritical(line);
      logger->flush();
    }
  } catch (...) {
  }
  std::abort();  // recorded by the SIGABRT handler
}

// Writes the decimal digits of a non-negative number; returns the end.
char* writeDecimal(char* out, int value) {
  char digits[12];
  int count = 0;
  do {
    // Digits come out lowest first: 10 is stored as '0', '1' and copied back in reverse.
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value > 0);
  while (count > 0) *out++ = digits[--count];
  return out;
}

// Signal context: only async-signal-safe calls from here on.
void onFatalSignal(int signal) {
  static constexpr char kPrefix[] = "Fatal signal received: ";
  char message[sizeof kPrefix + 12];
  char* end = std::copy(kPrefix, kPrefix + sizeof kPrefix - 1, message);
  *writeDecimal(end, signal) = '\0';
  if (DebugLogger* logger = gLogger.load()) logger->logCriticalFromSignal(message);

  struct sigaction defaults {};
  defaults.sa_handler = SIG_DFL;
  sigemptyset(&defaults.sa_mask);
  ::sigaction(signal, &defaults, nullptr);
  ::raise(signal);
}

}  // namespace

CrashHandlers::CrashHandlers(DebugLogger& logger) : logger_(logger) {
  gLogger.store(&logger);
  std::set_terminate(onUncaughtException);

  struct sigaction action {};
  action.sa_handler = onFatalSignal;
  sigemptyset(&action.sa_mask);
  // SA_NODEFER keeps the signal unblocked in its own handler, so the raise there acts at once;
  // SA_RESETHAND makes a second fault of the same kind end the process instead of recursing.
  action.sa_flags = SA_ONSTACK | SA_RESETHAND | SA_NODEFER;
  for (int signal : kFatalSignals) ::sigaction(signal, &action, nullptr);
}

CrashHandlers::~CrashHandlers() {
  // Only this installation's logger: a newer one stays.
  DebugLogger* expected = &logger_;
  gLogger.compare_exchange_strong(expected, nullptr);
}

std::vector<std::string> uncaughtExceptionLines(std::string_view name,
                                                std::optional<std::string_view> reason,
                                                const std::vector<std::string>& stack) {
  std::string stackLine = "Stack: ";
  const std::size_t shown = std::min(stack.size(), kStackLinesLogged);
  for (std::size_t i = 0; i < shown; ++i) {
    if (i > 0) stackLine.push_back('\n');
    stackLine.append(stack[i]);
  }
  return {"Uncaught exception: " + std::string(name),
          "Reason: " + std::string(reason.value_or("unknown")), std::move(stackLine)};
}

}  // namespace brellow
