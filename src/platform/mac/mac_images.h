#pragma once

// Objective-C++ only: the system's images (a window capture, an application's icon, an image
// of this bundle) drawn into the logic's RGBA Image.

#include "base/image.h"
#include "platform/mac/mac_system.h"

namespace brellow::mac {

// Larger captures than this are refused: a corrupt size must not exhaust the memory.
inline constexpr std::size_t kMaximumImagePixels = 16384 * 16384;

// Nothing for NULL or an image too large.
ImageRef imageFromCGImage(CGImageRef image);
// At `pixelWidth` × `pixelHeight` (its own size when 0), standing for `pointSize`.
ImageRef imageFromNSImage(NSImage* image, int pixelWidth = 0, int pixelHeight = 0);

}  // namespace brellow::mac
