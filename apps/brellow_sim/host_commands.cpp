#include "brellow_sim/host_commands.h"

#include "brellow_sim/preview_commands.h"
#include "brellow_sim/thumbnails_command.h"

namespace brellow::sim {

HostVerbs hostVerbs() {
  HostVerbs verbs = {
      {"thumbnails", "[BUNDLE_ID]", 0, 1},
  };
  for (HostVerb& verb : previewVerbs()) verbs.push_back(std::move(verb));
  return verbs;
}

void addHostCommands(ScenarioDriver& driver, SimApplication& app, VirtualDispatch* virtualClock) {
  driver.addHostCommand(hostVerbs()[0], [&app, virtualClock](const std::vector<std::string>& args,
                                                             StandardOutput& out) {
    if (!virtualClock)
      return std::optional<std::string>("thumbnails runs on the virtual clock only");
    return writeThumbnails(app.services, *virtualClock, args.empty() ? "" : args[0], out);
  });
  addPreviewCommands(driver, app);
}

}  // namespace brellow::sim
