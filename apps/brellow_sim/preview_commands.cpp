#include "brellow_sim/preview_commands.h"

#include <cstdio>

#include "preview/preview_bar_controller.h"
#include "preview/preview_bar_view_model.h"

namespace brellow::sim {

namespace {

using Arguments = std::vector<std::string>;
using Outcome = std::optional<std::string>;

std::string describe(const ScreenRect& r) {
  char text[96];
  std::snprintf(text, sizeof text, "(%g, %g, %g × %g)", r.origin.x, r.origin.y, r.size.width,
                r.size.height);
  return text;
}

// The bar's cards as the script sees them: none while no bar is on screen.
std::vector<WindowInfo> cardsOnScreen(PreviewBarController& controller) {
  FloatingWindow* bar = controller.barWindow();
  if (!bar || !bar->isVisible() || !controller.viewModel()) return {};
  return controller.viewModel()->windows.get();
}

std::string titleOf(PreviewBarController& controller, std::uint32_t windowId) {
  if (const auto& model = controller.viewModel()) {
    for (const WindowInfo& w : model->windows.get()) {
      if (w.windowId == windowId) return w.title;
    }
  }
  return "window " + std::to_string(windowId);
}

Outcome expectPreview(PreviewBarController& controller, const Arguments& args) {
  const PreviewState& state = controller.stateManager().currentState();
  const std::string& kind = args[0];
  std::string actual = state.textForm();
  if (state.isPeeking()) actual += " \"" + titleOf(controller, state.windowId) + "\"";
  bool holds = false;
  if (kind == "hidden") {
    holds = args.size() == 1 && state.isHidden();
  } else if (kind == "showing") {
    holds = state.isShowing() && (args.size() == 1 || state.appBundleId == args[1]);
  } else if (kind == "peeking") {
    holds = state.isPeeking() &&
            (args.size() == 1 || titleOf(controller, state.windowId) == args[1]);
  } else {
    return "expect preview: hidden, showing [BUNDLE_ID] or peeking [\"TITLE\"], not " + kind;
  }
  if (holds) return std::nullopt;
  return "expected the preview " + kind + (args.size() > 1 ? " " + args[1] : "") + ", it is " +
         actual;
}

Outcome expectBar(PreviewBarController& controller, const Arguments& args) {
  int expected = 0;
  try {
    std::size_t used = 0;
    expected = std::stoi(args[0], &used);
    if (used != args[0].size() || expected < 0) throw std::invalid_argument(args[0]);
  } catch (const std::exception&) {
    return "expect bar: expected a number of cards, not " + args[0];
  }
  const auto cards = cardsOnScreen(controller);
  if (static_cast<int>(cards.size()) == expected) return std::nullopt;
  return "expected " + std::to_string(expected) + " cards on screen, there are " +
         std::to_string(cards.size());
}

void printPreview(PreviewBarController& controller, StandardOutput& out) {
  const PreviewState& state = controller.stateManager().currentState();
  out.writeLine("  preview: " + state.textForm() + (controller.isStarted() ? "" : " (stopped)"));
  FloatingWindow* bar = controller.barWindow();
  if (bar && bar->isVisible()) {
    out.writeLine("  bar " + describe(bar->frame()));
    int number = 1;
    for (const WindowInfo& w : cardsOnScreen(controller)) {
      std::string line = "    " + std::to_string(number++) + ". \"" + w.title + "\"";
      if (w.isMinimized) line += " minimized";
      if (controller.viewModel()->activeWindowIds.get().count(w.windowId)) line += " active";
      if (controller.viewModel()->hoveredWindowId.get() == w.windowId) line += " hovered";
      out.writeLine(line);
    }
  } else {
    out.writeLine("  bar: none");
  }
  FloatingWindow* large = controller.largePreview().window();
  if (large && large->isVisible()) {
    out.writeLine("  large preview " + describe(large->frame()) + " of \"" +
                  titleOf(controller, controller.largePreview().currentPeekWindowId()) + "\"");
  }
}

}  // namespace

HostVerbs previewVerbs() {
  return {
      {"expect preview", "hidden | showing [BUNDLE_ID] | peeking [\"TITLE\"]", 1, 2},
      {"expect bar", "CARDS (0: no bar on screen)", 1, 1},
      {"print preview", "", 0, 0},
  };
}

void addPreviewCommands(ScenarioDriver& driver, SimApplication& app) {
  PreviewBarController& controller = app.services.previewBarController();
  const HostVerbs verbs = previewVerbs();
  driver.addHostCommand(verbs[0], [&controller](const Arguments& args, StandardOutput&) {
    return expectPreview(controller, args);
  });
  driver.addHostCommand(verbs[1], [&controller](const Arguments& args, StandardOutput&) {
    return expectBar(controller, args);
  });
  driver.addHostCommand(verbs[2], [&controller](const Arguments&, StandardOutput& out) {
    printPreview(controller, out);
    return Outcome{};
  });
}

}  // namespace brellow::sim
