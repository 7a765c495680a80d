#include "brellow_sim/host_commands.h"

#include "brellow_sim/preview_commands.h"
#include "brellow_sim/settings_commands.h"
#include "brellow_sim/thumbnails_command.h"

namespace brellow::sim {

HostVerbs hostVerbs() {
  HostVerbs verbs = {
      {"thumbnails", "[BUNDLE_ID]", 0, 1},
      {"screenshot", "NAME", 1, 1},
  };
  for (HostVerb& verb : previewVerbs()) verbs.push_back(std::move(verb));
  for (HostVerb& verb : settingsVerbs()) verbs.push_back(std::move(verb));
  return verbs;
}

void addHostCommands(ScenarioDriver& driver, SimApplication& app, VirtualDispatch* virtualClock,
                     DesktopCamera* camera) {
  driver.addHostCommand(hostVerbs()[0], [&app, virtualClock](const std::vector<std::string>& args,
                                                             StandardOutput& out) {
    if (!virtualClock)
      return std::optional<std::string>("thumbnails runs on the virtual clock only");
    return writeThumbnails(app.services, *virtualClock, args.empty() ? "" : args[0], out);
  });
  driver.addHostCommand(hostVerbs()[1],
                        [camera](const std::vector<std::string>& args,
                                 StandardOutput& out) -> std::optional<std::string> {
                          if (!camera) {
                            out.writeLine("  skipped: no --screenshots folder");
                            return std::nullopt;
                          }
                          const auto shot = camera->take(args[0]);
                          if (!shot.path) return shot.error;
                          out.writeLine("  wrote " + shot.path->filename().string());
                          return std::nullopt;
                        });
  addPreviewCommands(driver, app);
  addSettingsCommands(driver, app);
}

}  // namespace brellow::sim
