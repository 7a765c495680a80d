#pragma once

// The script verbs of the menu-bar item and the settings window. Actions take the road a
// person's mouse takes: a click on the status item in the simulated menu bar, or on the point
// of the settings window where the named control is drawn; only choosing a menu entry and
// answering a chooser are told to the session directly, as a person's choice in a system menu
// or panel. Expectations read what is on screen: the open menu's entries, the status item,
// whether the window shows, its tab, a text, a switch.
//
//   menu open [left|right]           click the status item
//   menu choose "TITLE"              choose an entry of the open menu
//   expect menu closed | "TITLE" ... the open menu's entries in order ("-" a separator)
//   expect status-item visible|hidden
//   settings show                    launch the running application again (shows the window)
//   settings tab TAB                 click the tab ("permissions", "general", ...)
//   settings flip KEY                click the switch of a setting ("showInMenuBar", ...)
//   settings language en|zh-Hans     choose it in the language picker
//   settings press "LABEL"           click the button or link with that title or tooltip
//   settings remove BUNDLE_ID        click the blacklist row's remove button
//   settings scroll LINES            the wheel over the tab's content (negative: further down)
//   settings close                   click the window's close button
//   answer panel PATH... | cancel    what the next open panel answers
//   expect settings shown|hidden
//   expect settings tab TAB
//   expect settings text "TEXT"      shown in the window now
//   expect settings no-text "TEXT"
//   expect settings switch KEY on|off [enabled|dimmed]
//   expect alert "TITLE"             the latest alert shown
//   print settings

#include "brellow_sim/sim_application.h"
#include "platform/sim/script/scenario_driver.h"
#include "platform/sim/script/scenario_script.h"

namespace brellow::sim {

HostVerbs settingsVerbs();
void addSettingsCommands(ScenarioDriver& driver, SimApplication& app);

}  // namespace brellow::sim
