// The scenario script language: any text parses into commands or gives one error line with
// the script's name and the line number, and the commands it accepts run on a simulated
// session on the virtual clock to the end.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/virtual_dispatch.h"
#include "fuzz_support.h"
#include "platform/sim/model/session_file.h"
#include "platform/sim/script/scenario_driver.h"
#include "platform/sim/script/scenario_script.h"
#include "platform/sim/seams/sim_desktop.h"

using namespace brellow;

namespace {

// The verbs brellow-sim adds (names and argument counts; the fuzzer carries none of them out),
// so the shipped scripts parse here as they do there.
const HostVerbs& hostVerbs() {
  static const HostVerbs verbs = {
      {"thumbnails", "[BUNDLE_ID]", 0, 1},
      {"expect preview", "hidden | showing [BUNDLE_ID] | peeking [\"TITLE\"]", 1, 2},
      {"expect bar", "CARDS", 1, 1},
      {"print preview", "", 0, 0},
      {"expect cards", "CARD...", 0, 40},
      {"expect active", "CARD...", 0, 40},
      {"expect frame", "bar|large X Y W H | large none", 2, 5},
      {"hover-card", "CARD", 1, 1},
      {"leave-card", "CARD", 1, 1},
      {"click-card", "CARD", 1, 1},
      {"close-card", "CARD", 1, 1},
      {"menu", "open [left|right] | choose \"TITLE\"", 1, 2},
      {"expect menu", "closed | \"TITLE\" ...", 1, 32},
      {"expect status-item", "visible | hidden", 1, 1},
      {"settings", "show | close | tab TAB | ...", 1, 2},
      {"answer panel", "PATH... | cancel", 1, 64},
      {"expect settings", "shown | hidden | ...", 1, 4},
      {"expect alert", "\"TITLE\"", 1, 1},
      {"print settings", "", 0, 0},
  };
  return verbs;
}

const SimSessionConfig& defaultSession() {
  static const SimSessionConfig config = [] {
    auto loaded = loadSessionFile(BRELLOW_SOURCE_DIR "/sessions/default.json");
    FUZZ_CHECK(loaded.config);
    return *loaded.config;
  }();
  return config;
}

// Scripts longer than this are parsed but not run: the run is what costs.
constexpr std::size_t kMaxCommandsRun = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const ScriptParseResult result = parseScenarioScript(text, "fuzz.txt", hostVerbs());
  if (!result.commands) {
    FUZZ_CHECK(result.error.starts_with("fuzz.txt:"));
    FUZZ_CHECK(result.error.find('\n') == std::string::npos);
    return 0;
  }
  FUZZ_CHECK(result.error.empty());
  int lastLine = 0;
  for (const ScriptCommand& c : *result.commands) {
    FUZZ_CHECK(c.line > lastLine);
    lastLine = c.line;
    FUZZ_CHECK(std::isfinite(c.number) && std::isfinite(c.point.x) && std::isfinite(c.point.y));
  }
  if (result.commands->size() > kMaxCommandsRun) return 0;

  VirtualDispatch dispatch;
  SimDesktop desktop(dispatch, defaultSession());
  ScenarioDriver driver(desktop, dispatch);
  for (const HostVerb& verb : hostVerbs())
    driver.addHostCommand(verb, [](const std::vector<std::string>&, StandardOutput&) {
      return std::optional<std::string>();
    });
  fuzz::DiscardedOutput output;
  (void)driver.run(*result.commands, output);
  return 0;
}
