// Brellow on a Mac: the application on the real seams (src/platform/mac and Qt), with the
// composition root brellow-sim uses. An agent application: no Dock icon, a status item in
// the menu bar. `brellow --diagnose` prints each seam's live state and quits.

#include <unistd.h>

#include <QApplication>
#include <cstring>
#include <iostream>

#include "app/app_components.h"
#include "app/app_delegate.h"
#include "app/shared_services.h"
#include "base/real_dispatch.h"
#include "brellow/diagnosis.h"
#include "brellow/mac_host.h"
#include "ui/paint_threads.h"
#include "ui/qt_main_run_loop.h"
#include "ui/ui_fonts.h"

namespace {

using namespace brellow;

int printDiagnosis(SharedServices& services) {
  std::vector<diagnose::EntryState> entries;
  for (const mac::PrivateEntry& entry : mac::adapterPrivateEntries())
    entries.push_back({entry.name, entry.found});
  std::cout << diagnose::report(diagnose::gather(services, std::move(entries), getpid()));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  ui::keepPaintingOnOneThread();
  const bool diagnosing = argc > 1 && std::strcmp(argv[1], "--diagnose") == 0;
  QApplication application(argc, argv);
  application.setQuitOnLastWindowClosed(false);
  ui::installFonts();
  RealDispatch dispatch(std::make_shared<ui::QtMainRunLoop>());
  {
    bool terminated = false;
    std::function<void()> quit;
    mac::MacHost host(dispatch, [&] { dispatch.main().async([&] { quit(); }); });
    SharedServices services(host.platform());
    if (diagnosing) {
      const int status = printDiagnosis(services);
      dispatch.shutDown();
      return status;
    }
    AppDelegate delegate(services, standardAppComponents(services));
    quit = [&] {
      if (terminated) return;
      terminated = true;
      delegate.applicationWillTerminate();
      dispatch.mainLoop().stop();
    };
    QObject::connect(&application, &QCoreApplication::aboutToQuit, [&] { quit(); });
    dispatch.main().async([&] { delegate.applicationDidFinishLaunching(); });
    dispatch.mainLoop().run();
    // Work still queued refers to the application: drop it while the application exists.
    dispatch.shutDown();
  }
  return 0;
}
