#pragma once

// Objective-C++ only: one window captured at a chosen size by ScreenCaptureKit (macOS 14 and
// later): SCScreenshotManager with a filter of that one window and a stream configuration of
// that width and height, the window scaled to fit with its aspect kept. The system answers on
// a queue of its own; the call waits for it, at most kSizedCaptureWait seconds, and so never
// runs on the main thread (there it gives nothing at once, as it does before macOS 14).

#include <cstdint>

#include "base/image.h"

namespace brellow::mac {

// Finding the window among the shareable ones and capturing it, each at most this long.
inline constexpr double kSizedCaptureWait = 0.5;

// Nothing on the main thread, before macOS 14, for a window the system does not offer, when
// the system is late or the capture fails.
ImageRef captureWindowAtSize(std::uint32_t windowId, int width, int height);

}  // namespace brellow::mac
