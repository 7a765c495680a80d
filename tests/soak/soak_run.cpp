/*
 * Runs a seeded user against the application until the simulated hours are over, and turns the
 * first broken rule into a failure report. Each turn takes one step from the user, records it in
 * the digest and the short history, and then puts it to the invariants. Between steps, when an
 * interval has passed, a restore round ends the faults, brings the windows back and compares a
 * resource sample with earlier ones. The run goes by the dispatcher's virtual time; the steady
 * clock only measures how long it really took.
 */
#include "soak/soak_run.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <deque>

#include "platform/sim/model/session_file.h"
#include "soak/soak_invariants.h"
#include "soak/soak_restore.h"
#include "soak/soak_user.h"

namespace brellow::soak {

namespace {

constexpr std::size_t kKeptSteps = 25;
// Memory may grow while the thumbnail cache fills to its bound; after the second hour the heap
// at a quiet moment must stay within this of the highest seen by then.
constexpr std::size_t kHeapAllowance = 16u << 20;

// Cuts the milliseconds off rather than rounding them: 3725.5 seconds gives 01:02:05.500.
std::string clockText(double seconds) {
  const auto whole = static_cast<long long>(seconds);
  char text[48];
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld.%03d", whole / 3600, whole / 60 % 60,
                whole % 60, static_cast<int>((seconds - std::floor(seconds)) * 1000));
  return text;
}

// The closing newline marks where a text ends, so "ab" then "c" gives a different digest from "a"
// then "bc".
void mix(std::uint64_t& digest, const std::string& text) {
  for (unsigned char c : text) digest = (digest ^ c) * 0x100000001b3ull;
  digest = (digest ^ '\n') * 0x100000001b3ull;
}

}  // namespace

SoakReport runSoak(const SoakOptions& options, StandardOutput& out) {
  SoakReport report;
  const auto wallStart = std::chrono::steady_clock::now();
  const auto loaded = loadSessionFile(options.sessionFile);
  if (!loaded.config) {
    report.failure = loaded.error;
    out.writeLine("soak: " + loaded.error);
    return report;
  }
  SoakWorld world(*loaded.config);
  world.launch();
  SoakUser user(world, options.seed);
  SoakInvariants invariants(world);
  std::deque<std::string> lastSteps;
  report.digest = 0xcbf29ce484222325ull;
  const double end = options.hours * 3600;
  double nextRestore = options.restoreEveryHours * 3600;
  std::size_t heapHigh = 0;

  // Only reports; the caller must still stop the run.
  auto fail = [&](const std::string& what) {
    report.failure = "step " + std::to_string(report.steps) + " at " +
                     clockText(world.dispatch.now()) + ": " + what;
    out.writeLine("soak: FAILED at " + report.failure);
    out.writeLine("soak: the last steps:");
    for (const std::string& s : lastSteps) out.writeLine("  " + s);
    out.writeLine("soak: the last lines the application wrote:");
    for (const std::string& line : world.output.lastLines()) out.writeLine("  | " + line);
    char replay[160];
    // Rounds the time up to a tenth of an hour, so the replay lasts at least until the failure:
    // 4000 s gives 12 tenths, 1.2 hours or 4320 s.
    std::snprintf(replay, sizeof replay, "soak: replay with: brellow-soak --seed %llu --hours %g",
                  static_cast<unsigned long long>(options.seed),
                  std::ceil(world.dispatch.now() / 360) / 10);
    out.writeLine(replay);
  };
  // The line carries the virtual time, so a change in timing alone changes the digest.
  auto record = [&](const std::string& text) {
    const std::string line = clockText(world.dispatch.now()) + " " + text;
    mix(report.digest, line);
    lastSteps.push_back(line);
    if (lastSteps.size() > kKeptSteps) lastSteps.pop_front();
    if (options.printSteps) out.writeLine(line);
  };

  auto restoreRound = [&]() -> bool {
    const std::string ended = user.endAllFaults();
    record("bring everything back" + (ended.empty() ? "" : " (ends " + ended + ")"));
    const RestoreOutcome restored = restoreEverything(world);
    ++report.restoreRounds;
    report.unhidden += restored.unhidden;
    report.unminimized += restored.unminimized;
    if (restored.failure) {
      fail(*restored.failure);
      return false;
    }
    // A click on a running application's Dock icon may reopen a window.
    SoakStep restoreStep{"restore"};
    for (const SimApplicationState& a : world.session.runningApplications()) {
      restoreStep.mayOpenWindowsOf.insert(a.pid);
    }
    if (auto failure = invariants.afterStep(restoreStep)) {
      fail(*failure);
      return false;
    }
    const SoakResources now = sampleResources(world);
    report.hourly.push_back(now);
    out.writeLine("soak: " + clockText(world.dispatch.now()) + " " + std::to_string(report.steps) +
                  " steps, " + std::to_string(invariants.windowCount()) + " windows, restored " +
                  std::to_string(restored.unhidden) + " hidden applications and " +
                  std::to_string(restored.unminimized) + " minimized windows; " + now.describe());
    // Compared with the first sample, not the previous one, so slow growth adds up: with 10 tasks
    // at first and 3 more each round, 19 exceeds the limit of 18 in the fourth sample.
    if (report.hourly.size() > 1) {
      if (auto grew = growthBeyond(report.hourly.front(), now)) {
        fail("since the first hour, " + *grew);
        return false;
      }
    }
    // The first two samples set the high mark, which later ones never raise. A heap of 0 means
    // unknown and is not judged.
    if (report.hourly.size() <= 2) {
      heapHigh = std::max(heapHigh, now.heapBytes);
    } else if (now.heapBytes && now.heapBytes > heapHigh + kHeapAllowance) {
      fail("the heap grew from " + std::to_string(heapHigh / 1024) + " KiB to " +
           std::to_string(now.heapBytes / 1024) + " KiB");
      return false;
    }
    return true;
  };

  bool failed = false;
  while (world.dispatch.now() < end) {
    if (world.dispatch.now() >= nextRestore) {
      // Counted from the planned time, not from now, so a long step does not shift the later
      // rounds.
      nextRestore += options.restoreEveryHours * 3600;
      if (!restoreRound()) {
        failed = true;
        break;
      }
      continue;
    }
    const SoakStep step = user.next();
    ++report.steps;
    record(step.text);
    if (options.afterStep) options.afterStep(world, report.steps);
    report.peakPendingTasks = std::max(report.peakPendingTasks, world.dispatch.pendingTaskCount());
    if (auto failure = invariants.afterStep(step)) {
      fail(*failure);
      failed = true;
      break;
    }
  }
  // Skipped after a failure, since a second one would overwrite the first in the report.
  if (!failed) failed = !restoreRound();

  report.passed = !failed;
  report.simulatedSeconds = world.dispatch.now();
  report.logRotations = invariants.logRotations();
  report.logLines = world.output.lineCount();
  report.wallSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  return report;
}

}  // namespace brellow::soak
