// Session files: any bytes give a configuration or one error line naming the document, and a
// configuration the parser accepts brings up a session that answers and takes presses.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_support.h"
#include "platform/event_taps.h"
#include "platform/sim/model/session_file.h"
#include "platform/sim/model/sim_session.h"
#include "platform/window_server.h"

using namespace brellow;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const SessionFileResult result = parseSessionJson(text, "fuzz.json");
  if (!result.config) {
    FUZZ_CHECK(result.error.starts_with("fuzz.json: "));
    FUZZ_CHECK(result.error.find('\n') == std::string::npos);
    return 0;
  }
  FUZZ_CHECK(result.error.empty());
  FUZZ_CHECK(!result.config->screens.empty());

  SimSession session(*result.config);
  (void)session.runningApplications();
  (void)session.installedApplications();
  (void)session.windows();
  (void)session.screens();
  (void)session.windowList(kCGWindowListOptionAll, 0);
  (void)session.windowList(kCGWindowListOptionOnScreenOnly, 0);
  // A press in the middle of each Dock item, as a user clicking along the Dock.
  for (const SimDockItemState& item : session.dockItems()) {
    const GlobalPoint middle{item.frame.midX(), item.frame.midY()};
    (void)session.systemPress(middle, CGEventType::leftMouseDown);
    (void)session.systemPress(middle, CGEventType::leftMouseUp);
  }
  return 0;
}
