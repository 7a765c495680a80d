#include "platform/mac/mac_accessibility.h"

#include <dlfcn.h>

#include "platform/mac/ax_translation.h"
#include "platform/mac/cf_text.h"
#include "platform/mac/mac_system.h"

namespace brellow::mac {

namespace {

// The window-server number of a window element: private, in the accessibility library.
using GetWindowEntry = ::AXError (*)(::AXUIElementRef element, std::uint32_t* windowId);
constexpr const char* kGetWindowName = "_AXUIElementGetWindow";

GetWindowEntry getWindowEntry() {
  static const auto entry = reinterpret_cast<GetWindowEntry>(dlsym(RTLD_DEFAULT, kGetWindowName));
  return entry;
}

}  // namespace

bool MacAccessibility::isProcessTrusted() {
  return ::AXIsProcessTrusted();
}

bool MacAccessibility::isProcessTrustedWithPrompt() {
  const void* keys[] = {kAXTrustedCheckOptionPrompt};
  const void* values[] = {kCFBooleanTrue};
  const auto options = CFRef<CFDictionaryRef>::adopt(
      CFDictionaryCreate(kCFAllocatorDefault, keys, values, 1, &kCFTypeDictionaryKeyCallBacks,
                         &kCFTypeDictionaryValueCallBacks));
  return ::AXIsProcessTrustedWithOptions(options.get());
}

AXUIElementRef MacAccessibility::createApplication(pid_t pid) {
  ::AXUIElementRef element = ::AXUIElementCreateApplication(pid);
  if (element) ::AXUIElementSetMessagingTimeout(element, kMessagingTimeoutSeconds);
  return adoptElement(element);
}

AXCopyResult MacAccessibility::copyAttributeValue(const AXUIElementRef& element,
                                                  std::string_view attribute) {
  ::AXUIElementRef target = systemElement(element);
  const CFRef<CFStringRef> name = makeCFString(attribute);
  if (!target || !name) return {AXError::illegalArgument, std::nullopt};
  CFTypeRef value = nullptr;
  const ::AXError status = ::AXUIElementCopyAttributeValue(target, name.get(), &value);
  const auto owned = CFRef<CFTypeRef>::adopt(value);
  AXCopyResult result{axError(status), std::nullopt};
  if (result.error == AXError::success) result.value = axValue(owned.get());
  return result;
}

AXError MacAccessibility::setAttributeValue(const AXUIElementRef& element,
                                            std::string_view attribute, const AXValue& value) {
  ::AXUIElementRef target = systemElement(element);
  const CFRef<CFStringRef> name = makeCFString(attribute);
  const CFRef<CFTypeRef> systemValue = cfValue(value);
  if (!target || !name || !systemValue) return AXError::illegalArgument;
  return axError(::AXUIElementSetAttributeValue(target, name.get(), systemValue.get()));
}

AXError MacAccessibility::performAction(const AXUIElementRef& element, std::string_view action) {
  ::AXUIElementRef target = systemElement(element);
  const CFRef<CFStringRef> name = makeCFString(action);
  if (!target || !name) return AXError::illegalArgument;
  return axError(::AXUIElementPerformAction(target, name.get()));
}

AXError MacAccessibility::getWindow(const AXUIElementRef& element, std::uint32_t& windowId) {
  const GetWindowEntry entry = getWindowEntry();
  if (!entry) return AXError::notImplemented;
  ::AXUIElementRef target = systemElement(element);
  if (!target) return AXError::illegalArgument;
  std::uint32_t number = 0;
  const AXError status = axError(entry(target, &number));
  if (status == AXError::success) windowId = number;
  return status;
}

std::vector<PrivateEntry> MacAccessibility::privateEntries() {
  return {{kGetWindowName, getWindowEntry() != nullptr}};
}

}  // namespace brellow::mac
