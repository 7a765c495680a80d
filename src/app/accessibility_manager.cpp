#include "app/accessibility_manager.h"

namespace brellow {

AccessibilityManager::AccessibilityManager(Dispatch& dispatch, NotificationCenter& notifications,
                                           Accessibility& accessibility)
    : dispatch_(dispatch), notifications_(notifications), accessibility_(accessibility) {}

void AccessibilityManager::start() {
  if (checkTimer_) return;
  checkAccessibilityStatus();
  startMonitoringAccessibility();
}

AccessibilityManager::~AccessibilityManager() {
  if (checkTimer_) checkTimer_->invalidate();
}

void AccessibilityManager::checkAccessibilityStatus() {
  const bool trusted = accessibility_.isProcessTrusted();
  if (trusted == isAccessibilityEnabled_.get()) return;  // unchanged: nothing is posted
  isAccessibilityEnabled_.set(trusted);
  notifications_.post(kAccessibilityStatusChanged);
}

void AccessibilityManager::startMonitoringAccessibility() {
  // The timer is owned here and invalidated in the destructor, so a tick never outlives us.
  checkTimer_ = RepeatingTimer::schedule(dispatch_, dispatch_.main(), 1.0,
                                         [this] { checkAccessibilityStatus(); });
}

}  // namespace brellow
