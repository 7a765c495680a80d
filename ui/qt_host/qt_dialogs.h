#pragma once

// Alerts and open panels as Qt's message box and file dialog: native ones on a Mac. Modal on
// the main thread; the main queue, timers and taps go on meanwhile.

#include "platform/dialogs.h"

namespace brellow::ui {

class QtDialogs final : public Dialogs {
 public:
  int runAlert(const AlertRequest& request) override;
  std::vector<std::string> runOpenPanel(const OpenPanelRequest& request) override;

  // The file-name patterns an open panel filters by: the extensions, and for an application
  // (the type "com.apple.application" or "com.apple.application-bundle") its bundles; empty
  // for any file.
  static std::vector<std::string> namePatterns(const OpenPanelRequest& request);
};

}  // namespace brellow::ui
