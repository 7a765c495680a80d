#pragma once

// The floating windows made on a simulated session, which of them takes a mouse event (the
// visible one of the highest level that holds the point and does not ignore the mouse; the
// later made among equals), and the pointer input of their contents: the session's part of
// what the window system does for this application's windows. Main thread, but for
// windows() and windowAt(), which any thread may call.

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "base/dispatch.h"
#include "platform/event_taps.h"
#include "platform/floating_windows.h"
#include "platform/sim/seams/sim_floating_window.h"

namespace brellow {

class SimFloatingWindows final : public FloatingWindows {
 public:
  // `screens`: what its windows centre on (nullptr: none).
  explicit SimFloatingWindows(Dispatch& dispatch, Screens* screens = nullptr)
      : dispatch_(dispatch), screens_(screens) {}

  std::unique_ptr<FloatingWindow> createWindow(const ScreenRect& frame) override;

  // The windows still alive, in creation order.
  std::vector<SimFloatingWindowSnapshot> windows() const;
  // The window that takes a mouse event at `location` (screen space), if any.
  std::optional<SimFloatingWindowSnapshot> windowAt(ScreenPoint location) const;

  // Called on the main thread after any of its windows changed (what a picture of the screen
  // redraws from). Nothing: no calls.
  void setChangeHandler(std::function<void()> handler) { changes_->setHandler(std::move(handler)); }

  // ---- Pointer input. A window that takes mouse events, handed from one step to the next.
  using Target = std::shared_ptr<SimFloatingWindow::State>;
  // The pointer is at `location` now: the window it was over before (if another) gets
  // `exited`, the one under it (if another) `entered`. Returns the window under it.
  Target trackPointer(ScreenPoint location);
  // Gives the content of `target` the event (a move or drag, a press, a release or a scroll)
  // at `location`, in the content's coordinates.
  void deliver(const Target& target, const CGEvent& event, ScreenPoint location);

 private:
  std::vector<std::shared_ptr<SimFloatingWindow::State>> alive() const;
  Target targetAt(ScreenPoint location) const;

  Dispatch& dispatch_;
  Screens* screens_;
  mutable std::mutex mutex_;
  mutable std::vector<std::weak_ptr<SimFloatingWindow::State>> states_;
  std::uint64_t nextId_ = 1;
  std::weak_ptr<SimFloatingWindow::State> pointerWindow_;
  const std::shared_ptr<SimChangeSignal> changes_ = std::make_shared<SimChangeSignal>();
  const std::shared_ptr<SimKeyWindow> keyWindow_ = std::make_shared<SimKeyWindow>(0);
};

}  // namespace brellow
