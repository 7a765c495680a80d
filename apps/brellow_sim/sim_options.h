#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace brellow::sim {

struct SimOptions {
  std::filesystem::path home;          // the simulated user's home folder
  std::optional<double> runForSeconds;  // quit after this long; absent: until SIGINT/SIGTERM
  bool accessibilityGranted = true;
  std::optional<double> toggleAccessibilityAfter;  // flip the permission once, after this long
  std::string locale = "en_US";
  bool showHelp = false;
};

struct ParseResult {
  std::optional<SimOptions> options;
  std::string error;  // set when options is absent
};

ParseResult parseSimOptions(const std::vector<std::string>& args,
                            const std::filesystem::path& defaultHome);
std::string simUsage();

}  // namespace brellow::sim
