// A process that installs the crash handlers, logs a line and then fails the way its second
// argument says: "segv" (writes through a null pointer), "abort" or "throw" (an uncaught
// std::runtime_error). The first argument is the home folder for its log.

#include <sys/resource.h>

#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "app/crash_handlers.h"
#include "base/real_dispatch.h"
#include "diagnostics/debug_logger.h"
#include "platform/standard_output.h"

namespace {

// The undefined-behaviour checker would stop the process before the fault happens.
__attribute__((no_sanitize("undefined"), noinline)) void writeThroughNull() {
  volatile int* volatile target = nullptr;
  *target = 42;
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
  brellow::installCrashHandlers(*logger);
  logger->log("🧪 about to fail");

  const std::string_view mode = argv[2];
  if (mode == "segv") writeThroughNull();
  if (mode == "abort") std::abort();
  if (mode == "throw") throw std::runtime_error("probe failure");
  return 3;
}
