#pragma once

// Polls the Accessibility permission once a second and publishes it, so monitoring can start
// and stop as the user grants or revokes the permission, without a restart.

#include <memory>

#include "base/dispatch.h"
#include "base/notification_center.h"
#include "base/observable.h"
#include "base/repeating_timer.h"
#include "platform/accessibility.h"

namespace brellow {

inline constexpr const char* kAccessibilityStatusChanged = "accessibilityStatusChanged";

class AccessibilityManager {
 public:
  // Creation only stores what it is given; start() checks once at once, then polls every
  // second on the main queue.
  AccessibilityManager(Dispatch& dispatch, NotificationCenter& notifications,
                       Accessibility& accessibility);
  // The first call checks and starts the poll; later ones do nothing. Main thread.
  void start();
  ~AccessibilityManager();
  AccessibilityManager(const AccessibilityManager&) = delete;
  AccessibilityManager& operator=(const AccessibilityManager&) = delete;

  const Observable<bool>& isAccessibilityEnabled() const { return isAccessibilityEnabled_; }
  void checkAccessibilityStatus();
  void startMonitoringAccessibility();

 private:
  Dispatch& dispatch_;
  NotificationCenter& notifications_;
  Accessibility& accessibility_;
  Observable<bool> isAccessibilityEnabled_{false};
  std::unique_ptr<RepeatingTimer> checkTimer_;
};

}  // namespace brellow
