#pragma once

// The script verbs brellow-sim adds to the session's own: what concerns the application
// (thumbnails, and as they land the preview, the menu-bar item and the settings window). The
// verbs are known before the application exists, so a script is parsed (and a typo refused)
// first; the handlers are added to the driver once it runs.

#include "base/virtual_dispatch.h"
#include "brellow_sim/desktop/desktop_camera.h"
#include "brellow_sim/sim_alerts.h"
#include "brellow_sim/sim_application.h"
#include "platform/sim/script/scenario_driver.h"
#include "platform/sim/script/scenario_script.h"

namespace brellow::sim {

HostVerbs hostVerbs();

// `virtualClock` is the run's dispatch when the script runs on the virtual clock, nullptr in
// real time (commands that need to let background work finish at once refuse there).
// `camera` takes the `screenshot` steps' pictures; without one (no --screenshots) they are
// skipped. `alerts` puts the application's alerts on screen for `alert choose`; without it
// alerts answer at once and the verb fails.
void addHostCommands(ScenarioDriver& driver, SimApplication& app, VirtualDispatch* virtualClock,
                     DesktopCamera* camera = nullptr, SimAlerts* alerts = nullptr);

}  // namespace brellow::sim
