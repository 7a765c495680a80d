#pragma once

// For the benchmarks that separate our own work from the simulated session's: the seams the
// session answers most (accessibility, the window server, the workspace) wrapped so that the
// time spent inside them is added up, wall and processor time of the calling thread, from any
// thread. "Ours" is then the whole minus what the session spent answering.

#include <malloc.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <string>

#include "platform/accessibility.h"
#include "platform/platform.h"
#include "platform/window_server.h"
#include "platform/workspace.h"

namespace brellow::bench {

using Clock = std::chrono::steady_clock;

inline double threadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

inline double processCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Wall-clock and processor time, in seconds.
struct Elapsed {
  double wall = 0;
  double cpu = 0;
  Elapsed& operator+=(const Elapsed& o) {
    wall += o.wall;
    cpu += o.cpu;
    return *this;
  }
  Elapsed operator-(const Elapsed& o) const { return {wall - o.wall, cpu - o.cpu}; }
};

// This thread's processor time, or with `process` the whole process's (every thread).
class Stopwatch {
 public:
  explicit Stopwatch(bool process = false)
      : process_(process), cpu_(process ? processCpuSeconds() : threadCpuSeconds()) {}
  Elapsed elapsed() const {
    const double cpu = process_ ? processCpuSeconds() : threadCpuSeconds();
    return {std::chrono::duration<double>(Clock::now() - wall_).count(), cpu - cpu_};
  }

 private:
  bool process_;
  Clock::time_point wall_ = Clock::now();
  double cpu_;
};

// Time added up from any thread.
class TimeSum {
 public:
  void add(const Elapsed& e) {
    wallNs_ += static_cast<std::int64_t>(e.wall * 1e9);
    cpuNs_ += static_cast<std::int64_t>(e.cpu * 1e9);
  }
  Elapsed total() const { return {wallNs_.load() * 1e-9, cpuNs_.load() * 1e-9}; }
  void reset() {
    wallNs_ = 0;
    cpuNs_ = 0;
  }

 private:
  std::atomic<std::int64_t> wallNs_{0};
  std::atomic<std::int64_t> cpuNs_{0};
};

// Runs `call`, adding its time to `sum`.
template <class Call>
auto timed(TimeSum& sum, Call&& call) {
  const Stopwatch watch;
  struct Add {
    TimeSum& sum;
    const Stopwatch& watch;
    ~Add() { sum.add(watch.elapsed()); }
  } add{sum, watch};
  return call();
}

class TimedAccessibility final : public Accessibility {
 public:
  TimedAccessibility(Accessibility& inner, TimeSum& sum) : inner_(inner), sum_(sum) {}
  bool isProcessTrusted() override {
    return timed(sum_, [&] { return inner_.isProcessTrusted(); });
  }
  bool isProcessTrustedWithPrompt() override {
    return timed(sum_, [&] { return inner_.isProcessTrustedWithPrompt(); });
  }
  AXUIElementRef createApplication(pid_t pid) override {
    return timed(sum_, [&] { return inner_.createApplication(pid); });
  }
  AXCopyResult copyAttributeValue(const AXUIElementRef& element,
                                  std::string_view attribute) override {
    return timed(sum_, [&] { return inner_.copyAttributeValue(element, attribute); });
  }
  AXError setAttributeValue(const AXUIElementRef& element, std::string_view attribute,
                            const AXValue& value) override {
    return timed(sum_, [&] { return inner_.setAttributeValue(element, attribute, value); });
  }
  AXError performAction(const AXUIElementRef& element, std::string_view action) override {
    return timed(sum_, [&] { return inner_.performAction(element, action); });
  }
  AXError getWindow(const AXUIElementRef& element, std::uint32_t& windowId) override {
    return timed(sum_, [&] { return inner_.getWindow(element, windowId); });
  }

 private:
  Accessibility& inner_;
  TimeSum& sum_;
};

class TimedWindowServer final : public WindowServer {
 public:
  TimedWindowServer(WindowServer& inner, TimeSum& sum) : inner_(inner), sum_(sum) {}
  CFDictionaryList copyWindowInfo(std::uint32_t option, std::uint32_t relativeTo) override {
    return timed(sum_, [&] { return inner_.copyWindowInfo(option, relativeTo); });
  }
  std::int32_t mainConnectionID() override { return inner_.mainConnectionID(); }
  std::optional<std::vector<ImageRef>> hwCaptureWindowList(std::int32_t connection,
                                                           std::uint32_t windowId,
                                                           std::uint32_t options) override {
    return timed(captures,
                 [&] { return inner_.hwCaptureWindowList(connection, windowId, options); });
  }
  ImageRef createWindowListImage(const GlobalRect& frame, std::uint32_t listOption,
                                 std::uint32_t windowId, std::uint32_t imageOption) override {
    return timed(captures, [&] {
      return inner_.createWindowListImage(frame, listOption, windowId, imageOption);
    });
  }
  ImageRef captureWindowImage(std::uint32_t windowId, int width, int height) override {
    return timed(captures, [&] { return inner_.captureWindowImage(windowId, width, height); });
  }
  bool preflightScreenCaptureAccess() override { return inner_.preflightScreenCaptureAccess(); }
  bool requestScreenCaptureAccess() override { return inner_.requestScreenCaptureAccess(); }

  // The captures apart: the window server drawing windows (and, in the session, copying them).
  TimeSum captures;

 private:
  WindowServer& inner_;
  TimeSum& sum_;
};

class TimedWorkspace final : public Workspace {
 public:
  TimedWorkspace(Workspace& inner, TimeSum& sum) : inner_(inner), sum_(sum) {}
  std::vector<RunningApplicationRef> runningApplications() override {
    return timed(sum_, [&] { return inner_.runningApplications(); });
  }
  std::vector<RunningApplicationRef> runningApplications(const std::string& bundleId) override {
    return timed(sum_, [&] { return inner_.runningApplications(bundleId); });
  }
  RunningApplicationRef runningApplication(pid_t pid) override {
    return timed(sum_, [&] { return inner_.runningApplication(pid); });
  }
  RunningApplicationRef frontmostApplication() override {
    return timed(sum_, [&] { return inner_.frontmostApplication(); });
  }
  void openApplication(const std::string& path, bool activates) override {
    timed(sum_, [&] { inner_.openApplication(path, activates); });
  }
  bool openURL(const std::string& url) override {
    return timed(sum_, [&] { return inner_.openURL(url); });
  }
  std::optional<std::string> urlForApplication(const std::string& bundleId) override {
    return timed(sum_, [&] { return inner_.urlForApplication(bundleId); });
  }
  std::optional<std::string> bundleIdentifierAtPath(const std::string& path) override {
    return timed(sum_, [&] { return inner_.bundleIdentifierAtPath(path); });
  }
  std::optional<std::string> bundleInfoString(const std::string& path,
                                              const std::string& key) override {
    return timed(sum_, [&] { return inner_.bundleInfoString(path, key); });
  }
  ImageRef iconForFile(const std::string& path) override {
    return timed(sum_, [&] { return inner_.iconForFile(path); });
  }
  std::optional<std::string> downloadsFolderPath() override {
    return timed(sum_, [&] { return inner_.downloadsFolderPath(); });
  }

 private:
  Workspace& inner_;
  TimeSum& sum_;
};

// The session's seams behind the timing wrappers.
struct TimedSeams {
  TimedSeams(Accessibility& ax, WindowServer& server, Workspace& workspace)
      : accessibility(ax, session), windowServer(server, session), workspace(workspace, session) {}
  TimeSum session;  // accessibility, window lists and the workspace
  TimedAccessibility accessibility;
  TimedWindowServer windowServer;  // its captures counted apart, in windowServer.captures
  TimedWorkspace workspace;

  // What the session spent answering: its queries and its captures.
  Elapsed total() const {
    Elapsed e = session.total();
    e += windowServer.captures.total();
    return e;
  }
  void reset() {
    session.reset();
    windowServer.captures.reset();
  }

  // `p` with these seams in place of the session's own.
  Platform wrap(const Platform& p) {
    return Platform{.dispatch = p.dispatch,
                    .notifications = p.notifications,
                    .standardOutput = p.standardOutput,
                    .userDefaults = p.userDefaults,
                    .loginItems = p.loginItems,
                    .distributedNotifications = p.distributedNotifications,
                    .accessibility = accessibility,
                    .homeFolder = p.homeFolder,
                    .localeIdentifier = p.localeIdentifier,
                    .eventTaps = p.eventTaps,
                    .windowServer = windowServer,
                    .workspace = workspace,
                    .screens = p.screens,
                    .dynamicLibraries = p.dynamicLibraries,
                    .processManager = p.processManager,
                    .floatingWindows = p.floatingWindows,
                    .eventMonitors = p.eventMonitors,
                    .dialogs = p.dialogs,
                    .currentApplication = p.currentApplication,
                    .webTransfer = p.webTransfer,
                    .statusBar = p.statusBar,
                    .textMetrics = p.textMetrics};
  }
};

// ---- Memory.

// The heap in use (glibc: small blocks in use and mapped large blocks).
inline std::size_t heapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

// A line of /proc/self/status in kB ("VmRSS", "VmHWM"), in bytes.
inline std::size_t procStatusBytes(const std::string& key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(key + ":", 0) == 0) return std::stoull(line.substr(key.size() + 1)) * 1024;
  }
  return 0;
}
inline std::size_t residentBytes() {
  return procStatusBytes("VmRSS");
}
// The resident high-water mark since the last resetPeakResident().
inline std::size_t peakResidentBytes() {
  return procStatusBytes("VmHWM");
}
// Starts the high-water mark again at what is resident now (Linux: clear_refs 5).
inline void resetPeakResident() {
  malloc_trim(0);
  std::ofstream("/proc/self/clear_refs") << "5";
}

}  // namespace brellow::bench
