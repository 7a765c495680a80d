// brellow-sim: the application on the simulated session, in a home folder of its own. Without
// a script it runs on real threads until the given time has passed or SIGINT/SIGTERM arrives;
// with --script it runs the scenario on a virtual clock and quits. Either way it quits through
// the normal shut-down sequence.

#include <fstream>
#include <iostream>
#include <sstream>

#include "app/app_delegate.h"
#include "base/real_dispatch.h"
#include "base/virtual_dispatch.h"
#include "brellow_sim/host_commands.h"
#include "brellow_sim/quit_signal_waiter.h"
#include "brellow_sim/sim_application.h"
#include "brellow_sim/sim_options.h"
#include "diagnostics/debug_logger.h"
#include "platform/sim/scenario_driver.h"
#include "platform/sim/session_file.h"

namespace {

using namespace brellow;
using namespace brellow::sim;

// The script, or nothing after printing why (2 for the exit status).
std::optional<std::vector<ScriptCommand>> readScript(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  if (!in) {
    std::cerr << "brellow-sim: cannot read " << file.string() << "\n";
    return std::nullopt;
  }
  auto script = parseScenarioScript(text.str(), file.string(), hostVerbs());
  if (!script.commands) std::cerr << "brellow-sim: " << script.error << "\n";
  return script.commands;
}

int reportScript(SimApplication& app, int failures) {
  app.output().writeLine(failures == 0
                             ? "[sim] every expectation held"
                             : "[sim] " + std::to_string(failures) + " expectation(s) failed");
  app.services.debugLogger().flush();
  return failures == 0 ? 0 : 1;
}

// The scenario on a virtual clock: launch, run the script, shut down. 0 when every
// expectation held, 1 otherwise, 2 for a script that does not parse.
int runScript(const SimOptions& options, const SimSessionConfig& config) {
  const auto script = readScript(*options.scriptFile);
  if (!script) return 2;
  VirtualDispatch dispatch;
  SimApplication app(dispatch, config, options);
  dispatch.main().async([&] { app.delegate.applicationDidFinishLaunching(); });
  dispatch.runUntilIdle();
  ScenarioDriver driver(app.desktop, dispatch);
  addHostCommands(driver, app, &dispatch);
  const int failures = driver.run(*script, app.output());
  app.delegate.applicationWillTerminate();
  dispatch.runUntilIdle();
  return reportScript(app, failures);
}

// The scenario on real threads and the real clock, with the main loop the desktop runs.
int runScriptInRealTime(const SimOptions& options, const SimSessionConfig& config) {
  // Each action gives the main loop this long to handle what it posted and what the
  // background queues send back.
  constexpr double kSettleSeconds = 0.02;
  const auto script = readScript(*options.scriptFile);
  if (!script) return 2;
  RealDispatch dispatch;
  int failures = 0;
  {
    SimApplication app(dispatch, config, options);
    dispatch.main().async([&] { app.delegate.applicationDidFinishLaunching(); });
    dispatch.mainLoop().runFor(kSettleSeconds);
    ScenarioDriver driver(app.desktop, dispatch, dispatch.mainLoop(), kSettleSeconds);
    addHostCommands(driver, app, nullptr);
    failures = driver.run(*script, app.output());
    app.delegate.applicationWillTerminate();
    dispatch.mainLoop().runFor(kSettleSeconds);
    reportScript(app, failures);
    dispatch.shutDown();
  }
  return failures == 0 ? 0 : 1;
}

// Real threads until --run-for has passed or a quit signal arrives.
int runRealTime(const SimOptions& options, const SimSessionConfig& config,
                QuitSignalWaiter& quitSignals) {
  RealDispatch dispatch;
  {
    SimApplication app(dispatch, config, options);
    bool terminated = false;
    auto quit = [&] {
      if (terminated) return;
      terminated = true;
      app.delegate.applicationWillTerminate();
      dispatch.mainLoop().stop();
    };
    quitSignals.setHandler([&] { dispatch.main().async(quit); });
    // "Quit Brellow" in the status menu quits the same way.
    app.desktop.statusBar.setTerminateHandler([&] { dispatch.main().async(quit); });

    dispatch.main().async([&] { app.delegate.applicationDidFinishLaunching(); });
    if (options.runForSeconds) dispatch.main().asyncAfter(*options.runForSeconds, quit);
    dispatch.mainLoop().run();

    // From here a quit signal ends the process at once: the shut-down has run.
    quitSignals.setHandler(nullptr);
    app.desktop.statusBar.setTerminateHandler(nullptr);
    // Work still queued refers to the application: drop it while the application exists.
    dispatch.shutDown();
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // First, before any other thread exists and before anything can block.
  QuitSignalWaiter quitSignals;

  const std::vector<std::string> args(argv + 1, argv + argc);
  const auto parsed = parseSimOptions(args, BRELLOW_DEFAULT_SIM_HOME, BRELLOW_DEFAULT_SIM_SESSION);
  if (!parsed.options) {
    std::cerr << "brellow-sim: " << parsed.error << "\n\n" << simUsage();
    return 2;
  }
  const SimOptions& options = *parsed.options;
  if (options.showHelp) {
    std::cout << simUsage()
              << "\nScript verbs of brellow-sim, beside the session's own (see "
                 "src/platform/sim/scenario_script.h):\n";
    for (const HostVerb& verb : hostVerbs())
      std::cout << "  " << verb.name << " " << verb.usage << "\n";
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
  if (options.scriptFile)
    return options.realTime ? runScriptInRealTime(options, config) : runScript(options, config);
  return runRealTime(options, config, quitSignals);
}
