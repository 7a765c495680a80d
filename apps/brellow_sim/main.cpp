// brellow-sim: the application on the simulated session, in a home folder of its own. Without
// a script it runs on real threads until the given time has passed, SIGINT/SIGTERM arrives or
// the desktop's window closes: with a display it shows the simulated desktop in a window driven
// by the real mouse, without one it prints text. With --script it runs the scenario on a
// virtual clock (taking pictures with --screenshots) and quits. Either way it quits through
// the normal shut-down sequence.

#include <QScreen>
#include <algorithm>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/app_delegate.h"
#include "base/real_dispatch.h"
#include "base/repeating_timer.h"
#include "base/virtual_dispatch.h"
#include "brellow_sim/desktop/desktop_alerts.h"
#include "brellow_sim/desktop/desktop_camera.h"
#include "brellow_sim/desktop/desktop_toolkit.h"
#include "brellow_sim/desktop/desktop_view.h"
#include "brellow_sim/host_commands.h"
#include "brellow_sim/quit_signal_waiter.h"
#include "brellow_sim/sim_application.h"
#include "brellow_sim/sim_options.h"
#include "diagnostics/debug_logger.h"
#include "platform/estimated_text_metrics.h"
#include "platform/sim/model/session_file.h"
#include "platform/sim/script/scenario_driver.h"
#include "ui/paint_threads.h"
#include "ui/qt_main_run_loop.h"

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
  // A transfer that would have left this machine fails the run, whatever the script expected.
  const std::vector<std::string> refused = app.localTransfer->refused();
  for (const std::string& url : refused) {
    app.output().writeLine("[sim] ❌ refused a transfer to " + url +
                           ": a script talks only to servers on this machine (--update-url)");
  }
  app.output().writeLine(failures == 0
                             ? "[sim] every expectation held"
                             : "[sim] " + std::to_string(failures) + " expectation(s) failed");
  app.services.debugLogger().flush();
  return failures == 0 && refused.empty() ? 0 : 1;
}

// The scenario on a virtual clock: launch, run the script, shut down. 0 when every
// expectation held, 1 otherwise, 2 for a script that does not parse.
int runScript(const SimOptions& options, const SimSessionConfig& config, int& argc, char** argv) {
  const auto script = readScript(*options.scriptFile);
  if (!script) return 2;
  // Pictures need Qt, drawing offscreen; so do the layouts, which then measure with its fonts.
  std::unique_ptr<DesktopToolkit> toolkit;
  if (options.screenshotFolder) toolkit = std::make_unique<DesktopToolkit>(argc, argv, true);
  VirtualDispatch dispatch;
  SimApplication app(
      dispatch, config, options,
      toolkit ? static_cast<TextMetrics&>(toolkit->metrics) : EstimatedTextMetrics::instance());
  std::unique_ptr<DesktopCamera> camera;
  if (toolkit)
    camera = std::make_unique<DesktopCamera>(app.desktop, dispatch.clock(), toolkit->painters,
                                             toolkit->metrics, *options.screenshotFolder,
                                             options.windowScale.value_or(1));
  dispatch.main().async([&] { app.delegate.applicationDidFinishLaunching(); });
  dispatch.runUntilIdle();
  ScenarioDriver driver(app.desktop, dispatch);
  // An alert stays on screen while the script's next lines run: they answer it.
  SimAlerts alerts(
      app.desktop,
      toolkit ? static_cast<TextMetrics&>(toolkit->metrics) : EstimatedTextMetrics::instance(),
      {.wait = [&driver](const std::function<bool()>& done) { driver.runScriptUntil(done); }});
  addHostCommands(driver, app, &dispatch, camera.get(), &alerts);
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
  int status = 0;
  {
    SimApplication app(dispatch, config, options);
    dispatch.main().async([&] { app.delegate.applicationDidFinishLaunching(); });
    dispatch.mainLoop().runFor(kSettleSeconds);
    ScenarioDriver driver(app.desktop, dispatch, dispatch.mainLoop(), kSettleSeconds);
    // An alert stays on screen while the script's next lines run, as on the virtual clock.
    SimAlerts alerts(app.desktop, EstimatedTextMetrics::instance(),
                     {.wait = [&driver](const std::function<bool()>& done) {
                       driver.runScriptUntil(done);
                     }});
    addHostCommands(driver, app, nullptr, nullptr, &alerts);
    const int failures = driver.run(*script, app.output());
    app.delegate.applicationWillTerminate();
    dispatch.mainLoop().runFor(kSettleSeconds);
    status = reportScript(app, failures);
    dispatch.shutDown();
  }
  return status;
}

// The scale that fits the simulated screen on the display the window opens on.
double fittingScale(const DesktopPicture& picture) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen || picture.bounds.width() <= 0 || picture.bounds.height() <= 0) return 1;
  const QRect room = screen->availableGeometry();
  return std::min({1.0, room.width() * 0.95 / picture.bounds.width(),
                   room.height() * 0.9 / picture.bounds.height()});
}

// Real threads until --run-for has passed, a quit signal arrives or the desktop's window
// closes; with a toolkit on Qt's loop, showing the desktop.
int runRealTime(const SimOptions& options, const SimSessionConfig& config,
                QuitSignalWaiter& quitSignals, DesktopToolkit* toolkit) {
  RealDispatch dispatch(toolkit ? std::make_shared<ui::QtMainRunLoop>() : nullptr);
  {
    SimApplication app(
        dispatch, config, options,
        toolkit ? static_cast<TextMetrics&>(toolkit->metrics) : EstimatedTextMetrics::instance());
    bool terminated = false;
    // An alert up on the desktop waits in Qt's loop for the real pointer.
    DesktopModalLoop modal;
    auto quit = [&] {
      if (terminated) return;
      terminated = true;
      modal.giveUp();  // an alert still up is dismissed
      app.delegate.applicationWillTerminate();
      dispatch.mainLoop().stop();
    };
    quitSignals.setHandler([&] { dispatch.main().async(quit); });
    // "Quit Brellow" in the status menu quits the same way.
    app.desktop.statusBar.setTerminateHandler([&] { dispatch.main().async(quit); });

    std::unique_ptr<DesktopView> view;
    std::unique_ptr<SimAlerts> alerts;
    if (toolkit) {
      alerts = std::make_unique<SimAlerts>(app.desktop, toolkit->metrics, modal.waiting());
      toolkit->application.setQuitOnLastWindowClosed(false);
      QObject::connect(&toolkit->application, &QGuiApplication::lastWindowClosed, quit);
      const double scale = options.windowScale.value_or(
          fittingScale(DesktopPictureMaker(app.desktop, toolkit->metrics, 1).make()));
      view = std::make_unique<DesktopView>(app.desktop, dispatch, toolkit->painters,
                                           toolkit->metrics, scale);
      view->show();
    }
    dispatch.main().async([&] { app.delegate.applicationDidFinishLaunching(); });
    if (options.runForSeconds) dispatch.main().asyncAfter(*options.runForSeconds, quit);
    // The session's applications drawing their windows, not Brellow: a timer of the host.
    std::unique_ptr<RepeatingTimer> redraws;
    if (options.redrawEverySeconds) {
      redraws = RepeatingTimer::schedule(dispatch, dispatch.main(), *options.redrawEverySeconds,
                                         [&session = app.desktop.session] {
                                           for (const SimWindowState& w : session.windows())
                                             if (w.onScreen) session.redrawWindow(w.number);
                                         });
    }
    dispatch.mainLoop().run();
    redraws.reset();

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
  ui::keepPaintingOnOneThread();  // sets the environment, so before any thread could read it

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
                 "src/platform/sim/script/scenario_script.h):\n";
    for (const HostVerb& verb : hostVerbs())
      std::cout << "  " << verb.name << (verb.usage.empty() ? "" : " ") << verb.usage << "\n";
    return 0;
  }
  if (const auto error = prepareHome(options)) {
    std::cerr << "brellow-sim: " << *error << "\n";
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
    return options.realTime ? runScriptInRealTime(options, config)
                            : runScript(options, config, argc, argv);
  const bool desktop = options.display == SimOptions::Display::desktop ||
                       (options.display == SimOptions::Display::automatic && displayAvailable());
  if (!desktop) {
    if (options.display == SimOptions::Display::automatic)
      std::cout << "[sim] no display: running in text mode. Pictures of the desktop without a "
                   "display: brellow-sim --script sessions/scripts/demo.txt --screenshots DIR\n";
    return runRealTime(options, config, quitSignals, nullptr);
  }
  DesktopToolkit toolkit(argc, argv, false);
  return runRealTime(options, config, quitSignals, &toolkit);
}
