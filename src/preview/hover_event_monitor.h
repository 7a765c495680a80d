#pragma once

// Watches every pointer movement through a listen-only event tap and decides whether the
// pointer rests on an application's Dock icon. A hover is recognised 0.01 s after the pointer
// comes onto an icon (timer starts at most every 0.02 s); leaving the Dock after a hover is
// reported once. While the preview bar is up, the bar itself and the safe path towards it
// (SafeTransitionZone) freeze the hover state.
//
// Threads: the tap callback runs on the main thread and hands the decision to a
// user-interactive global queue, waiting for it at most 0.01 s; the hover timer and both
// delegate callbacks run on the main queue. The fields the evaluation and the controller share
// (the timer, the hovered application, the last trigger time, the bar's frame and visibility)
// are guarded by one lock, never held across a delegate call.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/dispatch.h"
#include "base/geometry.h"
#include "platform/event_taps.h"

namespace brellow {

class DebugLogger;
class DockIconCacheManager;
class DockPositionManager;
class HoverEventMonitor;
class WindowManager;

class HoverEventMonitorDelegate {
 public:
  virtual ~HoverEventMonitorDelegate() = default;
  // The hover timer for `bundleId` fired; `anchor` is the icon's centre (or the pointer's
  // location when the icon has left the map). Main thread.
  virtual void hoverEventMonitorDidHoverIcon(HoverEventMonitor& monitor,
                                             const std::string& bundleId, GlobalPoint anchor) = 0;
  // The pointer left the Dock (or reached a gap between icons) while a hover stood. Main
  // thread.
  virtual void hoverEventMonitorDidExitDock(HoverEventMonitor& monitor) = 0;
};

inline constexpr CGEventMask kHoverEventMask = eventMaskBit(CGEventType::mouseMoved);

class HoverEventMonitor {
 public:
  struct Dependencies {
    Dispatch& dispatch;
    EventTaps& eventTaps;
    const DockPositionManager& dockPosition;
    DockIconCacheManager& iconMap;       // read, and refreshed when the Dock changes display
    const WindowManager& windowManager;  // no hover work while a Dock click's toggle runs
    DebugLogger& log;
  };

  // The shortest interval between two starts of the hover timer.
  static constexpr double hoverDelay = 0.02;
  // How long the pointer must rest on an icon before the hover is recognised.
  static constexpr double hoverTimerDelay = 0.01;
  // How long the tap callback waits for the background evaluation.
  static constexpr double evaluationBound = 0.01;

  explicit HoverEventMonitor(Dependencies deps);
  // Stops; an evaluation or a timer still pending then ends without effect.
  ~HoverEventMonitor();
  HoverEventMonitor(const HoverEventMonitor&) = delete;
  HoverEventMonitor& operator=(const HoverEventMonitor&) = delete;

  // The delegate, or nullptr. It must outlive the monitor or be cleared first. Main thread.
  void setDelegate(HoverEventMonitorDelegate* delegate);

  // Creates the listen-only tap for mouse moves and enables it; without the Accessibility
  // permission there is none (isAlive stays false). A monitor that has its tap keeps it.
  // Main thread.
  void start();
  // Cancels the pending hover timer and removes the tap; an evaluation still running reports
  // nothing after it. The hovered application and the bar fields stay as they are.
  void stop();
  // The tap exists and the system reports it enabled.
  bool isAlive() const;

  // The centre of the application's Dock icon (the first map entry with that identifier).
  std::optional<GlobalPoint> getDockIconPosition(const std::string& bundleId) const;
  std::optional<GlobalRect> getDockIconFrame(const std::string& bundleId) const;

  // Written by the preview bar controller (main thread), read by evaluations on any thread.
  GlobalRect previewBarFrame() const;
  void setPreviewBarFrame(const GlobalRect& frame);
  bool isPreviewBarVisible() const;
  void setPreviewBarVisible(bool visible);

  // What the monitor has seen, for the controller and for tests.
  std::optional<std::string> lastHoveredApp() const;
  GlobalPoint lastMousePosition() const;

  // The tap callback's body for one event (also the tap-disabled notices). Main thread.
  void handleMouseMoved(CGEventType type, const CGEvent& event);

  struct State;

 private:
  static CGEvent* tapCallback(CGEventTapProxy proxy, CGEventType type, CGEvent* event,
                              void* userInfo);

  std::shared_ptr<State> state_;
  EventTapRef eventTap_;
  RunLoopSourceRef runLoopSource_;
};

}  // namespace brellow
