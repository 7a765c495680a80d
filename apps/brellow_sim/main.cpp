// brellow-sim: the application shell on the simulated session, in a home folder of its own.
// Without a script it runs on real threads until the given time has passed or SIGINT/SIGTERM
// arrives; with --script it runs the scenario on a virtual clock and quits. Either way it
// quits through the normal shut-down sequence.

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "app/app_delegate.h"
#include "app/crash_handlers.h"
#include "app/shared_services.h"
#include "base/notification_center.h"
#include "base/real_dispatch.h"
#include "base/virtual_dispatch.h"
#include "brellow_sim/sim_options.h"
#include "platform/file_user_defaults.h"
#include "platform/sim/scenario_driver.h"
#include "platform/sim/session_file.h"
#include "platform/sim/sim_desktop.h"
#include "platform/standard_output.h"
#include "windows/cache_manager.h"
#include "windows/window_thumbnail_service.h"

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

// Shows the notifications that cross subsystem borders, so a run tells what the logic decided.
std::vector<NotificationToken> echoNotifications(NotificationCenter& center, StandardOutput& out) {
  std::vector<NotificationToken> tokens;
  for (const char* name : {"DockIconClicked", "HidePreviewBarForcefully", "WindowDidClose"}) {
    tokens.push_back(center.addObserver(name, [&out](const Notification& n) {
      std::string line = "[sim] notification " + n.name;
      for (const auto& [key, value] : n.userInfo) {
        line += " " + key + "=";
        if (auto* text = std::get_if<std::string>(&value)) line += *text;
        if (auto* number = std::get_if<std::int64_t>(&value)) line += std::to_string(*number);
      }
      out.writeLine(line);
    }));
  }
  return tokens;
}

void scheduleAccessibilityToggle(Dispatch& dispatch, SimDesktop& desktop, StandardOutput& out,
                                 std::optional<double> after) {
  if (!after) return;
  dispatch.main().asyncAfter(*after, [&desktop, &out] {
    SimSession& session = desktop.session;
    session.setAccessibilityTrusted(!session.accessibilityTrusted());
    out.writeLine(session.accessibilityTrusted() ? "[sim] Accessibility permission granted"
                                                 : "[sim] Accessibility permission revoked");
  });
}

// "thumbnails [BUNDLE_ID]": captures the windows of every running application (or of one)
// afresh through the shared window service, lets the background writes finish and lists the
// files in the cache folder.
std::optional<std::string> writeThumbnails(SharedServices& services, VirtualDispatch& dispatch,
                                           const std::string& bundleId, StandardOutput& out) {
  Workspace& workspace = services.platform().workspace;
  std::vector<std::string> bundleIds;
  if (!bundleId.empty()) {
    if (workspace.runningApplications(bundleId).empty()) return bundleId + " is not running";
    bundleIds.push_back(bundleId);
  } else {
    for (const auto& app : workspace.runningApplications()) {
      auto id = app->bundleIdentifier();
      if (id && *id != kDockBundleId) bundleIds.push_back(*id);  // the Dock has no windows
    }
  }

  struct Made {
    std::string bundleId;
    WindowInfo window;
    ImageRef thumbnail;
  };
  std::vector<Made> made;
  int missing = 0;
  WindowThumbnailService& service = services.windowThumbnailService();
  for (const std::string& id : bundleIds) {
    const std::vector<WindowInfo> windows = service.getWindows(id);
    const auto thumbnails = service.captureAllThumbnails(windows, true);
    for (const WindowInfo& w : windows) {
      auto it = thumbnails.find(w.windowId);
      if (it == thumbnails.end()) {
        out.writeLine("  #" + std::to_string(w.windowId) + " " + id + " \"" + w.title +
                      "\": no thumbnail");
        ++missing;
      } else {
        made.push_back({id, w, it->second});
      }
    }
  }
  dispatch.runUntilIdle();  // the PNG writes on the background queue

  const auto folder = services.cacheManager().getCacheURL();
  int written = 0;
  for (const Made& m : made) {
    const std::string file = std::to_string(m.window.windowId) + ".png";
    std::error_code ec;
    const auto bytes = folder ? std::filesystem::file_size(*folder / file, ec) : 0;
    std::string line = "  #" + std::to_string(m.window.windowId) + " " + m.bundleId + " \"" +
                       m.window.title + "\" " + std::to_string(m.thumbnail->width) + "x" +
                       std::to_string(m.thumbnail->height) + ": ";
    if (!folder || ec) {
      out.writeLine(line + "not written");
      ++missing;
    } else {
      out.writeLine(line + (*folder / file).string() + " (" + std::to_string(bytes) + " bytes)");
      ++written;
    }
  }
  out.writeLine("  " + std::to_string(written) + " file(s) written");
  if (missing > 0) return std::to_string(missing) + " window(s) without a thumbnail file";
  return std::nullopt;
}

// The application on a simulated desktop: one run's platform, shared services and delegate,
// on the dispatch the run chose (virtual for scripts, real otherwise).
struct SimApplication {
  SimApplication(Dispatch& dispatch, const SimSessionConfig& config, const sim::SimOptions& options)
      : userDefaults(FileUserDefaults::standardLocation(options.home), standardOutput),
        desktop(dispatch, config),
        services(desktop.platform(notifications, standardOutput, userDefaults, options.home,
                                  options.locale)),
        delegate(services, standardAppComponents(services)),
        echo(echoNotifications(notifications, standardOutput)) {
    scheduleAccessibilityToggle(dispatch, desktop, standardOutput,
                                options.toggleAccessibilityAfter);
  }

  NotificationCenter notifications;
  ProcessStandardOutput standardOutput;
  FileUserDefaults userDefaults;
  SimDesktop desktop;
  SharedServices services;
  AppDelegate delegate;
  std::vector<NotificationToken> echo;
};

// The scenario on a virtual clock: launch, run the script, shut down. 0 when every
// expectation held, 1 otherwise, 2 for a script that does not parse.
int runScript(const sim::SimOptions& options, const SimSessionConfig& config) {
  std::ifstream in(*options.scriptFile, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  if (!in) {
    std::cerr << "brellow-sim: cannot read " << options.scriptFile->string() << "\n";
    return 2;
  }
  const auto script = parseScenarioScript(text.str(), options.scriptFile->string());
  if (!script.commands) {
    std::cerr << "brellow-sim: " << script.error << "\n";
    return 2;
  }

  VirtualDispatch dispatch;
  SimApplication app(dispatch, config, options);
  AppDelegate& delegate = app.delegate;
  StandardOutput& standardOutput = app.standardOutput;
  dispatch.main().async([&] { delegate.applicationDidFinishLaunching(); });
  dispatch.runUntilIdle();
  ScenarioDriver driver(app.desktop, dispatch);
  driver.setThumbnailsCommand([&](const std::string& bundleId, StandardOutput& out) {
    return writeThumbnails(app.services, dispatch, bundleId, out);
  });
  const int failures = driver.run(*script.commands, standardOutput);
  delegate.applicationWillTerminate();
  dispatch.runUntilIdle();
  standardOutput.writeLine(failures == 0
                               ? "[sim] every expectation held"
                               : "[sim] " + std::to_string(failures) + " expectation(s) failed");
  return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const auto parsed =
      sim::parseSimOptions(args, BRELLOW_DEFAULT_SIM_HOME, BRELLOW_DEFAULT_SIM_SESSION);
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
  auto session = loadSessionFile(options.sessionFile);
  if (!session.config) {
    std::cerr << "brellow-sim: " << session.error << "\n";
    return 2;
  }
  SimSessionConfig config = *session.config;
  config.accessibilityGranted = options.accessibilityGranted.value_or(config.accessibilityGranted);
  if (options.scriptFile) return runScript(options, config);

  // Block the quit signals before any thread starts, so every thread inherits the mask.
  sigset_t quitSet = QuitSignalWaiter::quitSignals();
  pthread_sigmask(SIG_BLOCK, &quitSet, nullptr);

  RealDispatch dispatch;
  SimApplication app(dispatch, config, options);
  AppDelegate& delegate = app.delegate;

  bool terminated = false;
  auto quit = [&] {
    if (terminated) return;
    terminated = true;
    delegate.applicationWillTerminate();
    dispatch.mainLoop().stop();
  };
  QuitSignalWaiter signals([&] { dispatch.main().async(quit); });

  dispatch.main().async([&] { delegate.applicationDidFinishLaunching(); });
  if (options.runForSeconds) dispatch.main().asyncAfter(*options.runForSeconds, quit);
  dispatch.mainLoop().run();
  return 0;
}
