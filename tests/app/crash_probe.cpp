// A process that installs the crash handlers, logs a line and then fails the way its second
// argument says: "segv" (writes through a null pointer), "abort", "throw" (an uncaught
// std::runtime_error), "overflow" (a stack overflow on the main thread) or "worker-overflow"
// (a stack overflow on a thread of the dispatch). The first argument is the home folder for
// its log.

#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "app/crash_handlers.h"
#include "base/real_dispatch.h"
#include "diagnostics/debug_logger.h"
#include "platform/posix/process_standard_output.h"
#include "platform/standard_output.h"

namespace {

// The undefined-behaviour checker would stop the process before the fault happens.
__attribute__((no_sanitize("undefined"), noinline)) void writeThroughNull() {
  volatile int* volatile target = nullptr;
  *target = 42;
}

// Recursion until the stack runs out; the frame is kept large and live so the optimizer cannot
// flatten it, and the flag (never cleared) hides from the compiler that it never ends.
volatile bool gKeepRecursing = true;

__attribute__((no_sanitize("undefined"), noinline)) int recurseForever(int depth) {
  if (!gKeepRecursing) return depth;
  volatile char frame[512];
  frame[depth % sizeof frame] = static_cast<char>(depth);
  return recurseForever(depth + 1) + frame[(depth + 1) % sizeof frame];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const rlimit noCoreFiles{0, 0};
  ::setrlimit(RLIMIT_CORE, &noCoreFiles);

  auto* dispatch = new brellow::RealDispatch();  // both live until the process ends
  auto* output = new brellow::ProcessStandardOutput();
  auto* logger = new brellow::DebugLogger(*dispatch, *output, argv[1]);
  logger->start();
  new brellow::CrashHandlers(*logger);  // installed until the process ends
  logger->log("🧪 about to fail");

  const std::string_view mode = argv[2];
  if (mode == "segv") writeThroughNull();
  if (mode == "abort") std::abort();
  // The other fatal signals, as the hardware or the system would send them.
  if (mode == "bus") ::raise(SIGBUS);
  if (mode == "fpe") ::raise(SIGFPE);
  if (mode == "ill") ::raise(SIGILL);
  if (mode == "trap") ::raise(SIGTRAP);
  if (mode == "throw") throw std::runtime_error("probe failure");
  if (mode == "overflow") return recurseForever(0);
  if (mode == "worker-overflow") {
    dispatch->global(brellow::QualityOfService::utility).async([] { recurseForever(0); });
    dispatch->mainLoop().runFor(30);
  }
  return 3;
}
