#pragma once

// Everything that touches the screen-recording permission and the window server's image
// capture: asking for the permission, opening the Screen Recording page of the system
// settings, and capturing one window at full resolution.
//
// A capture tries the window server's private call with three option sets in turn (0x900,
// 0xA00, 0x800) and falls back to the public window-image call with the window's frame from
// the window list. Images come back with their size in points: pixels ÷ the main screen's
// backing scale (1.0 without a main screen).
//
// Threads: captureWindow and hasScreenCapturePermission from any thread (the manager keeps no
// changing state); requestPermission and openPrivacySettings on the main thread, where the
// permission request's follow-up also runs.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/dispatch.h"
#include "base/geometry.h"
#include "base/image.h"
#include "platform/screens.h"
#include "platform/window_server.h"
#include "platform/workspace.h"

namespace brellow {

class DebugLogger;

// Option sets of the window server's private capture call, in the order they are tried. The
// meaning of the bits belongs to the window server.
using CGSWindowCaptureOptions = std::uint32_t;
inline constexpr std::array<CGSWindowCaptureOptions, 3> kPrivateCaptureOptions = {0x900, 0xA00,
                                                                                  0x800};

class ScreenCaptureManager {
 public:
  // The system settings at the security pane's screen-capture section.
  static constexpr std::string_view privacySettingsPane = "com.apple.preference.security";
  static constexpr std::string_view privacySettingsSection = "Privacy_ScreenCapture";
  // How long after a permission request the settings page opens when it is still missing.
  static constexpr double permissionFollowUpDelay = 1.0;

  // All five must outlive the manager.
  ScreenCaptureManager(Dispatch& dispatch, WindowServer& windowServer, Screens& screens,
                       Workspace& workspace, DebugLogger& log);
  ScreenCaptureManager(const ScreenCaptureManager&) = delete;
  ScreenCaptureManager& operator=(const ScreenCaptureManager&) = delete;

  // Whether the permission is granted now; never prompts.
  bool hasScreenCapturePermission();
  // Asks the system for the permission; when it is still missing a second later (and the
  // manager still exists), opens the privacy settings. Returns at once.
  void requestPermission();
  // Opens the system settings at the Screen Recording page.
  void openPrivacySettings();

  // The window's image at full resolution, or nothing.
  ImageRef captureWindow(std::uint32_t windowId);
  // The window's image within `frame` (window-server coordinates, as WindowInfo::bounds), or
  // nothing.
  ImageRef captureWindow(std::uint32_t windowId, const GlobalRect& frame);
  // The window's image made by the system at `width` × `height` pixels (fitted, its aspect
  // kept), its size in points its size in pixels; nothing where the system cannot choose the
  // size, the permission is missing or the capture fails (the caller then captures at full
  // size). Logs nothing: the full-size capture that follows says what went wrong. Not on the
  // main thread (the system answers asynchronously and this waits).
  ImageRef captureWindowAtSize(std::uint32_t windowId, int width, int height);

  // The system settings address of a pane's section.
  static std::string systemSettingsURL(std::string_view pane, std::string_view section);

 private:
  struct WindowServerEntry {
    GlobalRect frame;
    std::string name;
  };
  struct Lifetime {};

  // The window's frame and name from the window list, or nothing.
  std::optional<WindowServerEntry> getWindowInfo(std::uint32_t windowId);
  // The backing scale a window is captured at: that of the screen holding most of its frame
  // (looked up in the window list when not given and there is more than one screen), else the
  // main screen's, else 1.
  double captureScale(std::uint32_t windowId, std::optional<GlobalRect> frame);

  Dispatch& dispatch_;
  WindowServer& windowServer_;
  Screens& screens_;
  Workspace& workspace_;
  DebugLogger& log_;
  std::shared_ptr<Lifetime> lifetime_ = std::make_shared<Lifetime>();
};

}  // namespace brellow
