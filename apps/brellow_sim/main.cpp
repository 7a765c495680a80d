// brellow-sim: the application shell on real threads, on the simulated session, in a home
// folder of its own. It runs until the given time has passed or SIGINT/SIGTERM arrives, and
// always quits through the normal shut-down sequence.

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <iostream>
#include <thread>

#include "app/app_delegate.h"
#include "app/crash_handlers.h"
#include "app/shared_services.h"
#include "base/notification_center.h"
#include "base/real_dispatch.h"
#include "brellow_sim/sim_options.h"
#include "platform/file_user_defaults.h"
#include "platform/sim/sim_accessibility.h"
#include "platform/sim/sim_distributed_notifications.h"
#include "platform/sim/sim_login_items.h"
#include "platform/standard_output.h"

namespace {

using namespace brellow;

// SIGINT and SIGTERM are taken by one waiting thread (blocked everywhere else), which asks the
// main loop to quit; nothing runs in signal context.
class QuitSignalWaiter {
 public:
  explicit QuitSignalWaiter(std::function<void()> onQuit) {
    thread_ = std::thread([this, onQuit = std::move(onQuit)] {
      sigset_t set = quitSignals();
      const timespec poll{0, 100'000'000};
      while (!stopping_.load()) {
        if (sigtimedwait(&set, nullptr, &poll) > 0) {
          onQuit();
          return;
        }
      }
    });
  }
  ~QuitSignalWaiter() {
    stopping_.store(true);
    thread_.join();
  }
  static sigset_t quitSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
  }

 private:
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const auto parsed = sim::parseSimOptions(args, BRELLOW_DEFAULT_SIM_HOME);
  if (!parsed.options) {
    std::cerr << "brellow-sim: " << parsed.error << "\n\n" << sim::simUsage();
    return 2;
  }
  const sim::SimOptions& options = *parsed.options;
  if (options.showHelp) {
    std::cout << sim::simUsage();
    return 0;
  }
  std::error_code ec;
  std::filesystem::create_directories(options.home, ec);
  if (!std::filesystem::is_directory(options.home)) {
    std::cerr << "brellow-sim: cannot use home folder " << options.home << "\n";
    return 1;
  }

  // Block the quit signals before any thread starts, so every thread inherits the mask.
  sigset_t quitSet = QuitSignalWaiter::quitSignals();
  pthread_sigmask(SIG_BLOCK, &quitSet, nullptr);

  RealDispatch dispatch;
  NotificationCenter notifications;
  ProcessStandardOutput standardOutput;
  FileUserDefaults userDefaults(options.home, standardOutput);
  SimLoginItems loginItems;
  SimDistributedNotifications distributed(dispatch);
  SimAccessibility accessibility;
  accessibility.setTrusted(options.accessibilityGranted);

  SharedServices services(Platform{dispatch, notifications, standardOutput, userDefaults,
                                   loginItems, distributed, accessibility, options.home,
                                   options.locale});
  AppComponents components;
  components.installCrashHandlers = installCrashHandlers;
  AppDelegate delegate(services, std::move(components));

  bool terminated = false;
  auto quit = [&] {
    if (terminated) return;
    terminated = true;
    delegate.applicationWillTerminate();
    dispatch.stopMainLoop();
  };
  QuitSignalWaiter signals([&] { dispatch.main().async(quit); });

  dispatch.main().async([&] { delegate.applicationDidFinishLaunching(); });
  if (options.toggleAccessibilityAfter) {
    dispatch.main().asyncAfter(*options.toggleAccessibilityAfter, [&] {
      accessibility.setTrusted(!accessibility.isProcessTrusted());
      standardOutput.writeLine(accessibility.isProcessTrusted()
                                   ? "[sim] Accessibility permission granted"
                                   : "[sim] Accessibility permission revoked");
    });
  }
  if (options.runForSeconds) dispatch.main().asyncAfter(*options.runForSeconds, quit);
  dispatch.runMainLoop();
  return 0;
}
