#include "platform/mac/mac_user_defaults.h"

#include <nlohmann/json.hpp>

#include "platform/mac/cf_property_list.h"
#include "platform/mac/cf_text.h"
#include "platform/mac/mac_system.h"

namespace brellow::mac {

std::optional<DefaultsValue> MacUserDefaults::object(std::string_view key) const {
  const CFRef<CFStringRef> name = makeCFString(key);
  if (!name) return std::nullopt;
  const auto value = CFRef<CFPropertyListRef>::adopt(
      ::CFPreferencesCopyAppValue(name.get(), kCFPreferencesCurrentApplication));
  return defaultsValue(value.get());
}

void MacUserDefaults::set(std::string_view key, DefaultsValue value) {
  const CFRef<CFStringRef> name = makeCFString(key);
  if (!name) return;
  if (value.is_null()) return removeObject(key);
  const CFRef<CFTypeRef> list = propertyList(value);
  if (!list) return;
  ::CFPreferencesSetAppValue(name.get(), list.get(), kCFPreferencesCurrentApplication);
  ::CFPreferencesAppSynchronize(kCFPreferencesCurrentApplication);
}

void MacUserDefaults::removeObject(std::string_view key) {
  const CFRef<CFStringRef> name = makeCFString(key);
  if (!name) return;
  ::CFPreferencesSetAppValue(name.get(), nullptr, kCFPreferencesCurrentApplication);
  ::CFPreferencesAppSynchronize(kCFPreferencesCurrentApplication);
}

}  // namespace brellow::mac
