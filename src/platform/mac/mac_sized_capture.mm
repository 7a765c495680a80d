#include "platform/mac/mac_sized_capture.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "platform/mac/mac_guard.h"
#include "platform/mac/mac_images.h"
#include "platform/mac/mac_system.h"

// An SDK older than macOS 14's has no SCScreenshotManager: the capture is then never made.
#if defined(__MAC_14_0) || !defined(__APPLE__)
#define BRELLOW_SCREENSHOT_MANAGER 1
#endif

namespace brellow::mac {

namespace {

#if defined(BRELLOW_SCREENSHOT_MANAGER)

// What a completion handler hands to the waiting thread. The handler may come after the wait
// has given up: the value is then dropped (and released) instead of kept.
template <class Value>
class Answer {
 public:
  // False when the wait gave up first; the caller then lets go of `value` itself.
  bool give(Value value) {
    std::lock_guard lock(mutex_);
    if (abandoned_) return false;
    value_ = value;
    given_ = true;
    ready_.notify_all();
    return true;
  }
  // The value, or `nothing` when none came within `seconds` (a later one is dropped).
  Value wait(double seconds, Value nothing) {
    std::unique_lock lock(mutex_);
    if (!ready_.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return given_; })) {
      abandoned_ = true;
      return nothing;
    }
    return value_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  bool given_ = false;
  bool abandoned_ = false;
  Value value_{};
};

API_AVAILABLE(macos(14.0))
SCWindow* shareableWindow(std::uint32_t windowId) {
  auto answer = std::make_shared<Answer<SCShareableContent*>>();
  [SCShareableContent
      getShareableContentExcludingDesktopWindows:NO
                             onScreenWindowsOnly:NO
                               completionHandler:^(SCShareableContent* content, NSError*) {
                                 answer->give(content);
                               }];
  SCShareableContent* content = answer->wait(kSizedCaptureWait, nil);
  for (SCWindow* window in content.windows)
    if (window.windowID == windowId) return window;
  return nil;
}

API_AVAILABLE(macos(14.0))
ImageRef screenshot(SCWindow* window, int width, int height) {
  SCContentFilter* filter = [[SCContentFilter alloc] initWithDesktopIndependentWindow:window];
  SCStreamConfiguration* configuration = [[SCStreamConfiguration alloc] init];
  configuration.width = static_cast<size_t>(width);
  configuration.height = static_cast<size_t>(height);
  configuration.scalesToFit = YES;
  configuration.preservesAspectRatio = YES;
  configuration.showsCursor = NO;
  auto answer = std::make_shared<Answer<CGImageRef>>();
  [SCScreenshotManager captureImageWithFilter:filter
                                configuration:configuration
                            completionHandler:^(CGImageRef image, NSError*) {
                              // Kept past the handler for the waiting thread, or not at all.
                              if (image && !answer->give(::CGImageRetain(image)))
                                ::CGImageRelease(image);
                            }];
  CGImageRef image = answer->wait(kSizedCaptureWait, nullptr);
  if (!image) return nullptr;
  ImageRef result = imageFromCGImage(image);
  ::CGImageRelease(image);
  return result;
}

#endif

}  // namespace

ImageRef captureWindowAtSize(std::uint32_t windowId, int width, int height) {
#if defined(BRELLOW_SCREENSHOT_MANAGER)
  if (width < 1 || height < 1 || [NSThread isMainThread]) return nullptr;
  if (@available(macOS 14, *)) {
    return guarded(ImageRef(), [&]() -> ImageRef {
      @autoreleasepool {
        SCWindow* window = shareableWindow(windowId);
        return window ? screenshot(window, width, height) : nullptr;
      }
    });
  }
#else
  (void)windowId;
  (void)width;
  (void)height;
#endif
  return nullptr;
}

}  // namespace brellow::mac
