#pragma once

// What the large-preview window shows: one window's image at its own point size (never
// stretched), against the window's top-left corner, or its top-right corner when the window
// reaches past the left edge of its display (so the part on screen lines up). The
// window ignores the mouse; the content takes no input. Main thread only.

#include <optional>

#include "base/geometry.h"
#include "base/image.h"
#include "platform/floating_windows.h"
#include "preview/large_preview.h"
#include "views/scene.h"

namespace brellow {

class LargePreviewContent final : public FloatingWindowContent {
 public:
  LargePreviewContent(ImageRef image, LargePreviewAlignment alignment)
      : image_(std::move(image)), alignment_(alignment) {}

  void handlePointer(const PointerEvent&) override {}

  const ImageRef& image() const { return image_; }
  LargePreviewAlignment alignment() const { return alignment_; }

  // Where the image is drawn in a window of `windowSize` (content coordinates); nothing
  // without an image. What lies outside the window is cut off.
  std::optional<ViewRect> imageRect(Size windowSize) const;
  // The window of `windowSize` drawn: the image at its rect, nothing else.
  Scene scene(Size windowSize) const;

 private:
  ImageRef image_;
  LargePreviewAlignment alignment_;
};

}  // namespace brellow
