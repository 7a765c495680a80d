#pragma once

// A simulated session with a preview state manager of its own and, on request, a bar model on
// it, on the virtual clock. The recording delegate takes the place of the bar controller and
// of the large preview: it records what the manager asks of the screen, and every change of
// the active set, in one list.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/shared_services.h"
#include "diagnostics/debug_logger.h"
#include "dock/sky_light.h"
#include "dock/window_actions.h"
#include "preview/preview_bar_view_model.h"
#include "preview/preview_state_manager.h"
#include "settings/settings_manager.h"
#include "sim/default_session.h"
#include "support/log_lines.h"
#include "support/test_platform.h"
#include "windows/window_thumbnail_service.h"

namespace brellow::testing {

struct RecordingDelegate final : PreviewStateManagerDelegate, PreviewPeekDelegate {
  std::vector<std::string> calls;
  std::function<void()> faded;  // the last seamless exit's

  void showPreviewBar(PreviewStateManager&, const std::string& bundleId, GlobalPoint) override {
    calls.push_back("show " + bundleId);
  }
  void hidePreviewBar(PreviewStateManager&) override { calls.push_back("hide"); }
  void activeWindowsChanged(const WindowIdSet& windowIds) {
    std::string text = "active";
    for (std::uint32_t id : windowIds) text += " " + std::to_string(id);
    calls.push_back(text);
  }
  void peekWindow(std::uint32_t windowId) override {
    calls.push_back("peek " + std::to_string(windowId));
  }
  void unpeekWindow(bool graceful) override {
    calls.push_back(graceful ? "unpeek graceful" : "unpeek");
  }
  void performSeamlessExit(std::function<void()> done) override {
    calls.push_back("seamless exit");
    faded = std::move(done);
  }

  bool called(const std::string& call) const {
    // Matches the whole string: "unpeek" does not find a recorded "unpeek graceful".
    return std::find(calls.begin(), calls.end(), call) != calls.end();
  }
};

// The default session, and this application running in it when `withThisApplication`.
inline SimSessionConfig previewSessionConfig(bool withThisApplication = false) {
  SimSessionConfig config = defaultSessionConfig();
  if (withThisApplication) {
    SimApplicationSpec self;
    self.bundleId = "com.brellow.app";
    self.name = "Brellow";
    config.applications.push_back(self);
  }
  return config;
}

// `config` with the Sketchpad's windows replaced by ten of 500 × 400 points, on one screen
// `screenWidth` wide (by default one that leaves the bar 1000 points: more than it holds).
inline SimSessionConfig withTenSketches(SimSessionConfig config, double screenWidth = 1000 / 0.95) {
  config.screens = {SimScreenSpec{{screenWidth, 800}, 2}};
  for (SimApplicationSpec& app : config.applications) {
    if (app.bundleId != "com.example.Sketchpad") continue;
    app.windows.clear();
    for (int i = 0; i < 10; ++i)
      app.windows.push_back({.title = "Sketch " + std::to_string(i + 1),
                             .frame = {40.0 + 10 * i, 40.0 + 10 * i, 500, 400}});
  }
  return config;
}

struct PreviewWorld {
  explicit PreviewWorld(const SimSessionConfig& config = previewSessionConfig()) : p(config) {
    manager.setDelegate(&delegate);
    manager.setPeekDelegate(&delegate);
  }
  ~PreviewWorld() {
    manager.setDelegate(nullptr);
    manager.setPeekDelegate(nullptr);
  }

  TestPlatform p;
  SharedServices services{p.platform()};
  PreviewStateManager::Dependencies managerDependencies() {
    return {.dispatch = p.dispatch,
            .windowActions = services.windowActions(),
            .log = services.debugLogger()};
  }
  PreviewStateManager manager{managerDependencies()};
  RecordingDelegate delegate;
  Subscription activeWindowsRecording = manager.activeWindows().subscribe(
      [this](const WindowIdSet& windowIds) { delegate.activeWindowsChanged(windowIds); });

  std::shared_ptr<PreviewBarViewModel> makeModel() {
    auto model = PreviewBarViewModel::make({.dispatch = p.dispatch,
                                            .notifications = p.notifications,
                                            .windows = services.windowThumbnailService(),
                                            .thumbnailLoader = services.thumbnailLoader(),
                                            .windowActions = services.windowActions(),
                                            .settings = services.settings(),
                                            .dockPosition = services.dockPositionManager(),
                                            .log = services.debugLogger(),
                                            .stateManager = manager});
    return model;
  }

  // ---- The session.
  std::uint32_t number(const char* bundleId, const char* title) {
    const auto w = p.session.findWindow(bundleId, title);
    EXPECT_TRUE(w) << bundleId << " " << title;
    // A missing window fails the test but lets it run on with 0.
    return w ? w->number : 0;
  }
  SimWindowState window(std::uint32_t number) { return p.session.window(number).value(); }
  // The window as the window service lists it (what the bar's cards carry).
  WindowInfo info(const char* bundleId, const char* title) {
    // The session supplies the number and the service's list the entry, so a window the session
    // has but the service leaves out fails below and yields a default `WindowInfo`.
    const std::uint32_t wanted = number(bundleId, title);
    for (const WindowInfo& w : services.windowThumbnailService().getWindows(bundleId))
      if (w.windowId == wanted) return w;
    ADD_FAILURE() << "not listed: " << bundleId << " " << title;
    return {};
  }
  pid_t pid(const char* bundleId) { return p.session.runningApplication(bundleId)->pid; }
  void activate(const char* bundleId) { p.session.activateApplication(pid(bundleId), 0); }
  std::optional<std::string> frontmost() {
    const auto front = p.session.frontmostPid();
    if (!front) return std::nullopt;
    return p.session.process(*front)->bundleId;
  }
  bool hidden(const char* bundleId) { return p.session.runningApplication(bundleId)->hidden; }

  // ---- The log, without the time stamps.
  std::vector<std::string> logLines() { return untimedLogLines(services.debugLogger(), p.output); }
  // The lines logged since the last call.
  std::vector<std::string> newLogLines() {
    auto lines = logLines();
    std::vector<std::string> fresh(lines.begin() + static_cast<std::ptrdiff_t>(seenLines_),
                                   lines.end());
    seenLines_ = lines.size();
    return fresh;
  }
  static bool contains(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  static std::size_t countStartingWith(const std::vector<std::string>& lines,
                                       const std::string& prefix) {
    return static_cast<std::size_t>(std::count_if(
        lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
  }

 private:
  std::size_t seenLines_ = 0;
};

}  // namespace brellow::testing
