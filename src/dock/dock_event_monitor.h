#pragma once

// Watches every mouse press through an event tap ahead of all other consumers. A left press
// on the Dock icon of a running application that has something to show or hide is swallowed
// (the Dock never sees it), announced with "DockIconClicked" and handed to window toggling on
// the main thread. Right and other presses in the Dock band only ask the preview to close.
//
// The tap callback stays short: the decision runs on a user-interactive global queue and the
// callback waits for it at most 10 ms; a later answer lets the press through, though the
// action still happens.

#include <atomic>
#include <limits>
#include <memory>

#include "base/dispatch.h"
#include "base/notification_center.h"
#include "dock/dock_notifications.h"
#include "platform/event_taps.h"
#include "platform/window_server.h"
#include "platform/workspace.h"

namespace brellow {

class DebugLogger;
class DockIconCacheManager;
class DockPositionManager;
class WindowManager;

inline constexpr double kDockClickDebounce = 0.1;
inline constexpr double kDockClickEvaluationBound = 0.01;
inline constexpr CGEventMask kDockEventMask = eventMaskBit(CGEventType::leftMouseDown) |
                                              eventMaskBit(CGEventType::rightMouseDown) |
                                              eventMaskBit(CGEventType::otherMouseDown);

class DockEventMonitor {
 public:
  struct Dependencies {
    Dispatch& dispatch;
    NotificationCenter& notifications;
    EventTaps& eventTaps;
    Workspace& workspace;
    WindowServer& windowServer;
    DebugLogger& log;
    DockIconCacheManager& iconMap;
    const DockPositionManager& dockPosition;
    WindowManager& windowManager;
  };
  explicit DockEventMonitor(Dependencies deps);
  ~DockEventMonitor();
  DockEventMonitor(const DockEventMonitor&) = delete;
  DockEventMonitor& operator=(const DockEventMonitor&) = delete;

  // Creates and enables the tap; without the Accessibility permission there is none, and the
  // health check rebuilds the monitor later.
  void start();
  // Disables the tap and removes it. A stopped monitor is not started again.
  void stop();
  // The tap exists and the system has not disabled it.
  bool isAlive() const;

  // The decision for one tapped event: the event to pass on, or nullptr to swallow it.
  CGEvent* handleEvent(CGEventTapProxy proxy, CGEventType type, CGEvent* event);
  double lastProcessedTime() const;

 private:
  struct State;
  static CGEvent* tapCallback(CGEventTapProxy proxy, CGEventType type, CGEvent* event,
                              void* userInfo);
  // Whether the press at `location` is claimed; carries out the click when it is.
  static bool evaluate(const std::shared_ptr<State>& state, GlobalPoint location);

  std::shared_ptr<State> state_;
  EventTapRef eventTap_;
  RunLoopSourceRef runLoopSource_;
};

}  // namespace brellow
