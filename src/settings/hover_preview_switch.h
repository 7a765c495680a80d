#pragma once

// The hover preview as the application starts and stops it: the delegate at launch and on a
// change of the Accessibility permission, the health check when the hover tap died, and the
// settings window's switch, at once. The preview bar controller implements it; it lives here,
// beneath both the preview and the settings window, so that each sees it.

namespace brellow {

class HoverPreviewSwitch {
 public:
  virtual ~HoverPreviewSwitch() = default;
  // Declines (stays not started) while hover preview is switched off in the settings.
  virtual void start() = 0;
  // When started: stops watching the pointer and takes the preview off screen.
  virtual void stop() = 0;
  virtual bool isStarted() const = 0;
  // The hover monitor's tap exists and the system reports it enabled.
  virtual bool isHoverMonitorAlive() const = 0;
};

}  // namespace brellow
