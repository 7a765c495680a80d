#include "app/app_components.h"

#include "app/crash_handlers.h"
#include "app/shared_services.h"
#include "dock/dock_event_monitor.h"

namespace brellow {

AppComponents standardAppComponents(SharedServices& services) {
  AppComponents components;
  components.makeDockEventMonitor = [&services]() -> std::unique_ptr<DockEventMonitoring> {
    return services.makeDockEventMonitor();
  };
  components.installCrashHandlers = installCrashHandlers;
  return components;
}

}  // namespace brellow
