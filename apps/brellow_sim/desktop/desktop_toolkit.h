#pragma once

// Qt for brellow-sim's pictures: the application object (on the offscreen platform when asked
// and QT_QPA_PLATFORM does not say otherwise), the packaged fonts, the text metrics the
// application's layouts measure with, and the painters of every content of its windows.

#include <QApplication>

#include "ui/content_painter.h"
#include "ui/qt_text_metrics.h"

namespace brellow::sim {

struct DesktopToolkit {
  DesktopToolkit(int& argc, char** argv, bool offscreen);

  QApplication application;
  bool fontsInstalled = false;
  ui::QtTextMetrics metrics;
  ui::ContentPainters painters;
};

// Every painter of this application's windows on the desktop: the preview's, the settings
// window's and the alerts'.
void addDesktopPainters(ui::ContentPainters& painters);

// Whether a display is there to show a window on (X11 or Wayland, or a platform named in
// QT_QPA_PLATFORM other than the offscreen one).
bool displayAvailable();

}  // namespace brellow::sim
