#pragma once

// The script verbs of the window preview: what the preview shows (its state, the bar and its
// cards, the large preview) and, by card number, the pointer on a card. Cards are numbered
// from 1 in the bar's order.

#include "brellow_sim/sim_application.h"
#include "platform/sim/script/scenario_driver.h"
#include "platform/sim/script/scenario_script.h"

namespace brellow::sim {

HostVerbs previewVerbs();
void addPreviewCommands(ScenarioDriver& driver, SimApplication& app);

}  // namespace brellow::sim
