/*
 * Keeps one scroll-wheel monitor for the window the view is in and turns events over that window
 * into single deltas for the handler.
 */
#include "preview/scroll_capture.h"

namespace brellow {

ScrollCapture::ScrollCapture(EventMonitors& monitors, Screens& screens, OnScroll onScroll)
    : monitors_(monitors), screens_(screens), state_(std::make_shared<State>()) {
  state_->onScroll = std::move(onScroll);
}

ScrollCapture::~ScrollCapture() = default;

void ScrollCapture::windowDidChange(FloatingWindow* window) {
  // Set before the old monitor goes, so a callback still bound to the previous window no longer
  // matches and lets its event through.
  state_->window = window;
  monitor_.cancel();
  if (!window) return;
  monitor_ = monitors_.addLocalMonitor(
      eventMask, [capture = std::weak_ptr<State>(state_), window, &screens = screens_](
                     const CGEvent& event) { return decide(capture, window, screens, event); });
}

std::optional<CGEvent> ScrollCapture::decide(const std::weak_ptr<State>& capture,
                                             const FloatingWindow* installedFor, Screens& screens,
                                             const CGEvent& event) {
  const auto state = capture.lock();
  // A monitor is installed only for a non-null window, so this match also makes the dereference
  // below valid.
  if (!state || state->window != installedFor) return event;
  const ScreenRect frame = state->window->frame();
  // Global y runs down from the top, so the point is flipped by the primary display's height
  // before it is made relative to the frame.
  const ViewPoint inView =
      toViewSpace(toScreenSpace(event.location, primaryDisplayHeight(screens)), frame);
  if (!ViewRect(ViewPoint{0, 0}, frame.size).contains(inView)) return event;
  if (!state->onScroll) return event;
  state->onScroll(scrollDelta(event.scrollDeltaX, event.scrollDeltaY));
  return std::nullopt;
}

}  // namespace brellow
