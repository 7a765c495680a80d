#include "platform/mac/ax_translation.h"

#include <vector>

#include "platform/mac/cf_text.h"

namespace brellow::mac {

bool MacAXElement::isSameElement(const AXUIElement& other) const {
  const auto* mac = dynamic_cast<const MacAXElement*>(&other);
  return mac && element_ && mac->element_ && CFEqual(element_.get(), mac->element_.get());
}

brellow::AXUIElementRef adoptElement(::AXUIElementRef element) {
  if (!element) return nullptr;
  return std::make_shared<const MacAXElement>(CFRef<::AXUIElementRef>::adopt(element));
}

::AXUIElementRef systemElement(const brellow::AXUIElementRef& element) {
  const auto* mac = dynamic_cast<const MacAXElement*>(element.get());
  return mac ? mac->get() : nullptr;
}

namespace {

brellow::AXUIElementRef retainedElement(CFTypeRef value) {
  return std::make_shared<const MacAXElement>(
      CFRef<::AXUIElementRef>::retain(static_cast<::AXUIElementRef>(value)));
}

}  // namespace

std::optional<AXValue> axValue(CFTypeRef value) {
  if (!value) return std::nullopt;
  const CFTypeID type = CFGetTypeID(value);
  if (type == CFStringGetTypeID()) {
    auto text = utf8String(static_cast<CFStringRef>(value));
    if (!text) return std::nullopt;
    return AXValue(std::move(*text));
  }
  if (type == CFBooleanGetTypeID())
    return AXValue(CFBooleanGetValue(static_cast<CFBooleanRef>(value)) != 0);
  if (type == CFNumberGetTypeID()) {
    double d = 0;
    CFNumberGetValue(static_cast<CFNumberRef>(value), kCFNumberFloat64Type, &d);
    return AXValue(d);
  }
  if (type == AXValueGetTypeID()) {
    const auto v = static_cast<AXValueRef>(value);
    CGPoint point;
    CGSize size;
    if (AXValueGetValue(v, kAXValueTypeCGPoint, &point))
      return AXValue(GlobalPoint{point.x, point.y});
    if (AXValueGetValue(v, kAXValueTypeCGSize, &size))
      return AXValue(Size{size.width, size.height});
    return std::nullopt;
  }
  if (type == CFURLGetTypeID()) {
    CFRef<CFStringRef> path = CFRef<CFStringRef>::adopt(
        CFURLCopyFileSystemPath(static_cast<CFURLRef>(value), kCFURLPOSIXPathStyle));
    auto text = utf8String(path.get());
    if (!text) return std::nullopt;
    return AXValue(AXURL{std::move(*text)});
  }
  if (type == AXUIElementGetTypeID()) return AXValue(retainedElement(value));
  if (type == CFArrayGetTypeID()) {
    const auto array = static_cast<CFArrayRef>(value);
    std::vector<brellow::AXUIElementRef> elements;
    for (CFIndex i = 0, n = CFArrayGetCount(array); i < n; ++i) {
      const void* entry = CFArrayGetValueAtIndex(array, i);
      if (!entry || CFGetTypeID(entry) != AXUIElementGetTypeID()) return std::nullopt;
      elements.push_back(retainedElement(entry));
    }
    return AXValue(std::move(elements));
  }
  return std::nullopt;
}

namespace {

struct ToCF {
  CFRef<CFTypeRef> operator()(const std::string& text) const {
    CFRef<CFStringRef> string = makeCFString(text);
    return CFRef<CFTypeRef>::retain(string.get());
  }
  CFRef<CFTypeRef> operator()(bool b) const {
    return CFRef<CFTypeRef>::retain(b ? kCFBooleanTrue : kCFBooleanFalse);
  }
  CFRef<CFTypeRef> operator()(double d) const {
    return CFRef<CFTypeRef>::adopt(CFNumberCreate(kCFAllocatorDefault, kCFNumberFloat64Type, &d));
  }
  CFRef<CFTypeRef> operator()(const GlobalPoint& p) const {
    const CGPoint point{p.x, p.y};
    return CFRef<CFTypeRef>::adopt(AXValueCreate(kAXValueTypeCGPoint, &point));
  }
  CFRef<CFTypeRef> operator()(const Size& s) const {
    const CGSize size{s.width, s.height};
    return CFRef<CFTypeRef>::adopt(AXValueCreate(kAXValueTypeCGSize, &size));
  }
  CFRef<CFTypeRef> operator()(const AXURL& url) const {
    CFRef<CFStringRef> path = makeCFString(url.path);
    if (!path) return {};
    return CFRef<CFTypeRef>::adopt(CFURLCreateWithFileSystemPath(kCFAllocatorDefault, path.get(),
                                                                 kCFURLPOSIXPathStyle, false));
  }
  CFRef<CFTypeRef> operator()(const brellow::AXUIElementRef& element) const {
    return CFRef<CFTypeRef>::retain(systemElement(element));
  }
  CFRef<CFTypeRef> operator()(const std::vector<brellow::AXUIElementRef>& elements) const {
    std::vector<const void*> entries;
    for (const auto& element : elements) {
      ::AXUIElementRef e = systemElement(element);
      if (!e) return {};
      entries.push_back(e);
    }
    return CFRef<CFTypeRef>::adopt(CFArrayCreate(kCFAllocatorDefault, entries.data(),
                                                 static_cast<CFIndex>(entries.size()),
                                                 &kCFTypeArrayCallBacks));
  }
};

}  // namespace

CFRef<CFTypeRef> cfValue(const AXValue& value) {
  return std::visit(ToCF{}, value);
}

AXError axError(std::int32_t status) {
  return static_cast<AXError>(status);
}

}  // namespace brellow::mac
