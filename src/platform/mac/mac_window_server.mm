#include "platform/mac/mac_window_server.h"

#include <dlfcn.h>

#include "platform/mac/cf_ref.h"
#include "platform/mac/cf_window_list.h"
#include "platform/mac/mac_images.h"
#include "platform/mac/mac_sized_capture.h"
#include "platform/mac/mac_system.h"

namespace brellow::mac {

namespace {

using MainConnectionEntry = std::int32_t (*)();
using CaptureEntry = CFArrayRef (*)(std::int32_t connection, std::uint32_t* windows, int count,
                                    std::uint32_t options);
constexpr const char* kMainConnectionName = "CGSMainConnectionID";
constexpr const char* kCaptureName = "CGSHWCaptureWindowList";

struct PrivateCalls {
  MainConnectionEntry mainConnection;
  CaptureEntry capture;
};

// Resolved once, on first use, from the libraries already loaded (CoreGraphics brings the
// window-server framework with it).
const PrivateCalls& privateCalls() {
  static const PrivateCalls calls{
      reinterpret_cast<MainConnectionEntry>(dlsym(RTLD_DEFAULT, kMainConnectionName)),
      reinterpret_cast<CaptureEntry>(dlsym(RTLD_DEFAULT, kCaptureName))};
  return calls;
}

}  // namespace

CFDictionaryList MacWindowServer::copyWindowInfo(std::uint32_t option,
                                                 std::uint32_t relativeToWindow) {
  const auto list =
      CFRef<CFArrayRef>::adopt(::CGWindowListCopyWindowInfo(option, relativeToWindow));
  return windowListRows(list.get());
}

std::int32_t MacWindowServer::mainConnectionID() {
  const MainConnectionEntry entry = privateCalls().mainConnection;
  return entry ? entry() : 0;
}

std::optional<std::vector<ImageRef>> MacWindowServer::hwCaptureWindowList(std::int32_t connection,
                                                                          std::uint32_t windowId,
                                                                          std::uint32_t options) {
  const CaptureEntry entry = privateCalls().capture;
  if (!entry || connection == 0) return std::nullopt;
  std::uint32_t windows[] = {windowId};
  const auto images = CFRef<CFArrayRef>::adopt(entry(connection, windows, 1, options));
  if (!images) return std::nullopt;
  std::vector<ImageRef> result;
  for (CFIndex i = 0, n = CFArrayGetCount(images.get()); i < n; ++i) {
    const void* entryValue = CFArrayGetValueAtIndex(images.get(), i);
    if (!entryValue || CFGetTypeID(entryValue) != ::CGImageGetTypeID()) continue;
    if (ImageRef image = imageFromCGImage(static_cast<CGImageRef>(const_cast<void*>(entryValue))))
      result.push_back(std::move(image));
  }
  return result;
}

ImageRef MacWindowServer::createWindowListImage(const GlobalRect& frame, std::uint32_t listOption,
                                                std::uint32_t windowId, std::uint32_t imageOption) {
  // Global coordinates are the window server's own: no conversion.
  const CGRect rect = ::CGRectMake(frame.minX(), frame.minY(), frame.width(), frame.height());
  const auto image =
      CFRef<CGImageRef>::adopt(::CGWindowListCreateImage(rect, listOption, windowId, imageOption));
  return imageFromCGImage(image.get());
}

ImageRef MacWindowServer::captureWindowImage(std::uint32_t windowId, int width, int height) {
  return captureWindowAtSize(windowId, width, height);
}

bool MacWindowServer::preflightScreenCaptureAccess() {
  return ::CGPreflightScreenCaptureAccess();
}

bool MacWindowServer::requestScreenCaptureAccess() {
  return ::CGRequestScreenCaptureAccess();
}

std::vector<PrivateEntry> MacWindowServer::privateEntries() {
  const PrivateCalls& calls = privateCalls();
  return {{kMainConnectionName, calls.mainConnection != nullptr},
          {kCaptureName, calls.capture != nullptr}};
}

}  // namespace brellow::mac
