#pragma once

// The preview bar's own capture of the scroll wheel, so that scrolling is driven by the bar's
// model rather than by the strip. While its view is in a window it keeps an application-local
// monitor for scroll-wheel events, which decides for every such event of the application,
// before it is delivered:
//
//   1. the capture is gone, or no longer in the window it was installed for: the event goes on;
//   2. the event's location lies outside the view (the window's content): the event goes on;
//   3. the delta is the horizontal one, or the vertical one when the horizontal is exactly 0
//      (so an ordinary wheel scrolls the strip sideways);
//   4. with a handler, the handler gets the delta and the event is swallowed: the strip
//      beneath never sees it; without one, the event goes on.
//
// The capture never takes clicks or hover: those reach the cards beneath it. The monitor
// remembers the capture weakly and lives exactly while the view is in a window. Main thread.

#include <functional>
#include <memory>
#include <optional>

#include "base/subscription.h"
#include "platform/event_monitors.h"
#include "platform/floating_windows.h"
#include "platform/screens.h"

namespace brellow {

class ScrollCapture {
 public:
  using OnScroll = std::function<void(double delta)>;
  static constexpr CGEventMask eventMask = eventMaskBit(CGEventType::scrollWheel);

  // `onScroll` is given once, here (none: every event goes on). `screens` places global event
  // locations in the window (the first screen's height).
  ScrollCapture(EventMonitors& monitors, Screens& screens, OnScroll onScroll);
  ~ScrollCapture();
  ScrollCapture(const ScrollCapture&) = delete;
  ScrollCapture& operator=(const ScrollCapture&) = delete;

  // The view has been placed in `window`, or has left its window (nullptr).
  void windowDidChange(FloatingWindow* window);
  bool isMonitoring() const { return monitor_.isActive(); }

  // What a wheel event scrolls by: its horizontal delta, or its vertical one when the
  // horizontal is exactly 0.
  static double scrollDelta(double deltaX, double deltaY) { return deltaX != 0 ? deltaX : deltaY; }

 private:
  struct State {
    FloatingWindow* window = nullptr;
    OnScroll onScroll;
  };
  static std::optional<CGEvent> decide(const std::weak_ptr<State>& capture,
                                       const FloatingWindow* installedFor, Screens& screens,
                                       const CGEvent& event);

  EventMonitors& monitors_;
  Screens& screens_;
  std::shared_ptr<State> state_;
  Subscription monitor_;
};

}  // namespace brellow
