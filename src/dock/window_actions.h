#pragma once

// Acting on other applications' windows, for Dock click toggling and the preview alike: the
// reads that tell which window is in front (the focus when the preview opens, the test a card
// click makes, the check that a peeked window still exists), and the actions themselves
// (activate, minimize or close one window; bring back an application's windows; minimize a
// list of them). Every activation it makes of another application ignores the other
// applications (option 2). Accessibility writes and actions are fire-and-forget; an
// application that quits half-way is logged where a success line would have been.
//
// Main thread, but for the work it queues on the user-interactive global queue (minimizing
// and restoring a list of windows), which runs on a copy of the list taken at the call and
// never after the service is gone.

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/async_lifetime.h"
#include "base/dispatch.h"
#include "base/notification_center.h"
#include "platform/accessibility.h"
#include "platform/current_application.h"
#include "platform/process_manager.h"
#include "platform/window_server.h"
#include "platform/workspace.h"
#include "windows/window_info.h"

namespace brellow {

class DebugLogger;
class SkyLight;
class WindowThumbnailService;

class WindowActions {
 public:
  struct Dependencies {
    Dispatch& dispatch;
    NotificationCenter& notifications;  // "WindowDidClose"
    Workspace& workspace;
    Accessibility& accessibility;
    WindowServer& windowServer;
    ProcessManager& processManager;
    SkyLight& skyLight;
    WindowThumbnailService& windows;
    CurrentApplication& application;  // this application's own bundle identifier
    DebugLogger& log;
  };

  // The window-server focusing mode used to bring a window's process forward.
  static constexpr std::uint32_t frontProcessMode = 0x200;

  // What the preview remembers of the windows it put in front, for the in-front test.
  struct FrontMemory {
    std::optional<std::string> currentAppBundleId;  // the application the preview shows
    std::optional<std::uint32_t> lastActivatedWindowId;
    std::optional<std::uint32_t> lastFocusedWindowId;
  };

  explicit WindowActions(Dependencies deps) : deps_(deps) {}
  // Work it queued and that has not started yet never runs; work running on a global queue
  // is waited for.
  ~WindowActions() { lifetime_.close(); }
  WindowActions(const WindowActions&) = delete;
  WindowActions& operator=(const WindowActions&) = delete;

  // ---- Which window is in front.

  RunningApplicationRef frontmostApplication();
  // The focused window of the application while it is frontmost: logs "🎯 Synced focus
  // state: ...". Nothing when it is not running, its focus cannot be read, or it is in the
  // background (then "📱 App ... is in background ..." is logged).
  std::optional<std::uint32_t> focusedWindow(const std::string& bundleId);
  // Whether a click on the window's card means putting it away: its application is in front
  // (or the Dock or this application is, while the user works the bar) and the window is the
  // one in front by the first rule that holds (the window activated last, the one focused when
  // the preview opened, the application's focused window now, the window's main attribute);
  // never while its application is hidden. Logs the rule that decided.
  bool isInFront(const WindowInfo& window, const FrontMemory& memory);
  // Whether the window still exists with an owner whose accessibility windows can be read;
  // logs "👁️ Peek validated window ..." when they hold it.
  bool validatePeek(std::uint32_t windowId);

  // ---- One window.

  // Unhides and activates its application, brings the window forward through the window
  // server, unminimizes, raises and makes it main. False when its application quit half-way.
  bool activateWindow(const WindowInfo& window);
  // Minimizes the window, or hides its application when that is the only window of an
  // application other than the Finder (counted among `currentAppBundleId`'s windows, or its
  // own application's without one). False when its application quit half-way.
  bool minimizeWindow(const WindowInfo& window,
                      const std::optional<std::string>& currentAppBundleId);
  // Presses the window's close button and announces "WindowDidClose"; a window without a
  // close button is left alone and nothing is announced.
  void closeWindow(const WindowInfo& window);

  // ---- An application's windows.

  // Activates the application; when the system declines, unhides it.
  void activateApplication(const RunningApplicationRef& app);
  // Activates the application, then unminimizes and raises every listed window, in order, on
  // the user-interactive queue.
  void restoreAllWindows(const std::vector<WindowInfo>& windows, const RunningApplicationRef& app);
  // Activates the application, then unminimizes and raises each of its titled accessibility
  // windows, in order, on the calling thread.
  void restoreAllWindows(const AXUIElementRef& appElement, const RunningApplicationRef& app);
  // Minimizes every listed window not yet minimized, on the user-interactive queue.
  void minimizeAllWindows(const std::vector<WindowInfo>& windows);

 private:
  // Whether `pid` owns the front-most ordinary window on screen (false when unknown).
  bool leadsTheNormalWindows(pid_t pid);

  Dependencies deps_;
  AsyncLifetime lifetime_;
};

}  // namespace brellow
