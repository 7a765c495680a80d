#pragma once

// The script verbs of what a screen reader reads: this application's windows' accessible trees
// printed, an element expected by its role, its name (inside the elements named before it)
// and its value, and an element pressed as a screen reader presses it.

#include "brellow_sim/sim_application.h"
#include "platform/sim/script/scenario_driver.h"
#include "platform/sim/script/scenario_script.h"

namespace brellow::sim {

HostVerbs accessibilityVerbs();
void addAccessibilityCommands(ScenarioDriver& driver, SimApplication& app);

}  // namespace brellow::sim
