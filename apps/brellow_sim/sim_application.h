#pragma once

// The application on a simulated desktop: one run's home folder, settings file, desktop,
// HTTP client, shared services and delegate, on the dispatch the run chose (virtual for
// scripts, real otherwise). Members are declared in dependency order, so they are destroyed
// in the reverse order; the host shuts its dispatch down before destroying this, so no
// queued work outlives what it refers to.

#include <memory>
#include <optional>
#include <vector>

#include "app/app_delegate.h"
#include "app/shared_services.h"
#include "base/notification_center.h"
#include "brellow_sim/awaited_web_transfer.h"
#include "brellow_sim/local_web_transfer.h"
#include "brellow_sim/sim_options.h"
#include "platform/curl/curl_web_transfer.h"
#include "platform/estimated_text_metrics.h"
#include "platform/posix/file_user_defaults.h"
#include "platform/posix/process_standard_output.h"
#include "platform/sim/seams/sim_desktop.h"
#include "platform/standard_output.h"

namespace brellow::sim {

struct SimApplication {
  // `textMetrics`: those of the toolkit that draws the application's windows, if any.
  SimApplication(Dispatch& dispatch, const SimSessionConfig& config, const SimOptions& options,
                 TextMetrics& textMetrics = EstimatedTextMetrics::instance());

  // Everything the run prints, in its place among the log lines.
  StandardOutput& output();
  // The transfer the application uses, through the wrappers above.
  WebTransfer& transfer();

  NotificationCenter notifications;
  ProcessStandardOutput processOutput;
  FileUserDefaults userDefaults;
  SimDesktop desktop;
  CurlWebTransfer webTransfer;
  // A script's transfers stay on this machine (local_web_transfer.h); nothing otherwise.
  std::unique_ptr<LocalWebTransfer> localTransfer;
  // On the virtual clock the transfers are awaited (awaited_web_transfer.h); nothing otherwise.
  std::unique_ptr<AwaitedWebTransfer> awaitedTransfer;
  SharedServices services;
  AppDelegate delegate;
  std::vector<NotificationToken> echo;
};

}  // namespace brellow::sim
