#include "app/app_components.h"

#include "app/crash_handlers.h"
#include "app/shared_services.h"
#include "dock/dock_event_monitor.h"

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

}  // namespace

AppComponents standardAppComponents(SharedServices& services) {
  AppComponents components;
  components.makeDockEventMonitor = [&services]() -> std::unique_ptr<DockEventMonitoring> {
    return std::make_unique<DockEventMonitorComponent>(services.makeDockEventMonitor());
  };
  components.installCrashHandlers = [](DebugLogger& logger) {
    return std::make_unique<CrashHandlers>(logger);
  };
  return components;
}

}  // namespace brellow
