#include "preview/large_preview_content.h"

namespace brellow {

std::optional<ViewRect> LargePreviewContent::imageRect(Size windowSize) const {
  if (!image_ || image_->isEmpty()) return std::nullopt;
  const Size points = image_->pointSize;
  const double x =
      alignment_ == LargePreviewAlignment::topRight ? windowSize.width - points.width : 0;
  return ViewRect(x, 0, points.width, points.height);
}

AccessibleElement LargePreviewContent::accessibility(Size size, double /*now*/) const {
  const AppLanguage language = language_ ? language_->get() : AppLanguage::english;
  return {.id = "largePreview",
          .role = AccessibleRole::image,
          .name = std::string(chooseText(language, "窗口大图预览", "Large window preview")),
          .rect = imageRect(size).value_or(ViewRect(ViewPoint{0, 0}, size))};
}

}  // namespace brellow
