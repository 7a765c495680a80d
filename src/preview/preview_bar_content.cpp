/*
 * Passes model changes to the bar's view and the user's actions back to the model. A change in a
 * subscribed property runs refresh(), which gives the view a new set of inputs and asks for a
 * redraw. The view answers updates and pointer events with a list of actions, and perform() turns
 * each into a model call; accessibility presses take the same way. The scroll capture skips the
 * view and calls the model directly.
 */
#include "preview/preview_bar_content.h"

#include "preview/preview_bar_accessibility.h"
#include "preview/preview_bar_view_model.h"

namespace brellow {

PreviewBarContent::PreviewBarContent(std::shared_ptr<PreviewBarViewModel> viewModel,
                                     Dependencies deps, double fadeMaskWidth)
    : viewModel_(std::move(viewModel)),
      clock_(deps.clock),
      screens_(deps.screens),
      language_(deps.language),
      view_(fadeMaskWidth),
      scrollCapture_(deps.eventMonitors, deps.screens,
                     [model = std::weak_ptr<PreviewBarViewModel>(viewModel_)](double delta) {
                       // Held weakly, so the capture's callback does not keep the model alive; a
                       // delta that comes after the model is gone is dropped.
                       if (auto m = model.lock()) m->handleManualScroll(delta);
                     }) {
  PreviewBarViewModel& m = *viewModel_;
  // The changed value is ignored, as refresh() reads the whole set of properties again; one
  // callback therefore serves every subscription.
  auto redraw = [this](const auto&) { refresh(); };
  subscriptions_.push_back(m.windows.subscribe(redraw));
  subscriptions_.push_back(m.thumbnails.subscribe(redraw));
  subscriptions_.push_back(m.activeWindowIds.subscribe(redraw));
  subscriptions_.push_back(m.hoveredWindowId.subscribe(redraw));
  subscriptions_.push_back(m.bumpTriggers.subscribe(redraw));
  subscriptions_.push_back(m.canScrollLeft.subscribe(redraw));
  subscriptions_.push_back(m.canScrollRight.subscribe(redraw));
  subscriptions_.push_back(m.scrollTargetId.subscribe(redraw));
  refresh();
}

PreviewBarContent::~PreviewBarContent() = default;

Size PreviewBarContent::size() const {
  if (window_) return window_->frame().size;
  return view_.barSize(viewModel_->maxWidth());
}

void PreviewBarContent::refresh() {
  const PreviewBarViewModel& m = *viewModel_;
  const auto actions = view_.update(
      PreviewBarInputs::from(m.windows, m.thumbnails, m.activeWindowIds, m.hoveredWindowId,
                             m.bumpTriggers, m.canScrollLeft, m.canScrollRight, m.scrollTargetId),
      size(), clock_.now());
  // Asked for before the actions run, because these can change the model's properties and so enter
  // refresh() again from inside perform().
  setNeedsDisplay();
  perform(actions);
}

void PreviewBarContent::windowDidChange(FloatingWindow* window) {
  window_ = window;
  scrollCapture_.windowDidChange(window);
  if (window && !hasAppeared_) {
    // Set before the call and never cleared, so onAppear() runs once per content, even if it later
    // leaves this window and enters another.
    hasAppeared_ = true;
    viewModel_->onAppear();
  }
}

void PreviewBarContent::handlePointer(const PointerEvent& event) {
  perform(view_.handlePointer(event, size(), clock_.now()));
}

void PreviewBarContent::perform(const std::vector<PreviewBarAction>& actions) {
  // The model's answers come back through its properties (refresh) while this runs.
  for (const PreviewBarAction& action : actions) {
    switch (action.kind) {
      case PreviewBarAction::Kind::hover:
        viewModel_->hoverWindow(action.window, true);
        break;
      case PreviewBarAction::Kind::leave:
        viewModel_->hoverWindow(action.window, false);
        break;
      case PreviewBarAction::Kind::click:
        viewModel_->clickWindow(action.window);
        break;
      case PreviewBarAction::Kind::close:
        viewModel_->closeWindow(action.window);
        break;
      case PreviewBarAction::Kind::scroll:
        viewModel_->handleManualScroll(action.delta);
        break;
    }
  }
}

AccessibleElement PreviewBarContent::accessibility(Size size, double now) const {
  return previewBarAccessibility(view_, size, now,
                                 language_ ? language_->get() : AppLanguage::english);
}

bool PreviewBarContent::pressAccessible(std::string_view id) {
  // Looked up in the view as it is now: an id whose card has gone gives no action, and the caller
  // gets false.
  const auto action = previewBarPress(view_, id);
  if (!action) return false;
  perform({*action});
  return true;
}

std::optional<ViewRect> PreviewBarContent::cardFrame(std::uint32_t windowId) const {
  return view_.cardFrame(windowId, size(), clock_.now());
}

std::optional<ViewRect> PreviewBarContent::closeButtonFrame(std::uint32_t windowId) const {
  return view_.closeButtonFrame(windowId, size(), clock_.now());
}

std::optional<GlobalPoint> PreviewBarContent::globalMiddle(
    const std::optional<ViewRect>& rect) const {
  if (!rect || !window_) return std::nullopt;
  // Two steps, as the y axis turns over: first to screen space, y up from the bottom, then to
  // global space, y down from the first screen's top. On a display 900 high, screen y 700 becomes
  // global y 200.
  const ScreenPoint onScreen =
      toScreenSpace(ViewPoint{rect->midX(), rect->midY()}, window_->frame());
  return toGlobalSpace(onScreen, primaryDisplayHeight(screens_));
}

std::optional<GlobalPoint> PreviewBarContent::cardPoint(std::uint32_t windowId) const {
  return globalMiddle(cardFrame(windowId));
}

std::optional<GlobalPoint> PreviewBarContent::closeButtonPoint(std::uint32_t windowId) const {
  return globalMiddle(closeButtonFrame(windowId));
}

}  // namespace brellow
