#pragma once

// A simulated session with the application's services and a started hover monitor whose
// delegate records what it is told, on the virtual clock; the scenario driver moves the
// pointer through the event taps.

#include <memory>
#include <string>
#include <vector>

#include "app/shared_services.h"
#include "diagnostics/debug_logger.h"
#include "dock/dock_icon_cache_manager.h"
#include "dock/dock_position_manager.h"
#include "platform/sim/model/session_file.h"
#include "platform/sim/script/scenario_driver.h"
#include "preview/hover_event_monitor.h"
#include "sim/default_session.h"
#include "support/test_platform.h"

namespace brellow::testing {

inline HoverEventMonitor::Dependencies hoverDependencies(SharedServices& services) {
  const Platform& platform = services.platform();
  return {.dispatch = platform.dispatch,
          .eventTaps = platform.eventTaps,
          .dockPosition = services.dockPositionManager(),
          .iconMap = services.dockIconCacheManager(),
          .windowManager = services.windowManager(),
          .log = services.debugLogger()};
}

// What the monitor told its delegate, in order, with the virtual time of each call.
class HoverRecorder final : public HoverEventMonitorDelegate {
 public:
  struct Call {
    std::string what;  // the bundle identifier of a hover, or "exit"
    double time;
    GlobalPoint anchor;
  };
  explicit HoverRecorder(const VirtualDispatch& dispatch) : dispatch_(dispatch) {}

  void hoverEventMonitorDidHoverIcon(HoverEventMonitor&, const std::string& bundleId,
                                     GlobalPoint anchor) override {
    calls.push_back({bundleId, dispatch_.now(), anchor});
  }
  void hoverEventMonitorDidExitDock(HoverEventMonitor&) override {
    calls.push_back({"exit", dispatch_.now(), {}});
  }

  // The calls' names: "com.apple.Safari", "exit", ...
  std::vector<std::string> names() const {
    std::vector<std::string> result;
    for (const Call& c : calls) result.push_back(c.what);
    return result;
  }

  std::vector<Call> calls;

 private:
  const VirtualDispatch& dispatch_;
};

struct HoverWorld {
  explicit HoverWorld(const SimSessionConfig& config) : p(config) {
    services.start();
    monitor->setDelegate(&recorder);
    monitor->start();
    driver.advance(catchUpSeconds(config));  // the icon map's first refresh
  }

  static SimSessionConfig shippedSession(const std::string& file) {
    auto loaded = loadSessionFile(std::string(BRELLOW_SOURCE_DIR "/sessions/") + file);
    if (!loaded.config) ADD_FAILURE() << loaded.error;
    return loaded.config.value_or(SimSessionConfig{});
  }

  GlobalRect icon(const std::string& bundleId) const {
    return p.session.dockItemFrame(bundleId).value_or(GlobalRect{});
  }
  GlobalPoint centre(const std::string& bundleId) const {
    const GlobalRect frame = icon(bundleId);
    return {frame.midX(), frame.midY()};
  }
  // Everything logged so far, one line after another.
  std::string logText() {
    services.debugLogger().flush();
    std::string all;
    for (const auto& line : p.output.lines()) all += line + "\n";
    return all;
  }

  TestPlatform p;
  SharedServices services{p.platform()};
  HoverRecorder recorder{p.dispatch};
  std::unique_ptr<HoverEventMonitor> monitor =
      std::make_unique<HoverEventMonitor>(hoverDependencies(services));
  ScenarioDriver driver{p.desktop, p.dispatch};
};

}  // namespace brellow::testing
