#pragma once

// The long-lived components the application delegate brings up, seen through the little the
// delegate needs of each. Dock click monitoring and the menu-bar item implement these, and the
// hover preview is its own switch (HoverPreviewSwitch); the delegate knows nothing else of
// them.

#include <functional>
#include <memory>

#include "settings/hover_preview_switch.h"

namespace brellow {

class CrashHandlers;
class DebugLogger;
class MenuBarController;

// Dock click monitoring: one event tap on the Dock band.
class DockEventMonitoring {
 public:
  virtual ~DockEventMonitoring() = default;
  virtual void start() = 0;
  virtual void stop() = 0;
  // The tap exists and the system has not disabled it.
  virtual bool isAlive() const = 0;
};

// The menu-bar item, which owns the settings window.
class MenuBarControlling {
 public:
  virtual ~MenuBarControlling() = default;
  virtual void showSettingsWindow() = 0;
};

// How the delegate makes or finds each component. An absent factory means the component is
// not part of this build: the delegate then skips what concerns it.
struct AppComponents {
  std::function<std::unique_ptr<DockEventMonitoring>()> makeDockEventMonitor;
  // The hover preview, which lives as long as the components (nothing: not in this build).
  HoverPreviewSwitch* hoverPreview = nullptr;
  std::function<std::unique_ptr<MenuBarControlling>()> makeMenuBarController;
  // Installs the process's crash handlers, recording into the logger while the returned
  // object lives (absent, or nothing returned: none, as in tests).
  std::function<std::unique_ptr<CrashHandlers>(DebugLogger&)> installCrashHandlers;
};

class SharedServices;

// The components of this build: Dock click monitoring, the preview bar controller and the
// menu-bar item on the shared services, and the real crash handlers.
AppComponents standardAppComponents(SharedServices& services);

// The menu-bar item with its settings window, on the shared services; the settings window's
// hover-preview switch starts and stops the preview through `hoverPreview` (nothing: the
// switch only changes the setting).
std::unique_ptr<MenuBarController> makeMenuBarController(SharedServices& services,
                                                         HoverPreviewSwitch* hoverPreview);

}  // namespace brellow
