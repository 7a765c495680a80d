// brellow-soak: the application on the default session under a seeded random user for hours of
// simulated time, with its invariants checked after every step. Exit status 0 when every
// invariant held, 1 when one broke (the run prints the step and how to replay it), 2 for a
// bad command line.
//
//   brellow-soak [--seed N] [--hours H] [--session FILE] [--print-steps]

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/posix/process_standard_output.h"
#include "platform/standard_output.h"
#include "soak/soak_run.h"

namespace {

int usage(const char* problem) {
  std::fprintf(stderr,
               "brellow-soak: %s\nusage: brellow-soak [--seed N] [--hours H] [--session FILE] "
               "[--print-steps]\n",
               problem);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  brellow::soak::SoakOptions options;
  options.sessionFile = BRELLOW_SOURCE_DIR "/sessions/default.json";
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    try {
      if (arg == "--seed" && hasValue) {
        options.seed = std::stoull(argv[++i]);
      } else if (arg == "--hours" && hasValue) {
        options.hours = std::stod(argv[++i]);
        if (!(options.hours > 0)) return usage("--hours wants a positive number");
      } else if (arg == "--session" && hasValue) {
        options.sessionFile = argv[++i];
      } else if (arg == "--print-steps") {
        options.printSteps = true;
      } else {
        return usage(("unknown or incomplete option " + arg).c_str());
      }
    } catch (const std::exception&) {
      return usage(("not a number after " + arg).c_str());
    }
  }

  brellow::ProcessStandardOutput out;
  const brellow::soak::SoakReport report = brellow::soak::runSoak(options, out);
  char summary[512];
  std::snprintf(summary, sizeof summary,
                "soak: seed %llu %s: %llu steps in %.1f simulated hours (%.0f s of wall time), "
                "%d restore rounds (%d applications unhidden, %d windows unminimized), "
                "%llu log lines, %d log rotations, at most %zu queued tasks; digest %016llx",
                static_cast<unsigned long long>(options.seed), report.passed ? "passed" : "FAILED",
                static_cast<unsigned long long>(report.steps), report.simulatedSeconds / 3600,
                report.wallSeconds, report.restoreRounds, report.unhidden, report.unminimized,
                static_cast<unsigned long long>(report.logLines), report.logRotations,
                report.peakPendingTasks, static_cast<unsigned long long>(report.digest));
  out.writeLine(summary);
  return report.passed ? 0 : 1;
}
