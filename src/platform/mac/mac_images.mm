#include "platform/mac/mac_images.h"

#include <vector>

#include "platform/mac/bitmap_translation.h"
#include "platform/mac/cf_ref.h"

namespace brellow::mac {

ImageRef imageFromCGImage(CGImageRef image) {
  if (!image) return nullptr;
  const std::size_t width = ::CGImageGetWidth(image);
  const std::size_t height = ::CGImageGetHeight(image);
  if (width == 0 || height == 0 || width > kMaximumImagePixels / height) return nullptr;
  std::vector<std::uint8_t> pixels(width * height * 4);
  const auto space = CFRef<CGColorSpaceRef>::adopt(::CGColorSpaceCreateDeviceRGB());
  // 8-bit RGBA in memory order, alpha premultiplied: what bitmap contexts draw.
  const auto context = CFRef<CGContextRef>::adopt(::CGBitmapContextCreate(
      pixels.data(), width, height, 8, width * 4, space.get(),
      // Two enumerations of their own: combined as numbers (C++20 deprecates mixing them).
      static_cast<CGBitmapInfo>(static_cast<std::uint32_t>(kCGImageAlphaPremultipliedLast) |
                                static_cast<std::uint32_t>(kCGBitmapByteOrder32Big))));
  if (!context) return nullptr;
  ::CGContextDrawImage(
      context.get(), ::CGRectMake(0, 0, static_cast<CGFloat>(width), static_cast<CGFloat>(height)),
      image);
  return imageFromPremultipliedRGBA(pixels.data(), static_cast<int>(width),
                                    static_cast<int>(height), width * 4);
}

ImageRef imageFromNSImage(NSImage* image, int pixelWidth, int pixelHeight) {
  if (!image) return nullptr;
  const NSSize points = image.size;
  NSRect rect = NSMakeRect(0, 0, pixelWidth > 0 ? pixelWidth : points.width,
                           pixelHeight > 0 ? pixelHeight : points.height);
  // The representation closest to that size, as the system would draw it there.
  CGImageRef cgImage = [image CGImageForProposedRect:&rect context:nil hints:nil];
  ImageRef drawn = imageFromCGImage(cgImage);
  if (!drawn) return nullptr;
  auto result = std::make_shared<Image>(*drawn);
  result->pointSize = Size{points.width, points.height};
  return result;
}

}  // namespace brellow::mac
