#pragma once

// What the preview bar shows on screen, as a user (or a script, or the soak) sees it: the
// cards of a bar that is up, and the bar's view, which knows where each card is.

#include <memory>
#include <vector>

#include "preview/preview_bar_content.h"
#include "preview/preview_bar_controller.h"
#include "preview/preview_bar_view_model.h"
#include "windows/window_info.h"

namespace brellow {

// The bar's cards in order; none while no bar is on screen.
inline std::vector<WindowInfo> cardsOnScreen(const PreviewBarController& controller) {
  FloatingWindow* bar = controller.barWindow();
  if (!bar || !bar->isVisible() || !controller.viewModel()) return {};
  return controller.viewModel()->windows.get();
}

// The bar's view as its window shows it; nothing without a bar window or a view.
inline std::shared_ptr<PreviewBarContent> barContentOnScreen(
    const PreviewBarController& controller) {
  FloatingWindow* bar = controller.barWindow();
  return bar ? std::dynamic_pointer_cast<PreviewBarContent>(bar->content()) : nullptr;
}

}  // namespace brellow
