#include "platform/mac/mac_distributed_notifications.h"

#include <atomic>
#include <memory>

#include "platform/mac/cf_text.h"
#include "platform/mac/mac_system.h"

namespace brellow::mac {

namespace {

struct Observer {
  Dispatch& dispatch;
  std::function<void()> handler;
  // False once cancelled: a delivery already queued then does nothing.
  std::shared_ptr<std::atomic<bool>> active = std::make_shared<std::atomic<bool>>(true);
};

void notified(CFNotificationCenterRef, void* observer, CFNotificationName, const void*,
              CFDictionaryRef) {
  const auto* o = static_cast<const Observer*>(observer);
  o->dispatch.main().async([active = o->active, handler = o->handler] {
    if (*active) handler();
  });
}

}  // namespace

Subscription MacDistributedNotifications::addObserver(std::string name,
                                                      std::function<void()> handler,
                                                      NotificationSuspension suspension) {
  const CFRef<CFStringRef> systemName = makeCFString(name);
  if (!systemName || !handler) return {};
  // The observer's address is its identity for the center; it lives until cancelled.
  auto observer = std::make_shared<Observer>(Observer{dispatch_, std::move(handler)});
  CFNotificationCenterRef center = ::CFNotificationCenterGetDistributedCenter();
  ::CFNotificationCenterAddObserver(center, observer.get(), notified, systemName.get(), nullptr,
                                    suspension == NotificationSuspension::deliverImmediately
                                        ? CFNotificationSuspensionBehaviorDeliverImmediately
                                        : CFNotificationSuspensionBehaviorCoalesce);
  return Subscription([observer, systemName] {
    *observer->active = false;
    ::CFNotificationCenterRemoveObserver(::CFNotificationCenterGetDistributedCenter(),
                                         observer.get(), systemName.get(), nullptr);
  });
}

void MacDistributedNotifications::post(const std::string& name) {
  const CFRef<CFStringRef> systemName = makeCFString(name);
  if (!systemName) return;
  ::CFNotificationCenterPostNotification(::CFNotificationCenterGetDistributedCenter(),
                                         systemName.get(), nullptr, nullptr, true);
}

}  // namespace brellow::mac
