#pragma once

// The floating windows made on a simulated session, and which of them takes a mouse event:
// the visible one of the highest level that holds the point and does not ignore the mouse.

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "base/dispatch.h"
#include "platform/floating_windows.h"
#include "platform/sim/sim_floating_window.h"

namespace brellow {

class SimFloatingWindows final : public FloatingWindows {
 public:
  explicit SimFloatingWindows(Dispatch& dispatch) : dispatch_(dispatch) {}

  std::unique_ptr<FloatingWindow> createWindow(const ScreenRect& frame) override;

  // The windows still alive, in creation order.
  std::vector<SimFloatingWindowSnapshot> windows() const;
  // The window that takes a mouse event at `location` (screen space), if any.
  std::optional<SimFloatingWindowSnapshot> windowAt(ScreenPoint location) const;

 private:
  Dispatch& dispatch_;
  mutable std::mutex mutex_;
  mutable std::vector<std::weak_ptr<SimFloatingWindow::State>> states_;
};

}  // namespace brellow
