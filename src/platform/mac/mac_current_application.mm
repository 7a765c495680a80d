#include "platform/mac/mac_current_application.h"

#include "platform/mac/cf_ref.h"
#include "platform/mac/cf_text.h"
#include "platform/mac/mac_guard.h"
#include "platform/mac/mac_images.h"
#include "platform/mac/mac_system.h"

namespace brellow::mac {

void MacCurrentApplication::activate(bool ignoringOtherApps) {
  guarded([&] {
  // From macOS 14 activation is cooperative and the option means nothing; an SDK older
  // than 14's has no -activate at all.
#if defined(__MAC_14_0)
    if (@available(macOS 14, *)) {
      [NSApp activate];
      return;
    }
#endif
    [NSApp activateIgnoringOtherApps:ignoringOtherApps];
  });
}

std::optional<std::string> MacCurrentApplication::infoDictionaryString(
    const std::string& key) const {
  const CFRef<CFStringRef> name = makeCFString(key);
  CFBundleRef bundle = ::CFBundleGetMainBundle();
  if (!name || !bundle) return std::nullopt;
  return utf8StringOf(::CFBundleGetValueForInfoDictionaryKey(bundle, name.get()));
}

ImageRef MacCurrentApplication::imageNamed(const std::string& name) const {
  const CFRef<CFStringRef> systemName = makeCFString(name);
  if (!systemName) return nullptr;
  return guarded(ImageRef(), [&] {
    return imageFromNSImage([NSImage imageNamed:(__bridge NSString*)systemName.get()]);
  });
}

}  // namespace brellow::mac
