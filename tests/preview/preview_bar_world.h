#pragma once

// The whole preview on a simulated session and the virtual clock: the application's services
// with the preview bar controller started, a scenario driver that moves the pointer through
// the event taps, and reads of the bar and the large preview in the session's coordinates.
//
// onScreenAgreesWithTheState() is the check every bad-input test ends with: a bar on screen
// belongs to the state's application and lists exactly the windows it has now, sized for
// them, where the hover monitor believes it is; a large image is up only while peeking, over
// the peeked window as it is now.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/shared_services.h"
#include "diagnostics/debug_logger.h"
#include "platform/sim/model/session_file.h"
#include "platform/sim/script/scenario_driver.h"
#include "preview/large_preview.h"
#include "preview/preview_bar_controller.h"
#include "preview/preview_bar_layout.h"
#include "preview/preview_bar_view_model.h"
#include "support/log_lines.h"
#include "support/test_platform.h"
#include "windows/window_thumbnail_service.h"

namespace brellow::testing {

// A shipped session file (sessions/NAME), with the screen-recording permission granted: the
// bar shows nothing without it.
inline SimSessionConfig shippedPreviewSession(const std::string& file) {
  auto loaded = loadSessionFile(std::string(BRELLOW_SOURCE_DIR "/sessions/") + file);
  if (!loaded.config) ADD_FAILURE() << loaded.error;
  SimSessionConfig config = loaded.config.value_or(SimSessionConfig{});
  config.screenRecordingGranted = true;
  return config;
}

struct PreviewBarWorld {
  explicit PreviewBarWorld(const SimSessionConfig& config) : p(config) {
    services.start();
    driver.advance(0.05);  // the icon map's first refresh
    controller.start();
  }

  // ---- The session.
  double mainHeight() const { return p.session.screens().front().frame.height(); }
  GlobalPoint iconCentre(const std::string& bundleId) const {
    const GlobalRect frame = p.session.dockItemFrame(bundleId).value_or(GlobalRect{});
    return {frame.midX(), frame.midY()};
  }
  std::uint32_t number(const std::string& bundleId, const std::string& title) const {
    const auto w = p.session.findWindow(bundleId, title);
    EXPECT_TRUE(w) << bundleId << " " << title;
    return w ? w->number : 0;
  }
  // The window numbers the window service lists for the application now.
  std::vector<std::uint32_t> listedNow(const std::string& bundleId) {
    std::vector<std::uint32_t> numbers;
    for (const WindowInfo& w : services.windowThumbnailService().getWindows(bundleId))
      numbers.push_back(w.windowId);
    return numbers;
  }

  // ---- The pointer.
  // Rests the pointer on the icon until the bar has faded in.
  void hover(const std::string& bundleId) {
    driver.movePointer(iconCentre(bundleId));
    driver.advance(0.2);
  }
  // Straight from the icon's centre to the bar's, in eight small steps.
  void travelIntoTheBar(const std::string& bundleId) {
    const GlobalPoint from = iconCentre(bundleId);
    const GlobalRect bar = barGlobalFrame();
    for (int step = 1; step <= 8; ++step) {
      const double t = step / 8.0;
      driver.movePointer({from.x + t * (bar.midX() - from.x), from.y + t * (bar.midY() - from.y)});
      driver.advance(0.03);
    }
  }
  // The pointer goes to `away`, off the Dock and the bar: the preview shows until the exit
  // check 0.2 s later, is hidden then, and the bar has faded out 0.1 s after that.
  void expectLeavingToCloseTheBar(GlobalPoint away) {
    driver.movePointer(away);
    driver.advance(0.2 - 0.02);
    EXPECT_TRUE(controller.stateManager().currentState().isShowing());
    driver.advance(0.04);
    EXPECT_TRUE(controller.stateManager().currentState().isHidden());
    driver.advance(0.1);
    EXPECT_FALSE(barShown());
  }
  // Moves the pointer well away from the Dock and the bar, long enough for the exit check and
  // the fade-out.
  void leave() {
    driver.movePointer({mainWidth() / 2, mainHeight() / 2});
    driver.advance(0.5);
  }
  double mainWidth() const { return p.session.screens().front().frame.width(); }

  // ---- The bar.
  bool barShown() const {
    FloatingWindow* bar = controller.barWindow();
    return bar && bar->isVisible() && bar->alpha() > 0;
  }
  GlobalRect barGlobalFrame() const {
    return toGlobalSpace(controller.barWindow()->frame(), mainHeight());
  }
  std::vector<std::uint32_t> cards() const {
    std::vector<std::uint32_t> numbers;
    if (controller.viewModel())
      for (const WindowInfo& w : controller.viewModel()->windows.get())
        numbers.push_back(w.windowId);
    return numbers;
  }
  WindowInfo card(std::uint32_t windowId) const {
    if (controller.viewModel())
      for (const WindowInfo& w : controller.viewModel()->windows.get())
        if (w.windowId == windowId) return w;
    ADD_FAILURE() << "no card " << windowId;
    return {};
  }
  // The pointer goes into the bar and rests on the card long enough for the peek and its
  // capture. The bar's view tells the model what the pointer is over; here the test does.
  void restOnCard(std::uint32_t windowId) {
    const GlobalRect bar = barGlobalFrame();
    driver.movePointer({bar.midX(), bar.midY()});
    controller.viewModel()->hoverWindow(card(windowId), true);
    driver.advance(0.3);
  }
  // The pointer moves from one card to the next (the view reports the leave late).
  void moveToCard(std::uint32_t from, std::uint32_t to) {
    controller.viewModel()->hoverWindow(card(to), true);
    controller.viewModel()->hoverWindow(card(from), false);
    driver.advance(0.3);
  }
  void leaveCard(std::uint32_t windowId) {
    controller.viewModel()->hoverWindow(card(windowId), false);
  }

  // ---- The large preview.
  bool largeShown() const {
    FloatingWindow* large = largePreview.window();
    return large && large->isVisible() && large->alpha() > 0;
  }
  // Where the large image of the window goes: its bounds, flipped on the primary display.
  ScreenRect largeFrameFor(std::uint32_t windowId) const {
    const auto w = p.session.window(windowId);
    EXPECT_TRUE(w) << windowId;
    return w ? toScreenSpace(w->frame, mainHeight()) : ScreenRect{};
  }

  // `cardsListedNow` false leaves out the comparison of the cards with the windows listed now,
  // for a step after which the bar is not expected to have read them again.
  // The same windows, in whatever order (the cards keep theirs until the bar reloads).
  static bool sameWindows(std::vector<std::uint32_t> a, std::vector<std::uint32_t> b) {
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return a == b;
  }

  ::testing::AssertionResult onScreenAgreesWithTheState(bool cardsListedNow = true) {
    const PreviewStateManager& manager = controller.stateManager();
    const PreviewState& state = manager.currentState();
    HoverEventMonitor& hover = controller.hoverMonitor();
    const auto& model = controller.viewModel();
    std::string problems;
    auto problem = [&](const std::string& text) { problems += "\n  " + text; };

    if (barShown()) {
      if (state.isHidden()) problem("the bar is up while the state is hidden");
      if (!model) {
        problem("the bar is up without a model");
      } else {
        if (model->currentBundleId() != manager.currentAppBundleId())
          problem("the bar shows " + model->currentBundleId().value_or("nothing") +
                  ", the state another application");
        if (cardsListedNow &&
            !sameWindows(cards(), listedNow(model->currentBundleId().value_or(""))))
          problem("the cards are not the windows the application has now");
        const Size size = PreviewBarLayout().barSize(
            cards().size(), PreviewBarLayout::maxWidth(services.dockPositionManager().placement()));
        if (controller.barWindow()->frame().size != size)
          problem("the bar is not sized for its cards");
      }
      if (!hover.isPreviewBarVisible()) problem("the hover monitor does not know the bar is up");
      if (hover.previewBarFrame() != barGlobalFrame())
        problem("the hover monitor has another frame for the bar");
    } else {
      // The very first show of an application without windows keeps its empty model: there
      // is no bar window yet to fade out, and nothing of it is on screen.
      if (model && !model->windows.get().empty())
        problem("a model with cards is kept without a bar");
      if (hover.isPreviewBarVisible()) problem("the hover monitor believes a bar is up");
    }

    if (largeShown()) {
      if (!state.isPeeking()) {
        problem("a large image is up while not peeking (" + state.textForm() + ")");
      } else if (!p.session.window(state.windowId)) {
        problem("a large image is up for a window that has closed");
      } else if (largePreview.window()->frame() != largeFrameFor(state.windowId)) {
        problem("the large image is not over the peeked window");
      }
    }
    if (problems.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << state.textForm() << problems;
  }

  // ---- The log, without the time stamps.
  std::vector<std::string> logLines() { return untimedLogLines(services.debugLogger(), p.output); }
  std::size_t logged(const std::string& line) {
    const auto lines = logLines();
    return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
  }
  void printLogOnFailure() {
    if (!::testing::Test::HasFailure()) return;
    for (const auto& line : logLines()) std::printf("  log: %s\n", line.c_str());
  }

  TestPlatform p;
  SharedServices services{p.platform()};
  PreviewBarController& controller = services.previewBarController();
  LargePreview& largePreview = services.largePreview();
  ScenarioDriver driver{p.desktop, p.dispatch};
};

}  // namespace brellow::testing
