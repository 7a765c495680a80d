#pragma once

// Status items as Qt's system tray icons: on a Mac an NSStatusItem in the menu bar, with a
// template image (drawn in the menu bar's own colour) and a native menu. A system symbol has
// no Qt form: a drawn glyph of three stacked squares stands for it. The application's
// standard terminate action goes to the host's handler, which quits through the normal
// shut-down.

#include <functional>

#include "platform/status_bar.h"

namespace brellow::ui {

class QtStatusBar final : public StatusBar {
 public:
  explicit QtStatusBar(std::function<void()> terminate) : terminate_(std::move(terminate)) {}
  std::unique_ptr<StatusItem> statusItem(double length) override;

 private:
  std::function<void()> terminate_;
};

}  // namespace brellow::ui
