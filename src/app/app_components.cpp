#include "app/app_components.h"

#include "app/crash_handlers.h"
#include "app/shared_services.h"
#include "dock/dock_event_monitor.h"
#include "preview/preview_bar_controller.h"

namespace brellow {

namespace {

// Dock click monitoring as the delegate sees it. The monitor itself knows nothing of the
// delegate: the adapter lives here, above both.
class DockEventMonitorComponent final : public DockEventMonitoring {
 public:
  explicit DockEventMonitorComponent(std::unique_ptr<DockEventMonitor> monitor)
      : monitor_(std::move(monitor)) {}
  void start() override { monitor_->start(); }
  void stop() override { monitor_->stop(); }
  bool isAlive() const override { return monitor_->isAlive(); }

 private:
  std::unique_ptr<DockEventMonitor> monitor_;
};

// The shared preview bar controller as the delegate sees it.
class PreviewBarControllerComponent final : public PreviewBarControlling {
 public:
  explicit PreviewBarControllerComponent(PreviewBarController& controller)
      : controller_(controller) {}
  void start() override { controller_.start(); }
  void stop() override { controller_.stop(); }
  bool isStarted() const override { return controller_.isStarted(); }
  bool isHoverMonitorAlive() const override { return controller_.isHoverMonitorAlive(); }

 private:
  PreviewBarController& controller_;
};

}  // namespace

AppComponents standardAppComponents(SharedServices& services) {
  AppComponents components;
  components.makeDockEventMonitor = [&services]() -> std::unique_ptr<DockEventMonitoring> {
    return std::make_unique<DockEventMonitorComponent>(services.makeDockEventMonitor());
  };
  auto previewComponent =
      std::make_shared<PreviewBarControllerComponent>(services.previewBarController());
  components.sharedPreviewBarController = [previewComponent]() -> PreviewBarControlling& {
    return *previewComponent;
  };
  components.installCrashHandlers = [](DebugLogger& logger) {
    return std::make_unique<CrashHandlers>(logger);
  };
  return components;
}

}  // namespace brellow
