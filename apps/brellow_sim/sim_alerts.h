#pragma once

// This application's alerts on the simulated screen: each one a window of the application at
// the modal-panel level, centred as the platform places an alert, drawn from the platform's
// alert layout; a press and release on one of its buttons chooses it, whether a real pointer
// or a script's click made them. SimAlerts is the alert host of the desktop's dialogs
// (sim_dialogs.h): while an alert is up, the host's own loop runs until it is answered.

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/floating_windows.h"
#include "platform/sim/seams/sim_desktop.h"
#include "platform/text_metrics.h"
#include "views/alert_layout.h"

namespace brellow::sim {

// Above this application's floating panels (the large preview's level 3), below the Dock's.
inline constexpr int kModalPanelWindowLevel = 8;

class AlertContent final : public FloatingWindowContent {
 public:
  AlertContent(AlertRequest request, ImageRef icon, const TextMetrics& metrics,
               std::function<void(int)> choose);

  const AlertRequest& request() const { return request_; }
  // The scene and the buttons' places in the window's coordinates (the scene is the window's
  // size, its shadow included).
  const AlertLayout& layout() const { return layout_; }
  // The middle of the button titled `title`, in the window's coordinates.
  std::optional<ViewPoint> buttonMiddle(std::string_view title) const;

  // A left press on a button and its release on the same button choose it.
  void handlePointer(const PointerEvent& event) override;

 private:
  std::optional<std::size_t> buttonAt(ViewPoint point) const;

  AlertRequest request_;
  AlertLayout layout_;
  std::function<void(int)> choose_;
  std::optional<std::size_t> pressed_;
};

class SimAlerts {
 public:
  // How the host waits while an alert is up: `wait` runs its loop until its argument holds;
  // `wake` (may be empty) is told, on the main thread, when an alert was answered.
  struct Waiting {
    std::function<void(const std::function<bool()>& done)> wait;
    std::function<void()> wake = {};
  };
  // Becomes the alert host of `desktop`'s dialogs, until destroyed.
  SimAlerts(SimDesktop& desktop, const TextMetrics& metrics, Waiting waiting);
  ~SimAlerts();
  SimAlerts(const SimAlerts&) = delete;
  SimAlerts& operator=(const SimAlerts&) = delete;

  // The latest alert on screen, if any.
  const AlertContent* shown() const;
  // The global point of the middle of that alert's button titled `title`.
  std::optional<GlobalPoint> buttonPoint(std::string_view title) const;

 private:
  struct Shown {
    std::unique_ptr<FloatingWindow> window;
    std::shared_ptr<AlertContent> content;
  };
  std::function<void()> show(const AlertRequest& request, std::function<void(int)> choose);

  SimDesktop& desktop_;
  const TextMetrics& metrics_;
  Waiting waiting_;
  std::vector<Shown> shown_;  // the latest last
};

}  // namespace brellow::sim
