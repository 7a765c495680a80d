#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace brellow::sim {

struct SimOptions {
  std::filesystem::path home;                // the simulated user's home folder
  std::optional<double> runForSeconds;       // quit after this long; absent: until SIGINT/SIGTERM
  std::optional<bool> accessibilityGranted;  // absent: as the session file says
  std::filesystem::path sessionFile;         // the simulated session
  std::optional<std::filesystem::path> scriptFile;  // run this scenario on a virtual clock
  bool realTime = false;  // run the scenario on real threads and the real clock instead
  std::optional<double> toggleAccessibilityAfter;  // flip the permission once, after this long
  std::string locale = "en_US";
  // The update manifest's address instead of the build's (a local server, say).
  std::optional<std::string> updateInfoURL;
  bool showHelp = false;
};

struct ParseResult {
  std::optional<SimOptions> options;
  std::string error;  // set when options is absent
};

ParseResult parseSimOptions(const std::vector<std::string>& args,
                            const std::filesystem::path& defaultHome,
                            const std::filesystem::path& defaultSession);
std::string simUsage();

}  // namespace brellow::sim
