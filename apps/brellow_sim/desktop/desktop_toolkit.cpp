/*
 * Sets up Qt in the order it needs, registers the content painters and tells from the environment
 * whether a window could be shown.
 */
#include "brellow_sim/desktop/desktop_toolkit.h"

#include <cstdlib>
#include <string_view>

#include "brellow_sim/desktop/desktop_alerts.h"
#include "settings_window/settings_window_content.h"
#include "ui/preview_painters.h"
#include "ui/settings_window_painter.h"
#include "ui/ui_fonts.h"

namespace brellow::sim {

namespace {

bool isSet(const char* name) {
  const char* value = std::getenv(name);
  // A variable set to an empty string counts as not set.
  return value && *value;
}

// Chooses the platform before the application object exists: Qt reads it once, then.
int& choosePlatform(int& argc, bool offscreen) {
  // A platform already chosen in the environment wins over the offscreen request.
  if (offscreen && !isSet("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  return argc;
}

}  // namespace

// The platform is chosen inside the argument of the first member's initialiser, the last moment
// before QApplication reads it; the fonts need that application to exist.
DesktopToolkit::DesktopToolkit(int& argc, char** argv, bool offscreen)
    : application(choosePlatform(argc, offscreen), argv), fontsInstalled(ui::installFonts()) {
  addDesktopPainters(painters);
}

void addDesktopPainters(ui::ContentPainters& painters) {
  ui::addPreviewPainters(painters);
  painters.add<SettingsWindowContent>(std::make_unique<ui::SettingsWindowPainter>());
  painters.add<AlertContent>(std::make_unique<AlertContentPainter>());
}

bool displayAvailable() {
  if (isSet("QT_QPA_PLATFORM")) {
    const std::string_view platform = std::getenv("QT_QPA_PLATFORM");
    return !platform.starts_with("offscreen") && !platform.starts_with("minimal");
  }
  return isSet("DISPLAY") || isSet("WAYLAND_DISPLAY");
}

}  // namespace brellow::sim
