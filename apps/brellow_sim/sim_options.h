#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brellow::sim {

// Where a script asks for the update manifest unless --update-url says otherwise: a port of
// this machine where nothing listens (the discard port), so a script's check fails at once
// and nothing leaves the machine.
inline constexpr std::string_view kScriptUpdateInfoURL =
    "http://127.0.0.1:9/brellow/updates/version.json";

struct SimOptions {
  std::filesystem::path home;                // the simulated user's home folder
  std::optional<double> runForSeconds;       // quit after this long; absent: until SIGINT/SIGTERM
  std::optional<bool> accessibilityGranted;  // absent: as the session file says
  std::filesystem::path sessionFile;         // the simulated session
  std::optional<std::filesystem::path> scriptFile;  // run this scenario on a virtual clock
  bool realTime = false;  // run the scenario on real threads and the real clock instead
  std::optional<double> toggleAccessibilityAfter;  // flip the permission once, after this long
  // Without a script: every window on screen is drawn anew this often (a clock, a video
  // playing), so an open bar's live thumbnails have something to follow.
  std::optional<double> redrawEverySeconds;
  std::string locale = "en_US";
  // The update manifest's address instead of the build's (a local server, say); with a script
  // kScriptUpdateInfoURL when none is given.
  std::optional<std::string> updateInfoURL;
  // Where the run is shown: the desktop in a window, or text only. Without a choice: the
  // desktop when a display is available and there is no script, text otherwise.
  enum class Display { automatic, desktop, text };
  Display display = Display::automatic;
  std::optional<double> windowScale;  // pixels per session point; absent: fit the display
  std::optional<std::filesystem::path> screenshotFolder;  // `screenshot NAME` writes here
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
