#pragma once

// The application's services on real threads over a session (the default one unless a test
// passes its own), with a temporary home:
// the main loop runs on the test's thread, global and serial queues on their own. For the tests
// that drive shared state from several threads, meaningful under ThreadSanitizer. Building
// starts nothing; `services.start()` does, as at launch.

#include <cstddef>
#include <memory>

#include "app/shared_services.h"
#include "base/notification_center.h"
#include "base/real_dispatch.h"
#include "dock/dock_icon_cache_manager.h"
#include "platform/posix/captured_output.h"
#include "platform/posix/in_memory_user_defaults.h"
#include "platform/sim/seams/sim_desktop.h"
#include "sim/default_session.h"
#include "support/temp_home.h"

namespace brellow::testing {

struct RealDispatchWorld {
  explicit RealDispatchWorld(const SimSessionConfig& session = defaultSessionConfig())
      : desktop(dispatch, session) {}

  RealDispatch dispatch;
  NotificationCenter notifications;
  CapturedOutput output;
  InMemoryUserDefaults defaults;
  TempHome home;
  SimDesktop desktop;
  SharedServices services{desktop.platform(notifications, output, defaults, home.path(), "en_US")};

  // Runs the main loop until the Dock icon map (started with the services) holds at least
  // `count` icons, or for ten seconds; the map as it then is.
  std::shared_ptr<const DockIconList> awaitIconMap(std::size_t count = 1) {
    DockIconCacheManager& icons = services.dockIconCacheManager();
    for (int i = 0; i < 2000 && icons.cachedIcons()->size() < count; ++i)
      dispatch.mainLoop().runFor(0.005);
    return icons.cachedIcons();
  }
};

}  // namespace brellow::testing
