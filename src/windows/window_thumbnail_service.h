#pragma once

// Which windows an application has right now, and in what state: the window server's list
// joined with the application's accessibility windows. When the accessibility side has usable
// windows, only window-server windows paired with one of them are kept; otherwise the
// window-server list alone decides.

#include <optional>
#include <string>
#include <vector>

#include "platform/accessibility.h"
#include "platform/window_server.h"
#include "platform/workspace.h"
#include "windows/window_info.h"

namespace brellow {

class DebugLogger;
class SettingsManager;

// One usable accessibility window.
struct AXWindowInfo {
  AXUIElementRef element;
  AXUIElementRef appElement;
  std::uint32_t windowId = 0;
  GlobalPoint position;
  Size size;
  bool isMinimized = false;
  AXUIElementRef closeButton;
};

class WindowThumbnailService {
 public:
  struct Dependencies {
    Workspace& workspace;
    Accessibility& accessibility;
    WindowServer& windowServer;
    const SettingsManager& settings;
    DebugLogger& log;
  };
  explicit WindowThumbnailService(Dependencies deps) : deps_(deps) {}

  // The windows of the first running application with this bundle identifier, in the window
  // server's order (front-most first), minimized ones included. Never fails: problems give an
  // empty list and a log line.
  std::vector<WindowInfo> getWindows(const std::string& bundleId);

  std::vector<AXWindowInfo> getValidAXWindows(pid_t pid);
  static const AXWindowInfo* matchAXWindow(std::uint32_t windowId, const GlobalRect& bounds,
                                           const std::vector<AXWindowInfo>& axWindows);

 private:
  Dependencies deps_;
};

}  // namespace brellow
