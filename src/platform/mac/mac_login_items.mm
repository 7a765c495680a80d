#include "platform/mac/mac_login_items.h"

#include "platform/mac/cf_text.h"
#include "platform/mac/mac_guard.h"
#include "platform/mac/mac_system.h"

namespace brellow::mac {

namespace {

std::optional<std::string> describe(NSError* error) {
  if (!error) return std::string("unknown error");
  return utf8String((__bridge CFStringRef)error.localizedDescription).value_or("unknown error");
}

}  // namespace

std::optional<std::string> MacLoginItems::registerMainApp() {
  return guarded(std::optional<std::string>("the login item could not be registered"),
                 []() -> std::optional<std::string> {
                   SMAppService* service = SMAppService.mainAppService;
                   NSError* error = nil;
                   const bool registered = [service registerAndReturnError:&error];
                   if (service.status == SMAppServiceStatusRequiresApproval)
                     return std::string(kLoginItemNeedsApproval);
                   if (registered) return std::nullopt;
                   return describe(error);
                 });
}

std::optional<std::string> MacLoginItems::unregisterMainApp() {
  return guarded(std::optional<std::string>("the login item could not be unregistered"),
                 []() -> std::optional<std::string> {
                   NSError* error = nil;
                   if ([SMAppService.mainAppService unregisterAndReturnError:&error])
                     return std::nullopt;
                   return describe(error);
                 });
}

}  // namespace brellow::mac
