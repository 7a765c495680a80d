/*
 * Gives the scenario driver the application's script verbs in two steps: a table of names, usages
 * and argument counts that a script is parsed against, then a handler for each verb once the
 * application exists. A handler returns nothing to let its step pass and a message to fail it. The
 * handlers registered here find their verb by its position in the table, so the two must change
 * together. Preview, settings and accessibility verbs join the same table, but their own functions
 * register them.
 */
#include "brellow_sim/host_commands.h"

#include <fstream>

#include "brellow_sim/accessibility_commands.h"
#include "brellow_sim/preview_commands.h"
#include "brellow_sim/settings_commands.h"
#include "brellow_sim/thumbnails_command.h"
#include "diagnostics/debug_logger.h"

namespace brellow::sim {

namespace {

// A line of the run's log file holds `text`; the logger's flush puts every line logged so far
// in the file first.
std::optional<std::string> expectLog(SimApplication& app, const std::string& text) {
  DebugLogger& logger = app.services.debugLogger();
  logger.flush();
  std::ifstream in(logger.logFilePath(), std::ios::binary);
  if (!in) return "cannot read " + logger.logFilePath().string();
  // This is a case-sensitive search inside single lines, so a text spanning two lines is not
  // found. A match at any point in the file counts, however early it was logged.
  for (std::string line; std::getline(in, line);)
    if (line.find(text) != std::string::npos) return std::nullopt;
  return "no line of " + logger.logFilePath().filename().string() + " holds \"" + text + "\"";
}

}  // namespace

HostVerbs hostVerbs() {
  // addHostCommands uses positions 0 to 3 of this list, so a new verb goes after them. Handlers
  // read args[0] unchecked where the minimum given here is 1.
  HostVerbs verbs = {
      {"thumbnails", "[BUNDLE_ID]", 0, 1},
      {"screenshot", "NAME", 1, 1},
      {"expect log", "\"TEXT\" (a line of the log file holds it)", 1, 1},
      {"alert choose", "\"BUTTON\" (a click on that button of the alert on screen)", 1, 1},
  };
  // The loop keeps the returned list alive until it ends, so its entries can be moved out rather
  // than copied.
  for (HostVerb& verb : previewVerbs()) verbs.push_back(std::move(verb));
  for (HostVerb& verb : settingsVerbs()) verbs.push_back(std::move(verb));
  for (HostVerb& verb : accessibilityVerbs()) verbs.push_back(std::move(verb));
  return verbs;
}

void addHostCommands(ScenarioDriver& driver, SimApplication& app, VirtualDispatch* virtualClock,
                     DesktopCamera* camera, SimAlerts* alerts) {
  driver.addHostCommand(hostVerbs()[0], [&app, virtualClock](const std::vector<std::string>& args,
                                                             StandardOutput& out) {
    if (!virtualClock)
      return std::optional<std::string>("thumbnails runs on the virtual clock only");
    return writeThumbnails(app.services, *virtualClock, args.empty() ? "" : args[0], out);
  });
  driver.addHostCommand(hostVerbs()[1],
                        [camera](const std::vector<std::string>& args,
                                 StandardOutput& out) -> std::optional<std::string> {
                          // Skipping passes the step, so one script runs with or without a folder
                          // for pictures.
                          if (!camera) {
                            out.writeLine("  skipped: no --screenshots folder");
                            return std::nullopt;
                          }
                          const auto shot = camera->take(args[0]);
                          if (!shot.path) return shot.error;
                          out.writeLine("  wrote " + shot.path->filename().string());
                          return std::nullopt;
                        });
  driver.addHostCommand(hostVerbs()[2],
                        [&app](const std::vector<std::string>& args, StandardOutput&) {
                          return expectLog(app, args[0]);
                        });
  driver.addHostCommand(hostVerbs()[3],
                        [&driver, alerts](const std::vector<std::string>& args,
                                          StandardOutput&) -> std::optional<std::string> {
                          // The alert's title is read further down, so an alert must be known to
                          // be up first.
                          if (!alerts || !alerts->shown()) return "no alert is on screen";
                          const auto button = alerts->buttonPoint(args[0]);
                          if (!button)
                            return "the alert \"" + alerts->shown()->request().title +
                                   "\" has no button \"" + args[0] + "\"";
                          driver.click(*button);
                          return std::nullopt;
                        });
  addPreviewCommands(driver, app);
  addSettingsCommands(driver, app);
  addAccessibilityCommands(driver, app);
}

}  // namespace brellow::sim
