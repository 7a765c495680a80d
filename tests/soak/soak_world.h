#pragma once

// The whole application as it ships, on the shipped default session and the virtual clock,
// in a temporary home folder with a real settings file, log and thumbnail cache: what the
// soak drives. Members are declared in dependency order, so they go in the reverse order.

#include <cstddef>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>

#include "app/app_delegate.h"
#include "app/shared_services.h"
#include "base/notification_center.h"
#include "base/virtual_dispatch.h"
#include "platform/posix/file_user_defaults.h"
#include "platform/sim/control/sim_session_control.h"
#include "platform/sim/script/scenario_driver.h"
#include "platform/sim/seams/sim_desktop.h"
#include "platform/standard_output.h"
#include "support/temp_home.h"

namespace brellow::soak {

// Standard output of a day-long run: counted, with only the last lines kept (for a failure's
// report). Safe from any thread.
class SoakOutput final : public StandardOutput {
 public:
  static constexpr std::size_t keptLines = 120;
  void write(std::string_view bytes) override;
  std::uint64_t lineCount() const;
  std::deque<std::string> lastLines() const;

 private:
  mutable std::mutex mutex_;
  std::string partial_;
  std::deque<std::string> last_;
  std::uint64_t lines_ = 0;
};

struct SoakWorld {
  explicit SoakWorld(const SimSessionConfig& config);
  ~SoakWorld();
  SoakWorld(const SoakWorld&) = delete;
  SoakWorld& operator=(const SoakWorld&) = delete;

  // Starts the services and the delegate, as the application's launch does.
  void launch();
  std::filesystem::path logFile();

  testing::TempHome home;
  VirtualDispatch dispatch;
  NotificationCenter notifications;
  SoakOutput output;
  FileUserDefaults defaults;
  SimDesktop desktop;
  SimSession& session = desktop.session;
  SimSessionControl control{desktop.session};  // the faults the soak's user throws
  SharedServices services;
  AppDelegate delegate;
  ScenarioDriver driver;
};

}  // namespace brellow::soak
