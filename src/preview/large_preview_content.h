#pragma once

// What the large-preview window shows: one window's image at its own point size (never
// stretched), against the window's top-left corner, or its top-right corner when the window
// reaches past the left edge of its display (so the part on screen lines up). The window
// ignores the mouse; the content takes no input. A screen reader reads it as one image,
// "Large window preview". Main thread only.

#include <optional>
#include <string_view>

#include "base/geometry.h"
#include "base/image.h"
#include "base/observable.h"
#include "platform/floating_windows.h"
#include "preview/large_preview.h"
#include "settings/app_language.h"
#include "views/accessibility.h"
#include "views/scene.h"

namespace brellow {

class LargePreviewContent final : public FloatingWindowContent, public AccessibleContent {
 public:
  // `language`: the interface language its name is read in (nothing: English).
  LargePreviewContent(ImageRef image, LargePreviewAlignment alignment,
                      const Observable<AppLanguage>* language = nullptr)
      : image_(std::move(image)), alignment_(alignment), language_(language) {}

  void handlePointer(const PointerEvent&) override {}

  AccessibleElement accessibility(Size size, double /*now*/) const override {
    return scene(size).accessible;
  }
  bool pressAccessible(std::string_view) override { return false; }

  const ImageRef& image() const { return image_; }
  LargePreviewAlignment alignment() const { return alignment_; }

  // Where the image is drawn in a window of `windowSize` (content coordinates); nothing
  // without an image. What lies outside the window is cut off.
  std::optional<ViewRect> imageRect(Size windowSize) const;
  // The window of `windowSize` drawn: the image at its rect, nothing else; read as that image.
  Scene scene(Size windowSize) const;

 private:
  ImageRef image_;
  LargePreviewAlignment alignment_;
  const Observable<AppLanguage>* language_;
};

}  // namespace brellow
